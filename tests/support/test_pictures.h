#pragma once
// Pictures for codec tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture.h"

namespace orvex::testing {

// Pixels that differ by position (and by opacity, never fully transparent,
// so no codec may drop their colour), so flips and channel swaps show.
inline Picture gradient(int w, int h, PixelLayout layout) {
    Picture p(w, h, layout);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            px[0] = std::uint8_t(x * 7);
            if (p.channels() >= 3) {
                px[1] = std::uint8_t(y * 5);
                px[2] = std::uint8_t(x + y);
            }
            if (p.channels() == 4) px[3] = std::uint8_t(1 + (x * 3 + y) % 255);
        }
    return p;
}

// A file cut short after n bytes.
inline std::vector<std::uint8_t> cut(std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
}
// A file whose middle third is scrambled.
inline std::vector<std::uint8_t> spoil(std::vector<std::uint8_t> v) {
    for (std::size_t i = v.size() / 3; i < v.size() * 2 / 3; ++i) v[i] ^= 0x5A;
    return v;
}

}  // namespace orvex::testing
