#include "workspace/zoom.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "workspace/grey.h"
#include "workspace/rotate.h"
#include "workspace/simd.h"

namespace orvex {
namespace {

using simd::f32x4;
using simd::u32x4;

// Sample k of n over `size` source pixels: u = k / (n - 1), texel centres
// at +0.5, edges clamped.
struct Tap {
    int lo;
    int hi;
    double w;  // weight of hi
};

Tap tapFor(int k, int n, int size) {
    const double u = n == 1 ? 0.0 : double(k) / double(n - 1);
    const double p = u * double(size) - 0.5;
    const double f = std::floor(p);
    const int i = int(f);
    return Tap{std::clamp(i, 0, size - 1), std::clamp(i + 1, 0, size - 1), p - f};
}

// Horizontal weights in 1/4096: an interpolated level times 4096 is a whole
// number below 2^24, exact in single precision for the vertical step.
constexpr int kWeightBits = 12;
constexpr float kWeightScale = 1.0f / float(1 << kWeightBits);

// The two taps of every result column, as byte offsets into a source row.
struct Columns {
    std::vector<std::uint32_t> lo;
    std::vector<std::uint32_t> hi;
    std::vector<std::int32_t> w;
};

// A source pixel's level: the red of a 3-byte copy, whose blanks are white,
// or of a 4-byte grey picture read as that copy would be.
template <int Channels>
std::int32_t levelAt(const std::uint8_t* p) {
    if constexpr (Channels == 4)
        return p[3] ? p[0] : 255;
    else
        return p[0];
}

// Horizontal interpolation of one source row's level, in 1/4096 levels.
template <int Channels>
void interpolateRow(const std::uint8_t* row, const Columns& c, std::int32_t* out, int n) {
    const std::uint32_t* lo = c.lo.data();
    const std::uint32_t* hi = c.hi.data();
    const std::int32_t* w = c.w.data();
    for (int k = 0; k < n; ++k) {
        const std::int32_t a = levelAt<Channels>(row + lo[k]);
        const std::int32_t b = levelAt<Channels>(row + hi[k]);
        out[k] = (a << kWeightBits) + (b - a) * w[k];
    }
}

// Result rows often share source rows (always when enlarging), so each
// source row is interpolated once into one of two buffers.
// A picture's rows as stored.
struct StoredRows {
    const Picture& pic;
    int width() const { return pic.width(); }
    int height() const { return pic.height(); }
    const std::uint8_t* row(int y) { return pic.row(y); }
};

// A turned picture's rows, each made when asked for.
struct TurnedRowsOf {
    const TurnedRows& turned;
    std::vector<std::uint8_t> line = std::vector<std::uint8_t>(std::size_t(turned.width()) * 4);
    int width() const { return turned.width(); }
    int height() const { return turned.height(); }
    const std::uint8_t* row(int y) {
        turned.row(y, line.data());
        return line.data();
    }
};

template <int Channels, class Rows>
class RowCache {
public:
    RowCache(Rows& src, const Columns& c, int n)
        : src_(src),
          c_(c),
          n_(n),
          buf_{std::vector<std::int32_t>(std::size_t(n)), std::vector<std::int32_t>(std::size_t(n))} {}

    const std::int32_t* row(int y, int keep) {
        for (int i = 0; i < 2; ++i)
            if (which_[i] == y) return buf_[i].data();
        // Replace the buffer that does not hold `keep`.
        const int slot = which_[0] == keep ? 1 : 0;
        interpolateRow<Channels>(src_.row(y), c_, buf_[slot].data(), n_);
        which_[slot] = y;
        return buf_[slot].data();
    }

private:
    Rows& src_;
    const Columns& c_;
    int n_;
    std::vector<std::int32_t> buf_[2];
    int which_[2] = {-1, -1};
};


template <int Channels, class Rows>
ZoomResult zoomTo32(Rows& srctex, int neww, int newh) {
    ZoomResult out;
    if (neww <= 0 || newh <= 0 || srctex.width() <= 0 || srctex.height() <= 0) return out;
    if (neww == srctex.width() && newh == srctex.height()) return out;

    Columns cols;
    cols.lo.resize(std::size_t(neww));
    cols.hi.resize(std::size_t(neww));
    cols.w.resize(std::size_t(neww));
    for (int k = 0; k < neww; ++k) {
        const Tap t = tapFor(k, neww, srctex.width());
        cols.lo[std::size_t(k)] = std::uint32_t(t.lo) * Channels;
        cols.hi[std::size_t(k)] = std::uint32_t(t.hi) * Channels;
        cols.w[std::size_t(k)] = std::int32_t(std::lround(t.w * (1 << kWeightBits)));
    }
    RowCache<Channels, Rows> cache(srctex, cols, neww);

    auto result = makePicture(neww, newh, PixelLayout::RGBA32);
    std::uint64_t points = 0;
    std::uint64_t sum = 0;
    for (int i = 0; i < newh; ++i) {
        const Tap ty = tapFor(i, newh, srctex.height());
        const std::int32_t* r0 = cache.row(ty.lo, ty.hi);
        const std::int32_t* r1 = cache.row(ty.hi, ty.lo);
        const float fy = float(ty.w);
        std::uint8_t* d = result->row(i);

        u32x4 count = {0, 0, 0, 0};
        u32x4 levels = {0, 0, 0, 0};
        int k = 0;
        for (; k + 4 <= neww; k += 4) {
            const f32x4 a = simd::tofloat(simd::loadi(r0 + k));
            const f32x4 b = simd::tofloat(simd::loadi(r1 + k));
            const u32x4 v = simd::truncate((a + (b - a) * fy) * kWeightScale);
            const u32x4 on = (u32x4)(v <= kLightestEngraved);
            simd::store(d + 4 * std::size_t(k), simd::greyPixels(v, on));
            count -= on;
            levels += v & on;
        }
        std::uint32_t tailPoints = 0;
        std::uint32_t tailSum = 0;
        for (; k < neww; ++k) {
            const float a = float(r0[k]);
            const float b = float(r1[k]);
            const unsigned v = unsigned(int((a + (b - a) * fy) * kWeightScale));
            const bool engraved = v <= kLightestEngraved;
            if (engraved)
                putLevel(d + 4 * std::size_t(k), std::uint8_t(v));
            else
                putBlank(d + 4 * std::size_t(k));
            tailPoints += engraved;
            tailSum += engraved ? v : 0;
        }
        points += simd::sum(count) + tailPoints;
        sum += std::uint64_t(simd::sum(levels)) + tailSum;
    }
    out.picture = std::move(result);
    out.nowpoints = std::int32_t(points);
    out.nowpoints255 = std::int64_t(sum);
    return out;
}

}  // namespace

ZoomResult zoom24_32(const Picture& srctex, int neww, int newh) {
    if (srctex.layout() != PixelLayout::RGB24) return {};
    StoredRows rows{srctex};
    return zoomTo32<3>(rows, neww, newh);
}

ZoomResult zoom32_32(const Picture& srctex, int neww, int newh) {
    if (srctex.layout() != PixelLayout::RGBA32) return {};
    StoredRows rows{srctex};
    return zoomTo32<4>(rows, neww, newh);
}

ZoomResult zoomTurned32_32(const TurnedRows& turned, int neww, int newh) {
    if (!turned.valid()) return {};
    TurnedRowsOf rows{turned};
    return zoomTo32<4>(rows, neww, newh);
}

}  // namespace orvex
