#include "workspace/dither.h"

#include <algorithm>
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

// Floyd–Steinberg. The walk along a row is one chain of dependent steps
// (each pixel waits for the error of the one before), so its latency is
// what costs. Each row is done in three passes: the levels with the error
// from the row above (vectorised), the chain itself, kept to an add and the
// share ahead, and the errors, dots and shares for the row below from the
// chain's sums (vectorised). Tall pictures are diffused in bands of whole
// rows walked side by side, so the processor runs several chains at once.

// The quantisation error of a pixel whose level with the error received is v.
constexpr int fsError(int v) { return v < middle ? v : v - 255; }

struct FsBand {
    int first = 0, rows = 0;  // rows as shown
    std::vector<std::int32_t> base;  // the walk's input: level and error from above, or fsBlank
    std::vector<std::int32_t> sum;   // the walk's output: level with all its error
    std::vector<std::int32_t> err;   // the row's errors, one spare cell of 0 on each side
};

constexpr int fsBands = 4;

// The share ahead of a pixel whose level with the error received is v. A
// blank pixel enters the walk as fsBlank plus whatever error reaches it, and
// passes none on; the table covers both, so the walk is an add and a look-up.
constexpr int fsBlank = 2048;
constexpr int fsAheadLow = -1024;
constexpr int fsAheadSize = 3584;  // up to fsBlank + 512
constexpr std::array<std::int32_t, fsAheadSize> fsAhead = [] {
    std::array<std::int32_t, fsAheadSize> t{};
    for (int i = 0; i < fsAheadSize; ++i) {
        const int v = i + fsAheadLow;
        t[std::size_t(i)] = v >= fsBlank - 512 ? 0 : (fsError(v) * 7) >> 4;
    }
    return t;
}();

inline int fsAheadOf(int v) {
    const unsigned i = unsigned(v - fsAheadLow);
    if (__builtin_expect(i < unsigned(fsAheadSize), 1)) return fsAhead[i];
    return v >= fsBlank - 512 ? 0 : (fsError(v) * 7) >> 4;
}

inline simd::i32x4 fsInput(simd::u32x4 px, simd::i32x4 fromabove) {
    using simd::i32x4;
    const i32x4 eng = (i32x4)((px >> 24) != 0);
    const i32x4 lvl = (i32x4)(px & 0xffu) + fromabove;
    return (lvl & eng) | (fsBlank & ~eng);
}

inline std::int32_t fsInput(std::uint32_t px, std::int32_t fromabove) {
    return (px >> 24) != 0 ? std::int32_t(px & 0xffu) + fromabove : fsBlank;
}

// The walk's input for a band's first row: no error from above.
void fsFirst(const std::uint8_t* row, int w, FsBand& b) {
    const simd::i32x4 none = {0, 0, 0, 0};
    std::int32_t* base = b.base.data();
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const simd::i32x4 in = fsInput(simd::load(row + 4 * std::size_t(x)), none);
        std::memcpy(base + x, &in, sizeof in);
    }
    for (; x < w; ++x) base[x] = fsInput(word(row + 4 * std::size_t(x)), 0);
}

// The walks of n bands side by side, in direction Dir: each step an add and
// a look-up.
template <int N, int Dir>
void fsChains(int w, FsBand* const* bands) {
    const std::int32_t* base[N];
    std::int32_t* sum[N];
    int ahead[N];
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) {
        base[k] = bands[k]->base.data();
        sum[k] = bands[k]->sum.data();
        ahead[k] = 0;
    }
    int x = Dir > 0 ? 0 : w - 1;
    for (int i = 0; i < w; ++i, x += Dir) {
#pragma GCC unroll 4
        for (int k = 0; k < N; ++k) {
            const int v = base[k][x] + ahead[k];
            sum[k][x] = v;
            ahead[k] = fsAheadOf(v);
        }
    }
}

// After the walk: the row's dots, and its shares below (3/16 behind, the
// rest straight below, 1/16 beyond, each rounded down but the one straight
// below) made into the walk's input for the row below, when there is one.
// later: a row further down, fetched ahead for the step after next.
template <int Dir>
std::int64_t fsFinish(std::uint8_t* row, const std::uint8_t* below, const std::uint8_t* later, int w, FsBand& b) {
    using simd::i32x4;
    using simd::u32x4;
    const std::int32_t* sum = b.sum.data();
    std::int32_t* err = b.err.data() + 1;
    std::int64_t dots = 0;
    int x = 0;
    u32x4 count = {0, 0, 0, 0};
    for (; x + 4 <= w; x += 4) {
        const i32x4 v = simd::loadi(sum + x);
        const i32x4 eng = (i32x4)((simd::load(row + 4 * std::size_t(x)) >> 24) != 0);
        const i32x4 low = v < middle;
        const i32x4 e = (v - (255 & ~low)) & eng;
        const u32x4 dot = (u32x4)(low & eng);
        std::memcpy(err + x, &e, sizeof e);
        simd::store(row + 4 * std::size_t(x), (dot & dotword) | (~dot & blankword));
        count -= dot;
    }
    dots += simd::sum(count);
    for (; x < w; ++x) {
        const int v = sum[x];
        const int eng = -int((word(row + 4 * std::size_t(x)) >> 24) != 0);
        const int dot = int(v < middle) & eng;
        err[x] = fsError(v) & eng;
        putword(row + 4 * std::size_t(x), dot ? dotword : blankword);
        dots += dot;
    }
    if (!below) return dots;
    std::int32_t* base = b.base.data();
    x = 0;
    for (; x + 4 <= w; x += 4) {
        if (later && (x & 15) == 0) __builtin_prefetch(later + 4 * std::size_t(x));
        const i32x4 e = simd::loadi(err + x);
        const i32x4 after = simd::loadi(err + x + Dir);
        const i32x4 before = simd::loadi(err + x - Dir);
        const i32x4 straight = e - (((e << 3) - e) >> 4) - (((e << 1) + e) >> 4) - (e >> 4);
        const i32x4 n = (((after << 1) + after) >> 4) + straight + (before >> 4);
        const i32x4 in = fsInput(simd::load(below + 4 * std::size_t(x)), n);
        std::memcpy(base + x, &in, sizeof in);
    }
    for (; x < w; ++x) {
        const int e = err[x];
        const int straight = e - ((e * 7) >> 4) - ((e * 3) >> 4) - (e >> 4);
        const int n = ((err[x + Dir] * 3) >> 4) + straight + (err[x - Dir] >> 4);
        base[x] = fsInput(word(below + 4 * std::size_t(x)), n);
    }
    return dots;
}

std::int64_t floydsteinberg(Picture& p) {
    const int w = p.width();
    const int h = p.height();
    const int bandrows = ditherBandRows(h);
    const int n = (h + bandrows - 1) / bandrows;
    std::vector<FsBand> bands(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        FsBand& b = bands[std::size_t(k)];
        b.first = k * bandrows;
        b.rows = std::min(bandrows, h - b.first);
        b.base.assign(std::size_t(w), 0);
        b.sum.assign(std::size_t(w), 0);
        b.err.assign(std::size_t(w) + 2, 0);
        fsFirst(shownRow(p, b.first), w, b);
    }
    std::int64_t dots = 0;
    for (int step = 0; step < bandrows; ++step) {
        // Bands start on even rows, so their rows at one step share a direction.
        FsBand* live[fsBands];
        int count = 0;
        for (FsBand& b : bands)
            if (step < b.rows) live[count++] = &b;
        const bool back = step & 1;
        switch (count) {
            case 4: back ? fsChains<4, -1>(w, live) : fsChains<4, 1>(w, live); break;
            case 3: back ? fsChains<3, -1>(w, live) : fsChains<3, 1>(w, live); break;
            case 2: back ? fsChains<2, -1>(w, live) : fsChains<2, 1>(w, live); break;
            default: back ? fsChains<1, -1>(w, live) : fsChains<1, 1>(w, live); break;
        }
        for (int k = 0; k < count; ++k) {
            FsBand& b = *live[k];
            const int r = b.first + step;
            std::uint8_t* row = shownRow(p, r);
            const std::uint8_t* below = step + 1 < b.rows ? shownRow(p, r + 1) : nullptr;
            const std::uint8_t* later = step + 2 < b.rows ? shownRow(p, r + 2) : nullptr;
            dots += back ? fsFinish<-1>(row, below, later, w, b) : fsFinish<1>(row, below, later, w, b);
        }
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

// Every share of an error, computed by the kernel's rounding rule.
template <const Kernel& K>
void sharesOf(int e, int* out) {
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
        out[t] = share;
    }
}

// The shares of the errors a walk meets, looked up rather than divided
// (the signs of the errors change too often for the branches of a division
// rounded down); larger errors are computed.
constexpr int sharesLimit = 512;

template <const Kernel& K>
struct ShareTable {
    std::vector<std::array<std::int16_t, 12>> s;
    ShareTable() : s(2 * sharesLimit + 1) {
        for (int e = -sharesLimit; e <= sharesLimit; ++e) {
            int out[12] = {};
            sharesOf<K>(e, out);
            for (int t = 0; t < K.count; ++t) s[std::size_t(e + sharesLimit)][std::size_t(t)] = std::int16_t(out[t]);
        }
    }
};

template <const Kernel& K, int Dir>
std::int64_t kernelRow(std::uint8_t* row, int w, std::int32_t* const* rows, const ShareTable<K>& table) {
    std::int64_t dots = 0;
    std::int32_t* cur = rows[0];
    int x = Dir > 0 ? 0 : w - 1;
    for (int i = 0; i < w; ++i, x += Dir) {
        std::uint8_t* p = row + 4 * std::size_t(x);
        const Decision d = decide(word(p), cur[x]);
        putword(p, d.out);
        dots += d.dot;
        const int e = d.error;
        if (e == 0) continue;
        if (e >= -sharesLimit && e <= sharesLimit) {
            const std::int16_t* sh = table.s[std::size_t(e + sharesLimit)].data();
#pragma GCC unroll 12
            for (int t = 0; t < K.count; ++t) {
                const Tap& tap = K.taps[std::size_t(t)];
                rows[tap.dy][x + Dir * tap.dx] += sh[t];
            }
        } else {
            int sh[12];
            sharesOf<K>(e, sh);
            for (int t = 0; t < K.count; ++t) {
                const Tap& tap = K.taps[std::size_t(t)];
                rows[tap.dy][x + Dir * tap.dx] += sh[t];
            }
        }
    }
    return dots;
}

template <const Kernel& K>
std::int64_t diffuse(Picture& p) {
    static const ShareTable<K> table;
    const int w = p.width();
    constexpr int pad = 2;
    std::vector<std::int32_t> store(3 * (std::size_t(w) + 2 * pad), 0);
    std::int32_t* rows[3];
    for (int i = 0; i < 3; ++i) rows[i] = store.data() + std::size_t(i) * (std::size_t(w) + 2 * pad) + pad;
    std::int64_t dots = 0;
    for (int r = 0; r < p.height(); ++r) {
        std::uint8_t* row = shownRow(p, r);
        dots += (r & 1) ? kernelRow<K, -1>(row, w, rows, table) : kernelRow<K, 1>(row, w, rows, table);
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

int ditherBandRows(int height) {
    if (height < kDitherBandMin * fsBands) return std::max(height, 1);
    // Whole even rows, so that every band starts on a left-to-right row.
    const int rows = (height + fsBands - 1) / fsBands;
    return rows + (rows & 1);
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
