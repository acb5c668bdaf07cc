#pragma once
// The list of typefaces the text tool offers (resources/fonts/fonts.txt) and
// where their files are found.
#include <string>
#include <vector>

namespace orvex {

struct FontEntry {
    int index = -1;        // dropdown index; -1 for the fallback face
    std::string name;      // the widget's name (fontarial, v1 ...)
    std::string family;    // shown in the dropdown
    std::string package;   // the Debian package that installs it
    std::string file;      // where that package puts it
    int face = 0;          // face inside a collection
    std::string licence;
    std::string found;     // the file actually found; empty when none
};

struct FontManifest {
    std::vector<FontEntry> typefaces;  // by index
    FontEntry fallback;
};

// Parses the manifest's text; malformed lines are skipped.
FontManifest parseFontManifest(const std::string& text);
// Reads the manifest in `folder` and finds each file: beside the manifest
// (a bundled copy) first, then the listed place, then any of `searchDirs`
// (searched below) holding a file of that name.
FontManifest loadFontManifest(const std::string& folder, const std::vector<std::string>& searchDirs);
// The usual font folders of a desktop: the system's, the user's.
std::vector<std::string> defaultFontDirs();

}  // namespace orvex
