#pragma once
// A home of the test run's own: HOME and the XDG folders point into a fresh
// temporary folder for the life of this object, so the desktop's folders the
// application finds (pictures, settings) are never the user's and two runs at
// once never share one. Set up before anything reads those variables.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace orvex::testing {

class PrivateHome {
public:
    explicit PrivateHome(const std::string& prefix) {
        std::string home = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(home.data())) return;
        root_ = home;
        std::filesystem::create_directories(root_ / "run");
        std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / ".local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / ".cache").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ec;
        if (!root_.empty()) std::filesystem::remove_all(root_, ec);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    bool ok() const { return !root_.empty(); }

private:
    std::filesystem::path root_;
};

}  // namespace orvex::testing
