#pragma once
// Files a careless user or a broken camera hands over as pictures, and the
// refusal each one must get from every front end's decoder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture_codec.h"
#include "platform/posix/png_jpeg_codec.h"
#include "support/test_pictures.h"

namespace orvex::testing {

struct DamagedPicture {
    std::string what;
    std::string name;  // the file name it comes under
    std::vector<std::uint8_t> bytes;
    DecodeError error;
};

namespace damaged {

// PNG chunks are checked with the zlib CRC-32 (reflected, final inversion).
inline std::uint32_t pngCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void put32be(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// The PNG with its header's size replaced and the header's checksum made
// right again, so only the size lies.
inline std::vector<std::uint8_t> pngClaiming(std::vector<std::uint8_t> png, std::uint32_t w, std::uint32_t h) {
    // Signature (8), IHDR length (4), "IHDR" (4), width, height ...; CRC after 13 data bytes.
    put32be(&png[16], w);
    put32be(&png[20], h);
    put32be(&png[29], pngCrc(&png[12], 17));
    return png;
}

// The PNG with the checksum of its first data chunk broken.
inline std::vector<std::uint8_t> pngBadChecksum(std::vector<std::uint8_t> png) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        const std::uint32_t len = std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 |
                                  std::uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (png[at + 4] == 'I' && png[at + 5] == 'D' && png[at + 6] == 'A' && png[at + 7] == 'T') {
            png[at + 8 + len] ^= 0x01;
            return png;
        }
        at += 12 + len;
    }
    return png;
}

// The JPEG with its frame header claiming another size over the same scan.
inline std::vector<std::uint8_t> jpegClaiming(std::vector<std::uint8_t> jpg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            // Marker, length (2), precision (1), height (2), width (2).
            jpg[i + 5] = std::uint8_t(h >> 8);
            jpg[i + 6] = std::uint8_t(h);
            jpg[i + 7] = std::uint8_t(w >> 8);
            jpg[i + 8] = std::uint8_t(w);
            break;
        }
    return jpg;
}

}  // namespace damaged

inline std::vector<DamagedPicture> damagedPictures() {
    PngJpegCodec codec;
    const Picture src = gradient(40, 40, PixelLayout::RGB24);
    const auto png = codec.encodePng(src);
    const auto jpg = codec.encodeJpeg(src);
    const std::vector<std::uint8_t> text{'G', '1', ' ', 'X', '1', '0', '\n'};
    return {
        {"zero bytes", "empty.png", {}, DecodeError::Empty},
        {"text named .png", "notes.png", text, DecodeError::NotAPicture},
        {"gif named .png", "anim.png", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, DecodeError::NotAPicture},
        {"png signature only", "sig.png", cut(png, 8), DecodeError::Damaged},
        {"png cut in half", "half.png", cut(png, png.size() / 2), DecodeError::Damaged},
        {"png without its end", "noend.png", cut(png, png.size() - 12), DecodeError::Damaged},
        {"png scrambled", "spoilt.png", spoil(png), DecodeError::Damaged},
        {"png with a bad checksum", "crc.png", damaged::pngBadChecksum(png), DecodeError::Damaged},
        {"png header claiming 8000 x 8000", "liar.png", damaged::pngClaiming(png, 8000, 8000), DecodeError::Damaged},
        {"png of 20000 x 20000", "huge.png", damaged::pngClaiming(png, 20000, 20000), DecodeError::TooLarge},
        {"jpeg header only", "head.jpg", cut(jpg, 3), DecodeError::Damaged},
        {"jpeg cut in half", "half.jpg", cut(jpg, jpg.size() / 2), DecodeError::Damaged},
        {"jpeg without its end marker", "noend.jpg", cut(jpg, jpg.size() - 2), DecodeError::Damaged},
        {"jpeg header claiming 8000 x 8000", "liar.jpg", damaged::jpegClaiming(jpg, 8000, 8000), DecodeError::Damaged},
        {"jpeg of 20000 x 20000", "huge.jpg", damaged::jpegClaiming(jpg, 20000, 20000), DecodeError::TooLarge},
    };
}

// What orvex-cli says of a file its decoder refuses for this reason.
inline std::string cliRefusal(DecodeError e) {
    switch (e) {
        case DecodeError::Empty: return "is empty";
        case DecodeError::NotAPicture: return "is neither a PNG nor a JPEG picture";
        case DecodeError::Damaged: return "is a damaged picture";
        case DecodeError::TooLarge: return "is a picture larger than 8192 pixels a side";
        case DecodeError::None: break;
    }
    return "?";
}

}  // namespace orvex::testing
