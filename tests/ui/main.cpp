// The screens (and the file dialogs) need a Qt application object for the
// whole run. The run gets a home of its own, so that the desktop's folders
// (pictures, settings) the application finds are never the user's, and two
// runs at once never share one.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string home = (std::filesystem::temp_directory_path() / "orvex-test-ui-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    const std::filesystem::path h(home);
    std::filesystem::create_directories(h / "run");
    std::filesystem::permissions(h / "run", std::filesystem::perms::owner_all);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (h / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (h / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (h / ".cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (h / "run").c_str(), 1);
    int result = 0;
    {
        ::testing::InitGoogleTest(&argc, argv);
        QApplication app(argc, argv);
        QGuiApplication::setApplicationName(QStringLiteral("orvex-test-ui"));
        result = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(h, ec);
    return result;
}
