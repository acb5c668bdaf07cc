#pragma once
// Bilinear resampling of a 3-byte picture into a 4-byte grey picture.
#include <cstdint>

#include "platform/picture.h"

namespace orvex {

struct ZoomResult {
    PicturePtr picture;             // null: size not positive, unchanged, or source of another layout
    std::int32_t nowpoints = 0;     // result pixels to be engraved
    std::int64_t nowpoints255 = 0;  // sum of their levels
};

// Result pixel (k, i) samples the source's red at the normalised position
// (k / (neww - 1), i / (newh - 1)), edges clamped; a level above 243 is blank.
// Blank source pixels must be white (the 3-byte copies make them so).
ZoomResult zoom24_32(const Picture& srctex, int neww, int newh);
// The same of a 4-byte grey picture read as its 3-byte copy would be (blank
// as white), so that no copy need be made to resample it.
ZoomResult zoom32_32(const Picture& srctex, int neww, int newh);
// The same of a turned 4-byte picture, its rows turned as they are read.
class TurnedRows;
ZoomResult zoomTurned32_32(const TurnedRows& turned, int neww, int newh);

}  // namespace orvex
