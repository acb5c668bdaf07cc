#pragma once
// Turning and mirroring a G-code path.
#include <cstdint>
#include <vector>

namespace orvex {

// Applies the item's clockwise rotation (0, 90, 180, 270 degrees; any other
// angle leaves the points as they are) and its mirrors to points whose y
// grows upward. A single mirror reverses the sense of the rotation.
void orientgcode(std::vector<std::int32_t>& x, std::vector<std::int32_t>& y, int rotate, bool flipx, bool flipy);

}  // namespace orvex
