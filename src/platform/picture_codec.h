#pragma once
// Decoding pictures from file bytes, and writing PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace orvex {

enum class DecodeError {
    None,
    Empty,        // no bytes
    NotAPicture,  // neither PNG nor JPEG
    Damaged,      // truncated or corrupted
    TooLarge,     // wider or taller than the limit, or more pixels
};

struct DecodeResult {
    PicturePtr picture;  // RGBA32, rows bottom first; null on error
    DecodeError error = DecodeError::None;
    std::string detail;  // what the decoder said, for logs
};

// Takes a decoded picture a row at a time, so that no whole copy in the
// decoder's layout need exist. begin() may throw std::bad_alloc.
class PictureRowSink {
public:
    virtual ~PictureRowSink() = default;
    virtual void begin(int width, int height) = 0;
    // Row y counted from the top as stored in files, RGBA32, width * 4 bytes.
    virtual void row(int y, const std::uint8_t* rgba) = 0;
};

class PictureCodec {
public:
    virtual ~PictureCodec() = default;
    // Pictures wider or taller than maxSide, or of more than maxPixels
    // pixels, are refused before decoding.
    virtual DecodeResult decode(const std::vector<std::uint8_t>& bytes, int maxSide = 8192,
                                std::int64_t maxPixels = std::int64_t(8192) * 8192) = 0;
    // The same picture handed to `sink` row by row, top row first; the
    // result's picture stays null. On an error the sink may have seen some rows.
    virtual DecodeResult decodeRows(const std::vector<std::uint8_t>& bytes, PictureRowSink& sink, int maxSide = 8192,
                                    std::int64_t maxPixels = std::int64_t(8192) * 8192) = 0;
    // A PNG file of the picture (RGBA32, RGB24 or Grey8); empty on failure.
    virtual std::vector<std::uint8_t> encodePng(const Picture& picture) = 0;
    // The same, traded for speed (the kept work area is written every
    // second): a file some tenths larger in a fraction of the time.
    virtual std::vector<std::uint8_t> encodePngQuickly(const Picture& picture) { return encodePng(picture); }
};

}  // namespace orvex
