#pragma once
// The smallest box around the pixels a pass keeps, and the blank-bordered
// picture made from it.
#include <algorithm>
#include <cstdint>

#include "platform/picture.h"
#include "workspace/grey.h"

namespace orvex {

struct ContentBox {
    int minx = 0;
    int miny = 0;
    int maxx = -1;  // inclusive
    int maxy = -1;

    bool empty() const { return maxx < minx || maxy < miny; }
    int width() const { return empty() ? 0 : maxx - minx + 1; }
    int height() const { return empty() ? 0 : maxy - miny + 1; }
};

// kept(row, x) tells whether pixel x of a raw row is kept. The scan walks
// inward from the four sides and stops at the first kept pixel of each, so a
// picture whose content reaches its edges costs next to nothing, and only
// blank margins are read.
template <class Kept>
ContentBox findContentBox(const Picture& pic, Kept&& kept) {
    const int w = pic.width();
    const int h = pic.height();
    ContentBox box;
    int minx = w;
    int maxx = -1;
    int y0 = -1;
    for (int y = 0; y < h && y0 < 0; ++y) {
        const std::uint8_t* row = pic.row(y);
        int x = 0;
        while (x < w && !kept(row, x)) ++x;
        if (x == w) continue;
        int r = w - 1;
        while (r > x && !kept(row, r)) --r;
        minx = x;
        maxx = r;
        y0 = y;
    }
    if (y0 < 0) return box;
    int y1 = y0;
    for (int y = h - 1; y > y0; --y) {
        const std::uint8_t* row = pic.row(y);
        int x = 0;
        while (x < w && !kept(row, x)) ++x;
        if (x == w) continue;
        const int lim = std::max(maxx, x);
        int r = w - 1;
        while (r > lim && !kept(row, r)) --r;
        minx = std::min(minx, x);
        maxx = std::max(maxx, r);
        y1 = y;
        break;
    }
    // Rows in between can only widen the box.
    for (int y = y0 + 1; y < y1; ++y) {
        const std::uint8_t* row = pic.row(y);
        int x = 0;
        while (x < minx && !kept(row, x)) ++x;
        minx = x;
        int r = w - 1;
        while (r > maxx && !kept(row, r)) --r;
        maxx = r;
    }
    box.minx = minx;
    box.maxx = maxx;
    box.miny = y0;
    box.maxy = y1;
    return box;
}

// Blanks the outermost ring of a 4-byte picture.
inline void blankRing(Picture& pic) {
    const int w = pic.width();
    const int h = pic.height();
    if (w == 0 || h == 0) return;
    for (int x = 0; x < w; ++x) {
        putBlank(pic.pixel(x, 0));
        putBlank(pic.pixel(x, h - 1));
    }
    for (int y = 1; y < h - 1; ++y) {
        putBlank(pic.pixel(0, y));
        putBlank(pic.pixel(w - 1, y));
    }
}

// Blanks every pixel of a 4-byte picture.
inline void blankAll(Picture& pic) {
    std::uint8_t* p = pic.data();
    const std::size_t n = std::size_t(pic.width()) * std::size_t(pic.height());
    for (std::size_t i = 0; i < n; ++i) putBlank(p + 4 * i);
}

}  // namespace orvex
