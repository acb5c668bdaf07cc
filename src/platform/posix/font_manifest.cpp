/*
 * Turns a tab-separated font list into entries and looks for a font file for each.
 * parseFontManifest works on text alone and leaves the found path empty; loadFontManifest then
 * runs locate over the typefaces and the fallback. A manifest that cannot be opened gives an empty
 * list rather than an error, and an entry whose file is nowhere keeps an empty found path.
 */
#include "platform/posix/font_manifest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orvex {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Empty fields are kept so that later columns do not move: "a", two tabs and "b" give
        // three fields.
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

bool isFile(const fs::path& p) {
    // With an error code passed in, an unreadable path counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string searchBelow(const std::string& dir, const std::string& filename) {
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    if (ec) return {};
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        // An error in the middle of the walk ends the search of this folder, and locate goes on to
        // the next one.
        if (ec) break;
        if (it->path().filename() == filename && isFile(it->path())) return it->path().string();
    }
    return {};
}

void locate(FontEntry& e, const std::string& folder, const std::vector<std::string>& dirs) {
    const std::string filename = fs::path(e.file).filename().string();
    // Entries that only fill a gap in the indices have no file name; returning here saves walking
    // the search folders for them.
    if (filename.empty()) return;
    if (const fs::path bundled = fs::path(folder) / filename; isFile(bundled)) {
        e.found = bundled.string();
        return;
    }
    if (isFile(e.file)) {
        e.found = e.file;
        return;
    }
    for (const std::string& d : dirs) {
        e.found = searchBelow(d, filename);
        if (!e.found.empty()) return;
    }
}

}  // namespace

FontManifest parseFontManifest(const std::string& text) {
    FontManifest m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> c = splitTabs(line);
        if (c.size() < 7) continue;
        FontEntry e;
        e.name = c[1];
        e.family = c[2];
        e.package = c[3];
        e.file = c[4];
        e.face = std::atoi(c[5].c_str());
        e.licence = c[6];
        if (c[0] == "fallback") {
            m.fallback = e;
            continue;
        }
        char* end = nullptr;
        const long idx = std::strtol(c[0].c_str(), &end, 10);
        // The whole field must be a number from 0 to 99, so "12a" is skipped and a mistyped index
        // cannot grow the list without bound.
        if (end == c[0].c_str() || *end != '\0' || idx < 0 || idx > 99) continue;
        e.index = int(idx);
        // Lines may come in any order: index 5 read first makes six entries, and the five before
        // it keep index -1 until their own lines arrive. A repeated index replaces the earlier
        // entry.
        if (m.typefaces.size() <= std::size_t(idx)) m.typefaces.resize(std::size_t(idx) + 1);
        m.typefaces[std::size_t(idx)] = e;
    }
    return m;
}

FontManifest loadFontManifest(const std::string& folder, const std::vector<std::string>& searchDirs) {
    std::ifstream f(fs::path(folder) / "fonts.txt", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    FontManifest m = parseFontManifest(ss.str());
    for (FontEntry& e : m.typefaces) locate(e, folder, searchDirs);
    locate(m.fallback, folder, searchDirs);
    return m;
}

std::vector<std::string> defaultFontDirs() {
    std::vector<std::string> dirs{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) dirs.push_back(std::string(home) + "/.local/share/fonts");
    return dirs;
}

}  // namespace orvex
