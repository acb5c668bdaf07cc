#pragma once
// A G-code path on the work area: moved to the origin and drawn.
#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace orvex {

struct GcodeExtent {
    std::int64_t width = 0;  // largest x + 1 after normalising
    std::int64_t height = 0;
};

// Moves the smallest x to 0 and turns y downward (largest y becomes 0), so
// the drawing's top-left corner is the origin. Empty lists give 0 x 0.
GcodeExtent normalisegcode(std::vector<std::int32_t>& x, std::vector<std::int32_t>& y);

// The drawing colour of G-code items.
inline constexpr std::uint8_t kgcoder = 139, kgcodeg = 95, kgcodeb = 101;

// A transparent RGBA picture with every point's pixel in the drawing colour;
// points must lie inside width x height.
PicturePtr drawgcode(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y, int width, int height);

}  // namespace orvex
