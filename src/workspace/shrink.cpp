/*
 * Averages blocks of source pixels in one pass: each source row is added to per-column sums, and a
 * result row is written once its source rows are used up.
 */
#include "workspace/shrink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvex {

PicturePtr shrinkToFit(const Picture& src, int maxSide) {
    const int w = src.width();
    const int h = src.height();
    if (maxSide <= 0 || src.layout() != PixelLayout::RGBA32 || (w <= maxSide && h <= maxSide)) return nullptr;
    const double scale = double(maxSide) / double(std::max(w, h));
    // 4000 by 3000 with maxSide 1000 gives 1000 by 750. The lower limit keeps a very thin side
    // from rounding to 0.
    const int nw = std::clamp(int(std::lround(w * scale)), 1, maxSide);
    const int nh = std::clamp(int(std::lround(h * scale)), 1, maxSide);

    // Every source pixel falls into exactly one result pixel.
    std::vector<int> colOf(static_cast<std::size_t>(w));
    // With w = 5 and nw = 2, columns 0 to 2 go to 0, and 3 and 4 to 1.
    for (int x = 0; x < w; ++x) colOf[std::size_t(x)] = int(std::int64_t(x) * nw / w);

    auto out = makePicture(nw, nh, PixelLayout::RGBA32);
    struct Sum {
        std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
    };
    std::vector<Sum> acc(static_cast<std::size_t>(nw));
    int y = 0;
    for (int oy = 0; oy < nh; ++oy) {
        std::fill(acc.begin(), acc.end(), Sum{});
        // y carries on from the previous result row, so no source row is read twice.
        for (; y < h && int(std::int64_t(y) * nh / h) == oy; ++y) {
            const std::uint8_t* p = src.row(y);
            for (int x = 0; x < w; ++x, p += 4) {
                Sum& s = acc[std::size_t(colOf[std::size_t(x)])];
                s.r += std::uint64_t(p[0]) * p[3];
                s.g += std::uint64_t(p[1]) * p[3];
                s.b += std::uint64_t(p[2]) * p[3];
                s.a += p[3];
                s.n += 1;
            }
        }
        std::uint8_t* d = out->row(oy);
        for (int ox = 0; ox < nw; ++ox, d += 4) {
            const Sum& s = acc[std::size_t(ox)];
            // Without opacity there is no colour weight to divide by.
            if (s.n == 0 || s.a == 0) {
                d[0] = d[1] = d[2] = 255;
                d[3] = 0;
                continue;
            }
            // Adding half the divisor rounds to nearest. Colours divide by summed opacity, opacity
            // by pixel count.
            d[0] = std::uint8_t((s.r + s.a / 2) / s.a);
            d[1] = std::uint8_t((s.g + s.a / 2) / s.a);
            d[2] = std::uint8_t((s.b + s.a / 2) / s.a);
            d[3] = std::uint8_t((s.a + s.n / 2) / s.n);
        }
    }
    return out;
}

}  // namespace orvex
