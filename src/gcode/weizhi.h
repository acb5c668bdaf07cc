#pragma once
// The octant of a point around an arc's centre.
#include <cstdint>

namespace orvex {

// Octants 1-8 counter-clockwise from +x: 1, 2 upper right (1 near the x
// axis), 3, 4 upper left, 5, 6 lower left, 7, 8 lower right; `mxy` is the
// coordinate of the 45-degree lines. A point on a boundary goes to the
// octant met first turning clockwise from it when `shun`, counter-clockwise
// otherwise. The centre itself is 0.
std::uint8_t weizhi(std::int64_t xs, std::int64_t ys, std::int64_t mxy, bool shun);

}  // namespace orvex
