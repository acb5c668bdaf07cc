/*
 * Converts pictures between the 4-byte and 3-byte layouts while normalising blank pixels. The
 * public functions supply a four-pixel step and a one-pixel step, and copyWith runs them over the
 * picture as one unbroken run of pixels. Where the first step stops depends on the pixel count, so
 * both steps must give identical results.
 */
#include "workspace/layout_copy.h"

#include <cstddef>
#include <cstring>

#include "workspace/grey.h"
#include "workspace/simd.h"

namespace orvex {
namespace {

using simd::u32x4;

// Four pixels at a time where the layouts allow it, one at a time for the rest.
template <int SrcCh, int DstCh, class Four, class One>
PicturePtr copyWith(const Picture& src, PixelLayout from, PixelLayout to, int reach4, Four four, One one) {
    if (src.layout() != from) return nullptr;
    auto out = makePicture(src.width(), src.height(), to);
    const std::size_t n = std::size_t(src.width()) * std::size_t(src.height());
    const std::uint8_t* s = src.data();
    std::uint8_t* d = out->data();
    std::size_t i = 0;
    // reach4 is how many source pixels must remain before the four-pixel step may run, which can
    // exceed the four it converts. With 7 pixels and a reach of 5, one step handles pixels 0 to 3
    // and the loop below does the last three.
    for (; i + std::size_t(reach4) <= n; i += 4) four(d + i * DstCh, s + i * SrcCh);
    for (; i < n; ++i) one(d + i * DstCh, s + i * SrcCh);
    return out;
}

// Alpha sits in the top byte of a lane. The comparison sets a lane to all ones or all zeros, so
// the result works directly as a bit mask.
u32x4 opaque(u32x4 px) { return (u32x4)((px >> 24) != 0); }

}  // namespace

PicturePtr copynewtexture32to32(const Picture& srctex) {
    return copyWith<4, 4>(
        srctex, PixelLayout::RGBA32, PixelLayout::RGBA32, 4,
        [](std::uint8_t* d, const std::uint8_t* s) {
            const u32x4 px = simd::load(s);
            simd::store(d, simd::greyPixels(px & 0xff, opaque(px)));
        },
        [](std::uint8_t* d, const std::uint8_t* s) {
            if (s[3] != 0)
                putLevel(d, s[0]);
            else
                putBlank(d);
        });
}

PicturePtr copynewtexture32to32gc(const Picture& srctex) {
    return copyWith<4, 4>(
        srctex, PixelLayout::RGBA32, PixelLayout::RGBA32, 4,
        [](std::uint8_t* d, const std::uint8_t* s) {
            const u32x4 px = simd::load(s);
            const u32x4 on = opaque(px);
            // The mask picks per lane between the colour with alpha forced to 255 and transparent
            // white, the same value putBlank writes.
            simd::store(d, (((px & 0x00ffffffu) | 0xff000000u) & on) | (0x00ffffffu & ~on));
        },
        [](std::uint8_t* d, const std::uint8_t* s) {
            if (s[3] != 0) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            } else {
                putBlank(d);
            }
        });
}

PicturePtr copynewtexture32to24(const Picture& srctex) {
    auto one = [](std::uint8_t* d, const std::uint8_t* s) {
        // Blank and opaque level 255 both become white here, so copynewtexture24to32 turns either
        // one back into a blank pixel.
        const std::uint8_t v = s[3] != 0 ? s[0] : 255;
        d[0] = v;
        d[1] = v;
        d[2] = v;
    };
    return copyWith<4, 3>(
        srctex, PixelLayout::RGBA32, PixelLayout::RGB24, 4,
        [&](std::uint8_t* d, const std::uint8_t* s) {
            for (int k = 0; k < 4; ++k) one(d + 3 * k, s + 4 * k);
        },
        one);
}

PicturePtr copynewtexture24to32(const Picture& srctex) {
    // The reach is 5 because the second read ends at byte 14, past the 12 bytes of four pixels;
    // five pixels guarantee 15.
    return copyWith<3, 4>(
        srctex, PixelLayout::RGB24, PixelLayout::RGBA32, 5,
        [](std::uint8_t* d, const std::uint8_t* s) {
            // Two overlapping 8-byte reads hold the four red bytes 0, 3, 6, 9.
            std::uint64_t a, b;
            std::memcpy(&a, s, 8);
            std::memcpy(&b, s + 6, 8);
            const u32x4 r = {std::uint32_t(a & 0xff), std::uint32_t((a >> 24) & 0xff), std::uint32_t(b & 0xff),
                             std::uint32_t((b >> 24) & 0xff)};
            simd::store(d, simd::greyPixels(r, (u32x4)(r != 255)));
        },
        [](std::uint8_t* d, const std::uint8_t* s) {
            if (s[0] != 255)
                putLevel(d, s[0]);
            else
                putBlank(d);
        });
}

}  // namespace orvex
