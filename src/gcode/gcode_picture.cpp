/*
 * Shifts a path so that it starts at (0, 0) with y growing downward, measures it, and draws each
 * point as one opaque pixel.
 */
#include "gcode/gcode_picture.h"

#include <algorithm>

namespace orvex {

GcodeExtent normalisegcode(std::vector<std::int32_t>& x, std::vector<std::int32_t>& y) {
    if (x.empty() || y.empty()) return {};
    const std::int32_t minx = *std::min_element(x.begin(), x.end());
    const std::int32_t maxy = *std::max_element(y.begin(), y.end());
    for (std::int32_t& v : x) v -= minx;
    // Turns the path over: y values 2 and 5 become 3 and 0.
    for (std::int32_t& v : y) v = maxy - v;
    // Columns 0 to 9 need a width of 10; widening before the addition avoids overflow.
    return {std::int64_t(*std::max_element(x.begin(), x.end())) + 1,
            std::int64_t(*std::max_element(y.begin(), y.end())) + 1};
}

PicturePtr drawgcode(const std::vector<std::int32_t>& x, const std::vector<std::int32_t>& y, int width, int height) {
    PicturePtr pic = makePicture(width, height, PixelLayout::RGBA32);
    std::uint8_t* data = pic->data();
    const std::size_t stride = std::size_t(width) * 4;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        // A point outside the picture is skipped, as it would be written outside its row or
        // buffer.
        if (x[i] < 0 || x[i] >= width || y[i] < 0 || y[i] >= height) continue;
        // Rows are stored bottom row first.
        std::uint8_t* p = data + std::size_t(height - 1 - y[i]) * stride + std::size_t(x[i]) * 4;
        p[0] = kgcoder;
        p[1] = kgcodeg;
        p[2] = kgcodeb;
        p[3] = 255;
    }
    pic->touch();
    return pic;
}

}  // namespace orvex
