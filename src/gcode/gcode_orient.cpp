#include "gcode/gcode_orient.h"

#include <cstddef>

namespace orvex {

namespace {

// Where (x, y) goes: the new x is sx * (x or y), the new y sy * (the other).
struct Turn {
    bool swap;
    int sx;
    int sy;
};

// Rows 0/360, 90, 180, 270; columns: no flip, only flipy, only flipx, both.
constexpr Turn kturns[4][4] = {
    {{false, 1, 1}, {false, 1, -1}, {false, -1, 1}, {false, -1, -1}},
    {{true, 1, -1}, {true, 1, 1}, {true, -1, -1}, {true, -1, 1}},
    {{false, -1, -1}, {false, -1, 1}, {false, 1, -1}, {false, 1, 1}},
    {{true, -1, 1}, {true, -1, -1}, {true, 1, 1}, {true, 1, -1}},
};

}  // namespace

void orientgcode(std::vector<std::int32_t>& x, std::vector<std::int32_t>& y, int rotate, bool flipx, bool flipy) {
    int a = rotate;
    if (flipx != flipy) a = 360 - a;
    int row;
    switch (a) {
        case 0:
        case 360: row = 0; break;
        case 90: row = 1; break;
        case 180: row = 2; break;
        case 270: row = 3; break;
        default: return;
    }
    const int column = (flipx ? 2 : 0) + (flipy ? 1 : 0);
    const Turn t = kturns[row][column];
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        const std::int32_t px = x[i];
        const std::int32_t py = y[i];
        x[i] = t.sx * (t.swap ? py : px);
        y[i] = t.sy * (t.swap ? px : py);
    }
}

}  // namespace orvex
