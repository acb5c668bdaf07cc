#pragma once
// Files packaged with the application (the sample pictures and G-code).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex {

struct ResourceFile {
    std::string name;  // file name without its folder, e.g. "star.png"
    std::vector<std::uint8_t> bytes;
};

class Resources {
public:
    virtual ~Resources() = default;
    // Every file of the folder whose name ends in one of the extensions
    // (compared without regard to case), ordered by name. An absent folder
    // gives nothing.
    virtual std::vector<ResourceFile> folder(const std::string& name, const std::vector<std::string>& extensions) = 0;
};

// The stem of a file name: "star.gcode" -> "star".
inline std::string resourceStem(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether the name ends in one of the extensions (".png"), ignoring case.
inline bool hasExtension(const std::string& name, const std::vector<std::string>& extensions) {
    auto lower = [](unsigned char c) { return char(std::tolower(c)); };
    for (const std::string& e : extensions) {
        if (e.size() > name.size()) continue;
        if (std::equal(e.begin(), e.end(), name.end() - std::ptrdiff_t(e.size()),
                       [&](char a, char b) { return lower(a) == lower(b); }))
            return true;
    }
    return false;
}

}  // namespace orvex
