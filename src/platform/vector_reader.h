#pragma once
// Vector files (SVG) read by the platform: a file in, its lines in
// millimetres and, when asked, the picture it draws.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture.h"
#include "vector/polyline.h"

namespace orvex {

enum class VectorFailure : std::uint8_t {
    none,
    damaged,       // not a readable drawing
    empty,         // draws nothing
    toolarge,      // its picture larger than a picture may be
    toomanylines,  // more segments than `maxsegments`
};

struct VectorReadOptions {
    // The size a file that names none of its own (no width and height in
    // units) is given: fitted into this box, keeping its proportions.
    double fitWidthMm = 100;
    double fitHeightMm = 100;
    double toleranceMm = 0.02;  // curves flattened within this
    std::size_t maxsegments = 1'000'000;
    // Also draw the file as a picture at this many millimetres a pixel
    // (fills and strokes, black on white); 0: lines only.
    double pictureMmPerPixel = 0;
    int maxPictureSide = 8192;
};

struct VectorReadResult {
    VectorFailure failure = VectorFailure::none;
    std::string detail;  // English, for a failure
    // Strokes' paths and filled shapes' edges, page coordinates.
    VectorLines lines;
    PicturePtr picture;  // RGBA32, when asked
    bool sized = false;  // the file gave its own size
    // Parts that were left out rather than fetched or run: images from
    // other files, scripts.
    bool droppedexternal = false;
    bool ok() const { return failure == VectorFailure::none; }
};

class VectorReader {
public:
    virtual ~VectorReader() = default;
    virtual VectorReadResult read(std::span<const std::uint8_t> bytes, const VectorReadOptions& options) = 0;
};

}  // namespace orvex
