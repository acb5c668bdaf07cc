#pragma once
// Motion records into a path of work-area points, one point apart.
#include <cstdint>
#include <span>
#include <vector>

#include "gcode/gcode_machine.h"
#include "gcode/gdata.h"

namespace orvex {

// Point types of a G-code path.
inline constexpr std::uint8_t kgrunstart = 0;  // reached with the laser off
inline constexpr std::uint8_t kgruninside = 1;
inline constexpr std::uint8_t kgrunend = 2;  // the laser goes off after it
inline constexpr std::uint8_t kgdot = 3;     // a run of one point

// Replaces the three lists by the points of every cut and arc of `gd` at the
// given scale, y still growing upward. A coordinate of v millimetres becomes
// v * zoom / pointmm points, rounded half away from zero. Every run opens
// with a type-0 point and closes with a type-2 point, or is one type-3 dot.
// False, with the lists emptied, when the path spans `limits.maxside` points
// or more along an axis, runs past `limits.maxpoints` points, or reaches
// coordinates too far out to hold.
bool rastergcode(std::span<const gdata> gd, float zoomx, float zoomy, float pointmm, const GcodeLimits& limits,
                 std::vector<std::int32_t>& x, std::vector<std::int32_t>& y, std::vector<std::uint8_t>& lx);

}  // namespace orvex
