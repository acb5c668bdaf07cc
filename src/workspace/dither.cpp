#include "workspace/dither.h"

#include <array>
#include <cstring>
#include <vector>

#include "workspace/simd.h"

namespace orvex {

namespace {

// Output pixels as 32-bit words (R in the low byte): a dot of level 0, and
// the blank pixel of a grey picture.
constexpr std::uint32_t dotword = 0xff000000u;
constexpr std::uint32_t blankword = 0x00ffffffu;

// Engraved levels below the middle become dots.
constexpr int middle = 128;

constexpr std::array<std::string_view, kDitherModes> names{
    "grey", "threshold", "floyd-steinberg", "jarvis", "stucki", "atkinson", "ordered"};

// Built from the 2 x 2 matrix by M(2n) = [4M, 4M + 2; 4M + 3, 4M + 1].
constexpr std::array<std::array<std::uint8_t, 8>, 8> bayer{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

inline std::uint32_t word(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
inline void putword(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

// Rows as shown, top first: stored row h - 1 - r.
inline std::uint8_t* shownRow(Picture& p, int r) { return p.row(p.height() - 1 - r); }

// --- threshold and ordered: one independent test per pixel -----------------

// A dot where the pixel is engraved and its level is below the threshold of
// its column (thresholds repeat every 8 columns).
std::int64_t thresholdRow(std::uint8_t* row, int w, const std::array<std::uint32_t, 8>& thr) {
    using simd::u32x4;
    const u32x4 lo = {thr[0], thr[1], thr[2], thr[3]};
    const u32x4 hi = {thr[4], thr[5], thr[6], thr[7]};
    u32x4 count = {0, 0, 0, 0};
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        for (int half = 0; half < 2; ++half) {
            std::uint8_t* p = row + 4 * std::size_t(x + 4 * half);
            const u32x4 px = simd::load(p);
            const u32x4 on = (u32x4)((px >> 24) != 0);
            const u32x4 dot = on & (u32x4)((px & 0xffu) < (half ? hi : lo));
            simd::store(p, (dot & dotword) | (~dot & blankword));
            count -= dot;
        }
    }
    std::int64_t dots = simd::sum(count);
    for (; x < w; ++x) {
        std::uint8_t* p = row + 4 * std::size_t(x);
        const std::uint32_t px = word(p);
        const bool dot = (px >> 24) != 0 && (px & 0xffu) < thr[std::size_t(x & 7)];
        putword(p, dot ? dotword : blankword);
        dots += dot;
    }
    return dots;
}

std::int64_t thresholdAll(Picture& p) {
    // Every engraved pixel: its level is below 256.
    std::array<std::uint32_t, 8> all;
    all.fill(256);
    std::int64_t dots = 0;
    for (int r = 0; r < p.height(); ++r) dots += thresholdRow(shownRow(p, r), p.width(), all);
    return dots;
}

std::int64_t ordered(Picture& p) {
    std::int64_t dots = 0;
    for (int r = 0; r < p.height(); ++r) {
        // Level v is a dot when v < 4 M + 2: each matrix entry stands for a
        // quarter-level band centred in the range, so a constant level v
        // covers (254 - v) / 4 + 1 of 64 cells and 126..129 exactly half.
        std::array<std::uint32_t, 8> thr;
        for (int x = 0; x < 8; ++x) thr[std::size_t(x)] = 4u * bayer[std::size_t(r & 7)][std::size_t(x)] + 2u;
        dots += thresholdRow(shownRow(p, r), p.width(), thr);
    }
    return dots;
}

// --- error diffusion ---------------------------------------------------------

inline int floordiv(int a, int d) { return a >= 0 ? a / d : -((-a + d - 1) / d); }

// The decision of one pixel: its output word, whether it is a dot, and the
// error it passes on (none from a blank pixel).
struct Decision {
    std::uint32_t out;
    int dot;
    int error;
};

inline Decision decide(std::uint32_t px, int carried) {
    const int on = (px >> 24) != 0;
    const int v = int(px & 0xffu) + carried;
    const int dot = on & int(v < middle);
    const int e = (v - 255 + 255 * dot) & -on;
    return {dot ? dotword : blankword, dot, e};
}

// Floyd–Steinberg on one row. cur holds the errors this row received from
// the row above, next receives this row's errors for the row below; both
// have one spare cell on each side. The error ahead stays in a register and
// each cell of next is written once.
template <int Dir>
std::int64_t floydRow(std::uint8_t* row, int w, const std::int32_t* cur, std::int32_t* next) {
    std::int64_t dots = 0;
    int ahead = 0;    // 7/16 of the previous pixel's error
    int behind = 0;   // what next[x - Dir] has gathered before this pixel
    int below = 0;    // what next[x] has gathered
    int x = Dir > 0 ? 0 : w - 1;
    for (int i = 0; i < w; ++i, x += Dir) {
        std::uint8_t* p = row + 4 * std::size_t(x);
        const Decision d = decide(word(p), cur[x] + ahead);
        putword(p, d.out);
        dots += d.dot;
        const int e = d.error;
        ahead = (e * 7) >> 4;
        const int s3 = (e * 3) >> 4;
        const int s1 = e >> 4;
        const int s5 = e - ahead - s3 - s1;
        next[x - Dir] = behind + s3;
        behind = below + s5;
        below = s1;
    }
    next[x - Dir] = behind;
    next[x] = below;
    return dots;
}

std::int64_t floydsteinberg(Picture& p) {
    const int w = p.width();
    std::vector<std::int32_t> a(std::size_t(w) + 2, 0), b(std::size_t(w) + 2, 0);
    std::int32_t* cur = a.data() + 1;
    std::int32_t* next = b.data() + 1;
    std::int64_t dots = 0;
    for (int r = 0; r < p.height(); ++r) {
        std::uint8_t* row = shownRow(p, r);
        dots += (r & 1) ? floydRow<-1>(row, w, cur, next) : floydRow<1>(row, w, cur, next);
        std::swap(cur, next);
    }
    return dots;
}

// Kernels over two rows below, given for a left-to-right row; mirrored on the
// way back.
struct Tap {
    int dx, dy, w;
};

struct Kernel {
    int sum;
    bool truncate;  // shares toward zero and nothing gathered (Atkinson); else rounded down, the rest below
    std::array<Tap, 12> taps;
    int count;
};

// The share straight below (dx 0, dy 1) is listed last: it takes the rest.
constexpr Kernel jarvis{48,
                        false,
                        {{{1, 0, 7}, {2, 0, 5}, {-2, 1, 3}, {-1, 1, 5}, {1, 1, 5}, {2, 1, 3}, {-2, 2, 1},
                          {-1, 2, 3}, {0, 2, 5}, {1, 2, 3}, {2, 2, 1}, {0, 1, 7}}},
                        12};
constexpr Kernel stucki{42,
                        false,
                        {{{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {1, 1, 4}, {2, 1, 2}, {-2, 2, 1},
                          {-1, 2, 2}, {0, 2, 4}, {1, 2, 2}, {2, 2, 1}, {0, 1, 8}}},
                        12};
constexpr Kernel atkinson{8, true, {{{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {1, 1, 1}, {0, 2, 1}, {0, 1, 1}}}, 6};

template <const Kernel& K, int Dir>
std::int64_t kernelRow(std::uint8_t* row, int w, std::int32_t* const* rows) {
    std::int64_t dots = 0;
    std::int32_t* cur = rows[0];
    int x = Dir > 0 ? 0 : w - 1;
    for (int i = 0; i < w; ++i, x += Dir) {
        std::uint8_t* p = row + 4 * std::size_t(x);
        const Decision d = decide(word(p), cur[x]);
        putword(p, d.out);
        dots += d.dot;
        const int e = d.error;
        int rest = e;
        for (int t = 0; t < K.count; ++t) {
            const Tap& tap = K.taps[std::size_t(t)];
            int share;
            if (K.truncate)
                share = e * tap.w / K.sum;
            else if (t == K.count - 1)
                share = rest;
            else
                share = floordiv(e * tap.w, K.sum);
            rest -= share;
            rows[tap.dy][x + Dir * tap.dx] += share;
        }
    }
    return dots;
}

template <const Kernel& K>
std::int64_t diffuse(Picture& p) {
    const int w = p.width();
    constexpr int pad = 2;
    std::vector<std::int32_t> store(3 * (std::size_t(w) + 2 * pad), 0);
    std::int32_t* rows[3];
    for (int i = 0; i < 3; ++i) rows[i] = store.data() + std::size_t(i) * (std::size_t(w) + 2 * pad) + pad;
    std::int64_t dots = 0;
    for (int r = 0; r < p.height(); ++r) {
        std::uint8_t* row = shownRow(p, r);
        dots += (r & 1) ? kernelRow<K, -1>(row, w, rows) : kernelRow<K, 1>(row, w, rows);
        // The row done becomes the row two below, empty.
        std::int32_t* done = rows[0];
        std::memset(done - pad, 0, sizeof(std::int32_t) * (std::size_t(w) + 2 * pad));
        rows[0] = rows[1];
        rows[1] = rows[2];
        rows[2] = done;
    }
    return dots;
}

}  // namespace

std::string_view ditherName(DitherMode mode) {
    const auto i = std::size_t(mode);
    return i < names.size() ? names[i] : std::string_view("grey");
}

std::optional<DitherMode> ditherNamed(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return DitherMode(i);
    return std::nullopt;
}

std::optional<DitherMode> ditherOf(int index) {
    if (index < 0 || index >= kDitherModes) return std::nullopt;
    return DitherMode(index);
}

int bayer8(int x, int y) { return bayer[std::size_t(y & 7)][std::size_t(x & 7)]; }

std::optional<std::int64_t> dither(Picture& picture, DitherMode mode) {
    if (mode == DitherMode::grey || picture.layout() != PixelLayout::RGBA32 || picture.empty()) return std::nullopt;
    std::int64_t dots = 0;
    switch (mode) {
        case DitherMode::threshold: dots = thresholdAll(picture); break;
        case DitherMode::floydsteinberg: dots = floydsteinberg(picture); break;
        case DitherMode::jarvis: dots = diffuse<jarvis>(picture); break;
        case DitherMode::stucki: dots = diffuse<stucki>(picture); break;
        case DitherMode::atkinson: dots = diffuse<atkinson>(picture); break;
        case DitherMode::ordered: dots = ordered(picture); break;
        case DitherMode::grey: return std::nullopt;
    }
    picture.touch();
    return dots;
}

}  // namespace orvex
