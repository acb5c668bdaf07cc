/*
 * Builds work-area items for the tests from tone tables or point tuples. The builders return
 * owning pointers, and view turns a list of them into the raw pointers that hebingdklist takes.
 */
#pragma once
// Work-area items built from small tone tables.
#include <memory>
#include <tuple>
#include <vector>

#include "workspace/tp.h"

namespace orvex::testitems {

inline constexpr int blank = -1;

// tones[row][col], top row first; blank cells are transparent.
inline std::unique_ptr<tp> picture(int x, int y, const std::vector<std::vector<int>>& tones) {
    auto t = std::make_unique<tp>(false);
    t->posx = x;
    t->posy = y;
    // The first row sets the width, so the other rows must be at least as long.
    const int h = int(tones.size()), w = h ? int(tones[0].size()) : 0;
    t->xstexture = makePicture(w, h, PixelLayout::RGBA32);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // Texture rows count from the bottom, so table row 0 goes to h - 1.
            std::uint8_t* p = t->xstexture->pixel(c, h - 1 - r);
            const int v = tones[std::size_t(r)][std::size_t(c)];
            p[0] = p[1] = p[2] = std::uint8_t(v < 0 ? 255 : v);
            p[3] = v < 0 ? 0 : 255;
        }
    return t;
}

inline std::unique_ptr<tp> solid(int x, int y, int w, int h, int tone) {
    return picture(x, y, std::vector<std::vector<int>>(std::size_t(h), std::vector<int>(std::size_t(w), tone)));
}

using GPoint = std::tuple<int, int, std::uint8_t>;

// Point coordinates are relative to x and y; w and h only size the blank picture.
inline std::unique_ptr<tp> gcode(int x, int y, const std::vector<GPoint>& pts, int w = 10, int h = 10) {
    auto t = std::make_unique<tp>(true);
    t->posx = x;
    t->posy = y;
    t->xstexture = makePicture(w, h, PixelLayout::RGBA32);
    for (auto [px, py, s] : pts) {
        t->x.push_back(px);
        t->y.push_back(py);
        t->lx.push_back(s);
    }
    return t;
}

// The pointers are borrowed: the items must outlive the view.
inline std::vector<const tp*> view(const std::vector<std::unique_ptr<tp>>& items) {
    std::vector<const tp*> v;
    for (const auto& t : items) v.push_back(t.get());
    return v;
}

}  // namespace orvex::testitems
