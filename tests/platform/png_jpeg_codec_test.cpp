#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/posix/png_jpeg_codec.h"

using namespace orvex;

namespace {
// A picture whose pixels differ by position, so flips and swaps show.
Picture gradient(int w, int h, PixelLayout layout) {
    Picture p(w, h, layout);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            px[0] = std::uint8_t(x * 7);
            if (p.channels() >= 3) {
                px[1] = std::uint8_t(y * 5);
                px[2] = std::uint8_t(x + y);
            }
            if (p.channels() == 4) px[3] = std::uint8_t((x * 3 + y) % 256);
        }
    return p;
}
}  // namespace

TEST(PngJpegCodec, PngRoundTripKeepsEveryPixelAndTheBottomRowFirst) {
    PngJpegCodec codec;
    const Picture src = gradient(37, 21, PixelLayout::RGBA32);
    auto png = codec.encodePng(src);
    ASSERT_FALSE(png.empty());
    auto r = codec.decode(png);
    ASSERT_EQ(r.error, DecodeError::None) << r.detail;
    ASSERT_EQ(r.picture->width(), 37);
    ASSERT_EQ(r.picture->height(), 21);
    EXPECT_EQ(std::memcmp(r.picture->data(), src.data(), src.byteSize()), 0);
}

TEST(PngJpegCodec, RgbAndGreyPngsDecodeToOpaqueRgba) {
    PngJpegCodec codec;
    for (PixelLayout layout : {PixelLayout::RGB24, PixelLayout::Grey8}) {
        const Picture src = gradient(9, 4, layout);
        auto r = codec.decode(codec.encodePng(src));
        ASSERT_EQ(r.error, DecodeError::None);
        const std::uint8_t* px = r.picture->pixel(3, 2);
        const std::uint8_t* sp = src.pixel(3, 2);
        EXPECT_EQ(px[0], sp[0]);
        EXPECT_EQ(px[1], layout == PixelLayout::Grey8 ? sp[0] : sp[1]);
        EXPECT_EQ(px[3], 255);
    }
}

TEST(PngJpegCodec, JpegRoundTripIsCloseAndKeepsOrientation) {
    PngJpegCodec codec;
    Picture src(64, 32, PixelLayout::RGB24);
    // Top half white, bottom half black: an upside-down decode shows at once.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) std::memset(src.pixel(x, y), y >= 16 ? 255 : 0, 3);
    auto r = codec.decode(codec.encodeJpeg(src));
    ASSERT_EQ(r.error, DecodeError::None) << r.detail;
    EXPECT_GT(r.picture->pixel(10, 28)[0], 240);
    EXPECT_LT(r.picture->pixel(10, 3)[0], 15);
}

TEST(PngJpegCodec, BadInputIsRefusedWithItsReason) {
    PngJpegCodec codec;
    const Picture src = gradient(40, 40, PixelLayout::RGB24);
    const auto png = codec.encodePng(src);
    const auto jpg = codec.encodeJpeg(src);
    auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
        v.resize(n);
        return v;
    };
    auto spoil = [](std::vector<std::uint8_t> v) {
        for (std::size_t i = v.size() / 3; i < v.size() * 2 / 3; ++i) v[i] ^= 0x5A;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    const Case cases[] = {
        {"empty", {}, DecodeError::Empty},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, DecodeError::NotAPicture},
        {"png signature only", cut(png, 8), DecodeError::Damaged},
        {"png cut in half", cut(png, png.size() / 2), DecodeError::Damaged},
        {"png corrupted", spoil(png), DecodeError::Damaged},
        {"jpeg header only", cut(jpg, 3), DecodeError::Damaged},
        {"jpeg cut in half", cut(jpg, jpg.size() / 2), DecodeError::Damaged},
    };
    for (const auto& c : cases) {
        auto r = codec.decode(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.picture, nullptr) << c.what;
    }
}

TEST(PngJpegCodec, PicturesOverTheSizeLimitAreRefusedBeforeDecoding) {
    PngJpegCodec codec;
    const Picture wide(30, 5, PixelLayout::RGB24);
    for (auto bytes : {codec.encodePng(wide), codec.encodeJpeg(wide)}) {
        EXPECT_EQ(codec.decode(bytes, 29).error, DecodeError::TooLarge);
        EXPECT_EQ(codec.decode(bytes, 30).error, DecodeError::None);
    }
}
