/*
 * Turns pictures by quarter turns and mirrors them without resampling. walkFor reduces the turn
 * and both flips to a start index and two steps through the source, and every reader then follows
 * that walk. rotateWith builds a whole picture from it, while TurnedRows keeps the walk and
 * produces single rows on request, so a caller can read a turned source without a full copy.
 */
#include "workspace/rotate.h"

#include <algorithm>
#include <cstddef>

namespace orvex {
namespace {

// Source pixel index of result pixel (X, Y) is base + X * stepX + Y * stepY.
struct Walk {
    bool quarter = false;
    std::ptrdiff_t base = 0;
    std::ptrdiff_t stepX = 0;
    std::ptrdiff_t stepY = 0;
};

// Mirrors act along the result's axes, after the turn. Returns false, leaving walk at its
// defaults, for angles other than 0, 90, 180, 270 and 360.
bool walkFor(int w, int h, bool flipx, bool flipy, int rotate, Walk& walk) {
    const std::ptrdiff_t W = w;
    const std::ptrdiff_t H = h;
    switch (rotate) {
        case 0:
        case 360:
        case 180: {
            // Half a turn reverses both axes; each mirror reverses one back.
            const bool revX = (rotate == 180) != flipx;
            // With 180 and flipx alone, a 3 x 2 source gets base 3, stepX 1 and stepY -3: the rows
            // swap and the columns stay.
            const bool revY = (rotate == 180) != flipy;
            walk.stepX = revX ? -1 : 1;
            walk.stepY = revY ? -W : W;
            walk.base = (revX ? W - 1 : 0) + (revY ? (H - 1) * W : 0);
            return true;
        }
        case 90:
        case 270: {
            // The result's rows run along the source's columns: source x
            // follows result Y and source y follows result X.
            const bool revSx = (rotate == 90) != flipy;
            const bool revSy = (rotate == 270) != flipx;
            walk.quarter = true;
            walk.stepY = revSx ? -1 : 1;
            walk.stepX = revSy ? -W : W;
            // A 3 x 2 source at 90 without flips gets base 2, stepX 3, stepY -1: result row 0
            // reads indices 2 and 5, row 1 reads 1 and 4, row 2 reads 0 and 3.
            walk.base = (revSx ? W - 1 : 0) + (revSy ? (H - 1) * W : 0);
            return true;
        }
        default:
            return false;
    }
}

template <int Ch>
inline void put(std::uint8_t* d, const std::uint8_t* s) {
    // Only the first channel is read, so the result is grey even from a coloured source; alpha is
    // carried over as it is.
    d[0] = s[0];
    d[1] = s[0];
    d[2] = s[0];
    if constexpr (Ch == 4) d[3] = s[3];
}

template <int Ch>
PicturePtr rotateWith(const Picture& src, bool flipx, bool flipy, int rotate, PixelLayout layout) {
    // Ch must match the layout, since indices are scaled by Ch bytes with no row padding.
    if (src.layout() != layout) return nullptr;
    Walk walk;
    if (!walkFor(src.width(), src.height(), flipx, flipy, rotate, walk)) return nullptr;
    const int ow = walk.quarter ? src.height() : src.width();
    const int oh = walk.quarter ? src.width() : src.height();
    auto out = makePicture(ow, oh, layout);
    if (out->empty()) return out;
    const std::uint8_t* s0 = src.data();
    if (!walk.quarter) {
        for (int y = 0; y < oh; ++y) {
            const std::ptrdiff_t first = walk.base + y * walk.stepY;
            std::uint8_t* d = out->row(y);
            for (int x = 0; x < ow; ++x) put<Ch>(d + std::size_t(x) * Ch, s0 + (first + x * walk.stepX) * Ch);
        }
        return out;
    }
    // A quarter turn reads the source down its columns; tiles keep both the
    // rows read and the rows written in cache.
    constexpr int tile = 64;
    for (int ty = 0; ty < oh; ty += tile) {
        // Clipped at the edge: a side of 100 gives tiles of 64 and 36.
        const int yEnd = std::min(oh, ty + tile);
        for (int tx = 0; tx < ow; tx += tile) {
            const int xEnd = std::min(ow, tx + tile);
            for (int y = ty; y < yEnd; ++y) {
                const std::ptrdiff_t first = walk.base + y * walk.stepY;
                std::uint8_t* d = out->row(y);
                for (int x = tx; x < xEnd; ++x) put<Ch>(d + std::size_t(x) * Ch, s0 + (first + x * walk.stepX) * Ch);
            }
        }
    }
    return out;
}

}  // namespace

// On another layout or angle valid_ is not set, so callers check valid() before asking for rows.
TurnedRows::TurnedRows(const Picture& srctex, bool flipx, bool flipy, int rotate) : src_(srctex) {
    Walk walk;
    if (srctex.layout() != PixelLayout::RGBA32 || !walkFor(srctex.width(), srctex.height(), flipx, flipy, rotate, walk))
        return;
    valid_ = true;
    base_ = walk.base;
    stepX_ = walk.stepX;
    stepY_ = walk.stepY;
    width_ = walk.quarter ? srctex.height() : srctex.width();
    height_ = walk.quarter ? srctex.width() : srctex.height();
}

// Needs 0 <= y < height_ and room for width_ * 4 bytes in out.
void TurnedRows::row(int y, std::uint8_t* out) const {
    const std::uint8_t* s0 = src_.data();
    const std::ptrdiff_t first = base_ + y * stepY_;
    for (int x = 0; x < width_; ++x) put<4>(out + std::size_t(x) * 4, s0 + (first + x * stepX_) * 4);
}

PicturePtr rotate32to32(const Picture& srctex, bool flipx, bool flipy, int rotate) {
    return rotateWith<4>(srctex, flipx, flipy, rotate, PixelLayout::RGBA32);
}

PicturePtr rotate24to24(const Picture& srctex, bool flipx, bool flipy, int rotate) {
    return rotateWith<3>(srctex, flipx, flipy, rotate, PixelLayout::RGB24);
}

}  // namespace orvex
