// The Qt picture codec answers as the libpng/libjpeg one does.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/posix/png_jpeg_codec.h"
#include "platform/qt_picture_codec.h"
#include "support/test_pictures.h"

using namespace orvex;
using orvex::testing::cut;
using orvex::testing::gradient;
using orvex::testing::spoil;

// Both codecs read the same bytes, and RGB and grey files also come out as RGBA. The width of 37
// gives RGB rows of 111 bytes, not a multiple of four, so a mistake with the padding of QImage
// rows would shift the pixels.
TEST(QtPictureCodec, DecodesPngsPixelForPixelAsTheLibpngCodecDoes) {
    QtPictureCodec qt;
    PngJpegCodec reference;
    for (PixelLayout layout : {PixelLayout::RGBA32, PixelLayout::RGB24, PixelLayout::Grey8}) {
        const Picture src = gradient(37, 21, layout);
        const auto png = reference.encodePng(src);
        const DecodeResult want = reference.decode(png);
        const DecodeResult got = qt.decode(png);
        ASSERT_EQ(got.error, DecodeError::None) << layoutName(layout) << ": " << got.detail;
        ASSERT_EQ(got.picture->width(), 37);
        ASSERT_EQ(got.picture->height(), 21);
        ASSERT_EQ(got.picture->layout(), PixelLayout::RGBA32);
        // The whole buffer is compared in one go, which makes sense because size and layout were
        // checked first.
        EXPECT_EQ(std::memcmp(got.picture->data(), want.picture->data(), want.picture->byteSize()), 0)
            << layoutName(layout);
    }
}

TEST(QtPictureCodec, WritesPngsTheOtherCodecReadsBackUnchanged) {
    QtPictureCodec qt;
    PngJpegCodec reference;
    const Picture src = gradient(19, 11, PixelLayout::RGBA32);
    const auto png = qt.encodePng(src);
    // An empty result is how the encoder reports a refusal, as the last two checks of this test
    // show.
    ASSERT_FALSE(png.empty());
    const DecodeResult back = reference.decode(png);
    ASSERT_EQ(back.error, DecodeError::None) << back.detail;
    EXPECT_EQ(std::memcmp(back.picture->data(), src.data(), src.byteSize()), 0);
    EXPECT_TRUE(qt.encodePng(Picture(4, 4, PixelLayout::ARGB32)).empty()) << "layouts a PNG cannot hold are refused";
    EXPECT_TRUE(qt.encodePng(Picture()).empty());
}

TEST(QtPictureCodec, JpegsKeepTheirOrientation) {
    QtPictureCodec qt;
    PngJpegCodec reference;
    Picture src(64, 32, PixelLayout::RGB24);
    // Top half white, bottom half black as shown (rows are stored bottom first).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) std::memset(src.pixel(x, y), y >= 16 ? 255 : 0, 3);
    const DecodeResult r = qt.decode(reference.encodeJpeg(src));
    ASSERT_EQ(r.error, DecodeError::None) << r.detail;
    // JPEG is lossy, so the limits leave room around 255 and 0, and the sampled rows lie well away
    // from the edge at row 16. Stored row 28 is the fourth from the top, in the white half; a
    // flipped decode would swap the two results.
    EXPECT_GT(r.picture->pixel(10, 28)[0], 240);
    EXPECT_LT(r.picture->pixel(10, 3)[0], 15);
    // A JPEG has no alpha, so the decoder must fill in an opaque one.
    EXPECT_EQ(r.picture->pixel(10, 3)[3], 255);
}

TEST(QtPictureCodec, BadFilesAreRefusedWithTheSameReasonsAsTheOtherCodec) {
    QtPictureCodec qt;
    PngJpegCodec reference;
    const Picture src = gradient(40, 40, PixelLayout::RGB24);
    const auto png = reference.encodePng(src);
    const auto jpg = reference.encodeJpeg(src);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DecodeError error;
    };
    // The cuts follow the formats: 8 bytes are the PNG signature, the last 12 are the closing IEND
    // chunk (length, type and checksum of 4 bytes each, no data), and the last 2 of a JPEG are its
    // end marker. Even a file that lacks just its end counts as damaged.
    const Case cases[] = {
        {"empty", {}, DecodeError::Empty},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, DecodeError::NotAPicture},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, DecodeError::NotAPicture},
        {"png signature only", cut(png, 8), DecodeError::Damaged},
        {"png cut in half", cut(png, png.size() / 2), DecodeError::Damaged},
        {"png without its end", cut(png, png.size() - 12), DecodeError::Damaged},
        {"png corrupted", spoil(png), DecodeError::Damaged},
        {"jpeg header only", cut(jpg, 3), DecodeError::Damaged},
        {"jpeg cut in half", cut(jpg, jpg.size() / 2), DecodeError::Damaged},
        {"jpeg without its end marker", cut(jpg, jpg.size() - 2), DecodeError::Damaged},
    };
    for (const auto& c : cases) {
        const DecodeResult r = qt.decode(c.bytes);
        EXPECT_EQ(r.error, c.error) << c.what;
        EXPECT_EQ(r.picture, nullptr) << c.what;
        // The table is run against the reference too, so a wrong expectation is not blamed on the
        // Qt codec.
        EXPECT_EQ(reference.decode(c.bytes).error, c.error) << "the reference disagrees on " << c.what;
    }
}

TEST(QtPictureCodec, PicturesOverTheSizeLimitAreRefusedBeforeDecoding) {
    QtPictureCodec qt;
    PngJpegCodec reference;
    const Picture wide(30, 5, PixelLayout::RGB24);
    const Picture tall(5, 30, PixelLayout::RGB24);
    for (const Picture* p : {&wide, &tall})
        for (const auto& bytes : {reference.encodePng(*p), reference.encodeJpeg(*p)}) {
            // The limit applies to the longer side, whichever it is, and is inclusive: 30 is
            // refused at 29 and accepted at 30.
            EXPECT_EQ(qt.decode(bytes, 29).error, DecodeError::TooLarge);
            EXPECT_EQ(qt.decode(bytes, 30).error, DecodeError::None);
        }
}

TEST(QtPictureCodec, ChunkCheckFindsEveryDamageTheReaderWouldShowAsAPicture) {
    PngJpegCodec reference;
    const auto png = reference.encodePng(gradient(16, 16, PixelLayout::RGBA32));
    // The untouched file must pass first, otherwise the refusals below would prove nothing.
    EXPECT_TRUE(pngChunksIntact(png));
    // Any one byte changed after the signature breaks a chunk's checksum or its framing.
    for (std::size_t i = 8; i < png.size(); i += 7) {
        auto bad = png;
        // Flipping one bit guarantees that the byte really changes. Every seventh byte is tried,
        // which touches different parts of the chunks.
        bad[i] ^= 0x01;
        EXPECT_FALSE(pngChunksIntact(bad)) << "byte " << i;
    }
    // A length that points past the end is caught, not followed.
    auto huge = png;
    // Byte 8 is the highest byte of the first chunk's length. The header's 13 becomes 0x7F00000D,
    // over two thousand million bytes, far past the end of the file.
    huge[8] = 0x7F;
    EXPECT_FALSE(pngChunksIntact(huge));
}
