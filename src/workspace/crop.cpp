#include "workspace/crop.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace orvex {

std::optional<CropRect> clampCrop(const CropRect& r, int width, int height) {
    // 64-bit sums: a rectangle from the UI may hold any int.
    const std::int64_t x0 = std::max<std::int64_t>(0, r.x);
    const std::int64_t y0 = std::max<std::int64_t>(0, r.y);
    const std::int64_t x1 = std::min<std::int64_t>(width, std::int64_t(r.x) + std::max(0, r.width));
    const std::int64_t y1 = std::min<std::int64_t>(height, std::int64_t(r.y) + std::max(0, r.height));
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return CropRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

PicturePtr cropPicture(const Picture& src, const CropRect& r) {
    const auto c = clampCrop(r, src.width(), src.height());
    if (!c) return nullptr;
    auto out = makePicture(c->width, c->height, src.layout());
    const std::size_t rowBytes = std::size_t(c->width) * std::size_t(src.channels());
    // Memory rows run bottom first: the rectangle's lowest row shown is
    // memory row height - (y + h).
    const int firstRow = src.height() - (c->y + c->height);
    for (int j = 0; j < c->height; ++j) std::memcpy(out->row(j), src.pixel(c->x, firstRow + j), rowBytes);
    return out;
}

}  // namespace orvex
