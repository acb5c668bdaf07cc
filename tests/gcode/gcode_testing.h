#pragma once
// Helpers shared by the G-code tests.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gcode/gdata.h"
#include "platform/picture.h"

namespace orvex::testing {

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/tests/gcode/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// True when every run opens with a type-0 point and closes with a type-2
// point, with only type-1 points between, or is a single type-3 dot.
inline bool runsareclosed(const std::vector<std::uint8_t>& lx) {
    bool open = false;
    for (std::uint8_t t : lx) {
        switch (t) {
            case 0:
                if (open) return false;
                open = true;
                break;
            case 1:
                if (!open) return false;
                break;
            case 2:
                if (!open) return false;
                open = false;
                break;
            case 3:
                if (open) return false;
                break;
            default: return false;
        }
    }
    return !open;
}

// Whether the point (x, y), y counted from the top, is drawn.
inline bool drawn(const Picture& pic, int x, int y) {
    if (x < 0 || y < 0 || x >= pic.width() || y >= pic.height()) return false;
    return pic.pixel(x, pic.height() - 1 - y)[3] != 0;
}

inline gdata move(float x, float y) { return gdata{0, x, y, 0, 0}; }
inline gdata cut(float x, float y) { return gdata{1, x, y, 0, 0}; }
inline gdata cw(float x, float y, float cx, float cy) { return gdata{2, x, y, cx, cy}; }
inline gdata ccw(float x, float y, float cx, float cy) { return gdata{3, x, y, cx, cy}; }

}  // namespace orvex::testing
