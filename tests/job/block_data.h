#pragma once
// Byte blocks of the kinds a job image holds, and a few harder ones.
#include <cstdint>
#include <random>
#include <vector>

#include "job/plain_block.h"
#include "job/point_list.h"

namespace orvex::blockdata {

inline std::vector<std::uint8_t> fromlist(const PointList& l, std::size_t start, std::size_t d) {
    std::vector<std::uint8_t> b(5 * d);
    plainblock(l, start, d, b.data());
    return b;
}

// Picture rows: x runs across, y steps, tones vary smoothly with noise.
inline PointList photolist(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    PointList l;
    for (std::size_t i = 0; i < n; ++i) {
        const int x = int(i % 700), y = int(i / 700);
        const int t = 4 + ((x / 7 + y / 5) % 50 + int(rng() % 11)) % 61;
        l.push(y % 2 ? 699 - x : x, y, std::uint8_t(t));
    }
    return l;
}

// Line art ordered along strokes: short hops, long runs of one tone.
inline PointList linelist(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    PointList l;
    int x = 500, y = 500;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = int(rng() % 100);
        if (r < 70) ++x;
        else if (r < 85) ++y;
        else if (r < 97) --y;
        else x = int(rng() % 1000), y = int(rng() % 1000);
        l.push(x & 1023, y & 1023, 64);
    }
    return l;
}

inline std::vector<std::uint8_t> randombytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(n);
    for (auto& v : b) v = std::uint8_t(rng());
    return b;
}

// Random bytes with long repeats at all distances: exercises every token.
inline std::vector<std::uint8_t> repeats(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b;
    while (b.size() < n) {
        if (b.size() < 64 || rng() % 3 == 0) {
            b.push_back(std::uint8_t(rng() % 8));
            continue;
        }
        const std::size_t off = 1 + rng() % std::min<std::size_t>(b.size(), (rng() % 2) ? 60 : 70000);
        const std::size_t len = 3 + rng() % ((rng() % 4) ? 30 : 300);
        for (std::size_t k = 0; k < len && b.size() < n; ++k) b.push_back(b[b.size() - off]);
    }
    return b;
}

}  // namespace orvex::blockdata
