/*
 * Merges picture items into one canvas in two passes. The first finds the box around them, and the
 * second copies their engraved pixels into it. Both skip the same unusable items, so the box
 * covers whatever is drawn.
 */
#include "workspace/merge.h"

#include <algorithm>
#include <cstdint>

#include "workspace/content_box.h"

namespace orvex {

MergeResult hebing(std::span<const tp* const> items, int maxSide) {
    MergeResult out;
    int pictures = 0;
    std::int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (const tp* t : items) {
        if (!t || t->isgc || !t->xstexture || t->xstexture->empty()) continue;
        // The edges are worked out in 64 bits, so a far-off position cannot overflow before the
        // size check.
        const std::int64_t x = t->posx, y = t->posy;
        const std::int64_t r = x + t->width() - 1, b = y + t->height() - 1;
        if (pictures == 0) {
            minx = x, miny = y, maxx = r, maxy = b;
        } else {
            minx = std::min(minx, x), miny = std::min(miny, y);
            maxx = std::max(maxx, r), maxy = std::max(maxy, b);
        }
        ++pictures;
    }
    if (pictures < 2) return out;
    out.minx = int(minx);
    out.miny = int(miny);
    out.maxx = int(maxx);
    out.maxy = int(maxy);
    const std::int64_t w = maxx - minx + 1;
    const std::int64_t h = maxy - miny + 1;
    if (w > maxSide || h > maxSide) {
        out.tooLarge = true;
        return out;
    }

    auto canvas = makePicture(int(w), int(h), PixelLayout::RGBA32);
    blankAll(*canvas);
    for (const tp* t : items) {
        if (!t || t->isgc || !t->xstexture || t->xstexture->empty()) continue;
        const Picture& p = *t->xstexture;
        if (p.layout() != PixelLayout::RGBA32) continue;
        const int col0 = int(t->posx - minx);
        // Memory rows run bottom first in both pictures.
        const int row0 = int(maxy - t->posy - p.height() + 1);
        // With maxy 99, a picture of 20 rows at posy 10 starts at row 70; its lowest line, y 29,
        // lands there.
        for (int r = 0; r < p.height(); ++r) {
            const std::uint8_t* s = p.row(r);
            std::uint8_t* d = canvas->pixel(col0, row0 + r);
            for (int i = 0; i < p.width(); ++i, s += 4, d += 4) {
                if (s[3] == 0) continue;
                // Testing the canvas alpha first lets an engraved pixel of level 255 land on a
                // blank one, which is white too and would not compare as lighter.
                if (d[3] == 0 || s[0] < d[0]) {
                    d[0] = d[1] = d[2] = s[0];
                    d[3] = s[3];
                }
            }
        }
    }
    out.picture = std::move(canvas);
    return out;
}

}  // namespace orvex
