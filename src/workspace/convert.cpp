/*
 * Reduces a picture in one of four layouts to its engraved pixels, as grey RGBA inside a blank
 * ring, and totals their number and levels. caijian picks a level reader by layout; convertWith
 * finds the bounding box with it, then has convertRow fill the result row by row. The box comes
 * from a reader's one-pixel form and most output from its four-pixel form, so both must give the
 * same level.
 */
#include "workspace/convert.h"

#include <cstring>
#include <string>

#include "workspace/content_box.h"
#include "workspace/grey.h"
#include "workspace/simd.h"

namespace orvex {
namespace {

using simd::u32x4;

// Each reader gives the level of a pixel, one at a time or four at a time;
// a level above 243 is blank. Reading four from pixel i touches pixels up to
// i + reach4 - 1.
struct RgbaLevel {
    static constexpr int channels = 4;
    static constexpr int reach4 = 4;
    unsigned operator()(const std::uint8_t* p) const { return blendTowardWhite(greyLevel(p[0], p[1], p[2]), p[3]); }
    u32x4 four(const std::uint8_t* p) const { return simd::blendedGrey(simd::load(p)); }
};

struct ArgbLevel {
    static constexpr int channels = 4;
    static constexpr int reach4 = 4;
    unsigned operator()(const std::uint8_t* p) const { return blendTowardWhite(greyLevel(p[1], p[2], p[3]), p[0]); }
    u32x4 four(const std::uint8_t* p) const {
        const u32x4 v = simd::load(p);
        // Rotates each word so that alpha moves from the low byte to the top, the order
        // blendedGrey gets from RgbaLevel. Bytes 80 01 02 03 (hex) load as 0x03020180 and become
        // 0x80030201.
        return simd::blendedGrey((v >> 8) | (v << 24));
    }
};

// Four pixels are 12 bytes, but the second read ends at byte 14, inside the fifth pixel. With
// reach4 at 4, the last step of a row could read past the picture.
struct RgbLevel {
    static constexpr int channels = 3;
    // Two overlapping 8-byte reads cover 14 bytes.
    static constexpr int reach4 = 5;
    unsigned operator()(const std::uint8_t* p) const { return greyLevel(p[0], p[1], p[2]); }
    u32x4 four(const std::uint8_t* p) const {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 6, 8);
        // Full alpha makes the shared routine treat the pixel as opaque, matching the one-pixel
        // form, which does not blend.
        constexpr std::uint32_t opaque = 0xff000000u;
        const u32x4 v = {std::uint32_t(a & 0xffffff) | opaque, std::uint32_t((a >> 24) & 0xffffff) | opaque,
                         std::uint32_t(b & 0xffffff) | opaque, std::uint32_t((b >> 24) & 0xffffff) | opaque};
        return simd::blendedGrey(v);
    }
};

struct GreyLevel {
    static constexpr int channels = 1;
    static constexpr int reach4 = 4;
    unsigned operator()(const std::uint8_t* p) const { return p[0]; }
    u32x4 four(const std::uint8_t* p) const { return u32x4{p[0], p[1], p[2], p[3]}; }
};

// One row of the bounding box into the result; adds the engraved count
// and the sum of their levels.
template <class Level>
void convertRow(const Level& level, const std::uint8_t* s, std::uint8_t* d, int n, std::uint64_t& points,
                std::uint64_t& sum) {
    constexpr int ch = Level::channels;
    u32x4 count = {0, 0, 0, 0};
    u32x4 levels = {0, 0, 0, 0};
    int i = 0;
    // Stops while a whole read still fits in the n pixels; the loop below does the rest. For n =
    // 8, RGB24 takes one step and leaves 4 pixels, the other layouts take two and leave none.
    for (; i + Level::reach4 <= n; i += 4) {
        const u32x4 v = level.four(s + std::size_t(i) * ch);
        const u32x4 on = (u32x4)(v <= kLightestEngraved);
        simd::store(d + 4 * std::size_t(i), simd::greyPixels(v, on));
        // A lane that passed the test holds all ones, which is -1, so subtracting adds one.
        count -= on;
        levels += v & on;
    }
    std::uint32_t tailPoints = 0;
    std::uint32_t tailSum = 0;
    for (; i < n; ++i) {
        const unsigned v = level(s + std::size_t(i) * ch);
        const bool engraved = v <= kLightestEngraved;
        if (engraved)
            putLevel(d + 4 * std::size_t(i), std::uint8_t(v));
        else
            putBlank(d + 4 * std::size_t(i));
        tailPoints += engraved;
        tailSum += engraved ? v : 0;
    }
    points += simd::sum(count) + tailPoints;
    sum += std::uint64_t(simd::sum(levels)) + tailSum;
}

template <class Level>
ConvertResult convertWith(const Picture& src) {
    constexpr int ch = Level::channels;
    const Level level;
    ConvertResult out;
    const ContentBox box = findContentBox(
        src, [&](const std::uint8_t* row, int x) { return level(row + std::size_t(x) * ch) <= kLightestEngraved; });
    if (box.empty()) return out;

    auto result = makePicture(box.width() + 2, box.height() + 2, PixelLayout::RGBA32);
    // Only the ring needs blanking, since convertRow writes every pixel inside it. A 10 x 6 box
    // gives a 12 x 8 picture.
    blankRing(*result);
    std::uint64_t points = 0;
    std::uint64_t sum = 0;
    for (int j = 0; j < box.height(); ++j) {
        convertRow(level, src.row(box.miny + j) + std::size_t(box.minx) * ch, result->row(1 + j) + 4, box.width(),
                   points, sum);
    }
    out.picture = std::move(result);
    out.yuanpoints = std::int32_t(points);
    out.yuanpoints255 = std::int64_t(sum);
    return out;
}

}  // namespace

// A null srctex returns neither picture nor notice.
ConvertResult caijian(PicturePtr& srctex, bool dis) {
    ConvertResult out;
    if (!srctex) return out;
    // src refers to the picture srctex holds, so srctex may be reset only after the last use of
    // src.
    const Picture& src = *srctex;
    switch (src.layout()) {
        case PixelLayout::RGBA32:
            out = convertWith<RgbaLevel>(src);
            break;
        case PixelLayout::ARGB32:
            out = convertWith<ArgbLevel>(src);
            break;
        case PixelLayout::RGB24:
            out = convertWith<RgbLevel>(src);
            break;
        case PixelLayout::Grey8:
            out = convertWith<GreyLevel>(src);
            break;
        default: {
            const std::string name = layoutName(src.layout());
            out.notice = Text{"图片格式不支持\n" + name, "Image format not supported\n" + name};
            if (dis) srctex.reset();
            return out;
        }
    }
    // No picture at this point means that no pixel was dark enough to engrave.
    if (!out.picture) out.notice = Text{"空白图片", "Blank picture"};
    if (dis) srctex.reset();
    return out;
}

}  // namespace orvex
