#pragma once
// Small pictures written as grids of levels, top row first as shown.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/picture.h"

namespace orvex::testing {

inline constexpr int kBlank = -1;
using Grid = std::vector<std::vector<int>>;  // [row from the top][column]

// A 4-byte grey picture: level -> (v, v, v, 255), kBlank -> A = 0.
inline PicturePtr greyPicture(const Grid& g) {
    const int h = int(g.size());
    const int w = h ? int(g[0].size()) : 0;
    auto p = makePicture(w, h, PixelLayout::RGBA32);
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->pixel(x, h - 1 - r);
            const int v = g[std::size_t(r)][std::size_t(x)];
            if (v == kBlank) {
                px[0] = px[1] = px[2] = 255;
                px[3] = 0;
            } else {
                px[0] = px[1] = px[2] = std::uint8_t(v);
                px[3] = 255;
            }
        }
    }
    return p;
}

// The levels of a 4-byte picture, kBlank where A = 0. Engraved pixels must
// be grey; a coloured one shows as -2 so comparisons fail visibly.
inline Grid levels(const Picture& p) {
    Grid g(std::size_t(p.height()), std::vector<int>(std::size_t(p.width())));
    for (int r = 0; r < p.height(); ++r) {
        for (int x = 0; x < p.width(); ++x) {
            const std::uint8_t* px = p.pixel(x, p.height() - 1 - r);
            int v = px[0];
            if (px[3] == 0)
                v = kBlank;
            else if (px[3] != 255 || px[1] != px[0] || px[2] != px[0])
                v = -2;
            g[std::size_t(r)][std::size_t(x)] = v;
        }
    }
    return g;
}

inline std::vector<std::uint8_t> bytesOf(const Picture& p) {
    return std::vector<std::uint8_t>(p.data(), p.data() + p.byteSize());
}

// Random bytes in every channel, for invariants over arbitrary content.
inline PicturePtr randomPicture(int w, int h, PixelLayout layout, std::mt19937& rng) {
    auto p = makePicture(w, h, layout);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < p->byteSize(); ++i) p->data()[i] = std::uint8_t(byte(rng));
    return p;
}

}  // namespace orvex::testing
