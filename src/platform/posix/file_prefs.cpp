/*
 * Keeps a map of typed preferences in a line-based text file: a magic line, one line per entry,
 * then "end". The constructor parses into a separate map and adopts it only when the whole text is
 * accepted; otherwise the file is renamed aside and the values stay as they were. save writes the
 * current map to a .new file, syncs it, renames it over the old one and syncs the folder. A
 * refusal found at construction stops the load and later saves alike.
 */
#include "platform/posix/file_prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace orvex {

namespace {
constexpr const char* kMagic = "orvex-preferences 1";

std::string escape(const std::string& s) {
    std::string out;
    // The byte is taken as unsigned so that UTF-8 bytes from 0x80 up are not negative and do not
    // pass the test for control characters.
    for (unsigned char c : s) {
        // A space separates fields and a newline separates entries, so neither may appear raw, nor
        // may the escape sign itself: "a b%" becomes "a%20b%25".
        if (c == '%' || c == ' ' || c == '\n' || c == '\r' || c < 0x20) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two digits must follow the sign: for "%4", i + 2 equals the size and the text is
        // refused.
        if (i + 2 >= s.size()) return false;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16);
        // from_chars stops at the first character that is no digit, so "%4G" would pass as 4
        // without the pointer test.
        if (ec != std::errc() || p != s.data() + i + 3) return false;
        out += char(v);
        i += 2;
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        off += std::size_t(n);
    }
    return true;
}

std::string dirOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}
}  // namespace

std::string FilePrefs::serialise(const std::map<std::string, Value>& values) {
    std::ostringstream out;
    out << kMagic << '\n';
    for (const auto& [k, v] : values) {
        if (auto* i = std::get_if<int>(&v)) {
            out << "i " << escape(k) << ' ' << *i << '\n';
        } else if (auto* f = std::get_if<float>(&v)) {
            char buf[64];
            // Nine significant digits are enough to read the same float back; 0.1f is written as
            // 0.100000001.
            std::snprintf(buf, sizeof buf, "%.9g", double(*f));
            out << "f " << escape(k) << ' ' << buf << '\n';
        } else {
            out << "s " << escape(k) << ' ' << escape(std::get<std::string>(v)) << '\n';
        }
    }
    out << "end\n";
    return out.str();
}

// On false, out may already hold entries from before the bad line, so pass a map that can be
// thrown away.
bool FilePrefs::parse(const std::string& text, std::map<std::string, Value>& out) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) return false;
    bool ended = false;
    while (std::getline(in, line)) {
        if (ended) return false;
        if (line == "end") {
            ended = true;
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') return false;
        // An empty string is written as "s key " with its space kept, so the separator is still
        // found and val comes out empty.
        auto sp = line.find(' ', 2);
        if (sp == std::string::npos) return false;
        std::string key;
        if (!unescape(line.substr(2, sp - 2), key) || key.empty()) return false;
        const std::string val = line.substr(sp + 1);
        switch (line[0]) {
            case 'i': {
                int v = 0;
                auto [p, ec] = std::from_chars(val.data(), val.data() + val.size(), v);
                // Refuses trailing text such as "12x" as well as numbers too large for an int.
                if (ec != std::errc() || p != val.data() + val.size()) return false;
                out[key] = v;
                break;
            }
            case 'f': {
                char* end = nullptr;
                errno = 0;
                float v = std::strtof(val.c_str(), &end);
                if (end == val.c_str() || *end != '\0') return false;
                out[key] = v;
                break;
            }
            case 's': {
                std::string s;
                if (!unescape(val, s)) return false;
                out[key] = s;
                break;
            }
            default: return false;
        }
    }
    // A file cut short by a crash has no end line.
    return ended;
}

std::string FilePrefs::refusalFor(const std::string& path) {
    struct stat st {};
    // A path with nothing at it is accepted, since the first save creates the file.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "the preference path '" + path + "' is a folder, not a file";
    return "the preference path '" + path + "' is not a regular file";
}

FilePrefs::FilePrefs(std::string path) : path_(std::move(path)) {
    refusal_ = refusalFor(path_);
    if (!refusal_.empty()) return;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // first run
    std::stringstream ss;
    ss << in.rdbuf();
    std::map<std::string, Value> loaded;
    if (parse(ss.str(), loaded)) {
        values_ = std::move(loaded);
        return;
    }
    in.close();
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path_ + ".damaged-" + std::to_string(n);
        struct stat st {};
        // Takes the first unused number, so files set aside earlier are kept.
        if (::stat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path_.c_str(), aside.c_str()) == 0) setAside_ = aside;
        break;
    }
}

bool FilePrefs::save() {
    ++saves_;
    if (!refusal_.empty()) return false;
    const std::string tmp = path_ + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, serialise(values_)) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write, and its own error counts, as
    // some file systems report a failed write only then.
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename changes the folder, so the folder is synced too. Failing here does not fail the
    // save, because the new file is already in place.
    int dfd = ::open(dirOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace orvex
