/*
 * Draws repeatable test pictures from a seed: sparse strokes on a transparent ground and a fully
 * opaque shaded image. Both make a square RGBA picture, write its pixels directly and return the
 * item that owns it. coverage reads the alpha channel to tell how much of such a picture is set.
 */
#pragma once
// Work-area pictures for the benchmarks, drawn here so that no file ships.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "workspace/tp.h"

namespace orvex::benchpictures {

// Text-like line art: a grid of glyphs of 3 to 5 pen strokes each, black on
// transparent; about 30 % of the cells engraved.
inline std::unique_ptr<tp> lineart(int side, std::uint32_t seed) {
    auto t = std::make_unique<tp>(false);
    t->xstexture = makePicture(side, side, PixelLayout::RGBA32);
    Picture& pic = *t->xstexture;
    std::fill(pic.data(), pic.data() + pic.byteSize(), std::uint8_t(0));
    std::mt19937 rng(seed);
    const int cell = 34;
    const double pen = 2.9;
    auto dab = [&](double cx, double cy) {
        for (int y = int(cy - pen); y <= int(cy + pen); ++y)
            for (int x = int(cx - pen); x <= int(cx + pen); ++x) {
                if (x < 0 || y < 0 || x >= side || y >= side) continue;
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > pen * pen) continue;
                // The row is flipped, so y counts up from the last pixel row.
                std::uint8_t* p = pic.pixel(x, side - 1 - y);
                p[0] = p[1] = p[2] = 0;
                p[3] = 255;
            }
    };
    std::uniform_int_distribution<int> node(0, 2), strokes(3, 5);
    for (int gy = 0; gy + cell <= side; gy += cell)
        for (int gx = 0; gx + cell <= side; gx += cell) {
            const int n = strokes(rng);
            for (int s = 0; s < n; ++s) {
                // Stroke ends lie at 6, 17 or 28 in the cell. With the pen radius of 2.9, the ink
                // stays between 3.1 and 30.9 of 34, so glyphs never touch.
                const double x0 = gx + 6 + 11 * node(rng), y0 = gy + 6 + 11 * node(rng);
                const double x1 = gx + 6 + 11 * node(rng), y1 = gy + 6 + 11 * node(rng);
                // Keeps dabs at most a pixel apart, and the added 1 avoids dividing by zero when
                // both ends coincide.
                const int steps = int(std::hypot(x1 - x0, y1 - y0)) + 1;
                for (int k = 0; k <= steps; ++k) dab(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
            }
        }
    return t;
}

// Photo-like: smooth shading with grain over the whole picture.
inline std::unique_ptr<tp> photo(int side, std::uint32_t seed) {
    auto t = std::make_unique<tp>(false);
    t->xstexture = makePicture(side, side, PixelLayout::RGBA32);
    Picture& pic = *t->xstexture;
    std::mt19937 rng(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double v = 120 + 70 * std::sin(x / 53.0) * std::cos(y / 71.0) + 40 * std::sin((x + y) / 23.0);
            // The grain adds -4 to 4: a v of 150.7 with a remainder of 8 gives 154.
            const int tone = std::clamp(int(v) + int(rng() % 9) - 4, 0, 243);
            std::uint8_t* p = pic.pixel(x, y);
            p[0] = p[1] = p[2] = std::uint8_t(tone);
            p[3] = 255;
        }
    return t;
}

// The share of pixels with non-zero alpha, from 0 to 1; the picture must not be empty, as its area
// is the divisor.
inline double coverage(const tp& t) {
    const Picture& pic = *t.xstexture;
    std::size_t n = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) n += pic.pixel(x, y)[3] != 0;
    return double(n) / (double(pic.width()) * pic.height());
}

}  // namespace orvex::benchpictures
