#pragma once
#include <cstdint>

namespace orvex {

// One G-code motion record: end point in millimetres, y growing upward.
struct gdata {
    std::uint8_t lx = 0;  // 0 laser-off move, 1 straight cut, 2 clockwise arc, 3 counter-clockwise arc
    float x = 0;
    float y = 0;
    float cx = 0;  // arcs: absolute centre
    float cy = 0;
};

}  // namespace orvex
