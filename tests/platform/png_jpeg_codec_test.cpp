#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/posix/png_jpeg_codec.h"
#include "support/test_pictures.h"

using namespace orvex;
using orvex::testing::cut;
using orvex::testing::gradient;
using orvex::testing::spoil;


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

TEST(PngJpegCodec, AQuicklyWrittenPngKeepsEveryPixelOfEveryLayout) {
    PngJpegCodec codec;
    for (PixelLayout layout : {PixelLayout::RGBA32, PixelLayout::RGB24, PixelLayout::Grey8}) {
        SCOPED_TRACE(layoutName(layout));
        const Picture src = gradient(53, 17, layout);
        const auto quick = codec.encodePngQuickly(src);
        ASSERT_FALSE(quick.empty());
        const auto a = codec.decode(quick), b = codec.decode(codec.encodePng(src));
        ASSERT_TRUE(a.picture && b.picture);
        EXPECT_EQ(std::memcmp(a.picture->data(), b.picture->data(), b.picture->byteSize()), 0)
            << "the same picture as the ordinary PNG";
    }
}

TEST(PngJpegCodec, RgbAndGreyPngsDecodeToOpaqueRgba) {
    PngJpegCodec codec;
    for (PixelLayout layout : {PixelLayout::RGB24, PixelLayout::Grey8}) {
        const Picture src = gradient(9, 4, layout);
        auto r = codec.decode(codec.encodePng(src));
        ASSERT_EQ(r.error, DecodeError::None);
        // One inner pixel stands for the whole picture. A grey source has one byte per pixel, so
        // sp[1] would already be the next pixel; that is why sp[0] is expected in green as well.
        const std::uint8_t* px = r.picture->pixel(3, 2);
        const std::uint8_t* sp = src.pixel(3, 2);
        EXPECT_EQ(px[0], sp[0]);
        EXPECT_EQ(px[1], layout == PixelLayout::Grey8 ? sp[0] : sp[1]);
        EXPECT_EQ(px[3], 255);
    }
}

TEST(PngJpegCodec, JpegRoundTripIsCloseAndKeepsOrientation) {
    PngJpegCodec codec;
    // Row 0 is the bottom one. The edge at y = 16 falls on a border of JPEG's 8x8 blocks, and the
    // probed rows 28 and 3 lie well away from it, so compression noise stays within the
    // thresholds.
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
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    // Eight bytes are exactly the PNG signature, so that input is recognised as a PNG and must
    // fail as Damaged, not as NotAPicture.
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
        // The limit is inclusive and applies to the longer side: 30 passes at 30 and fails at 29.
        EXPECT_EQ(codec.decode(bytes, 29).error, DecodeError::TooLarge);
        EXPECT_EQ(codec.decode(bytes, 30).error, DecodeError::None);
    }
}

TEST(PngJpegCodec, PicturesOfMorePixelsThanTheLimitAreRefusedWhateverTheirSides) {
    PngJpegCodec codec;
    const Picture wide(30, 5, PixelLayout::RGB24);
    for (auto bytes : {codec.encodePng(wide), codec.encodeJpeg(wide)}) {
        // 30 x 5 is 150 pixels. The side limit of 1000 is out of the way, so only the pixel count
        // can refuse.
        EXPECT_EQ(codec.decode(bytes, 1000, 149).error, DecodeError::TooLarge);
        EXPECT_EQ(codec.decode(bytes, 1000, 150).error, DecodeError::None);
    }
}
