#pragma once
// Bilinear resampling of a 3-byte picture into a 4-byte grey picture.
#include <cstdint>

#include "platform/picture.h"

namespace orvex {

struct ZoomResult {
    PicturePtr picture;             // null: size not positive, unchanged, or source not RGB24
    std::int32_t nowpoints = 0;     // result pixels to be engraved
    std::int64_t nowpoints255 = 0;  // sum of their levels
};

// Result pixel (k, i) samples the source's red at the normalised position
// (k / (neww - 1), i / (newh - 1)), edges clamped; a level above 243 is blank.
// Blank source pixels must be white (the 3-byte copies make them so).
ZoomResult zoom24_32(const Picture& srctex, int neww, int newh);

}  // namespace orvex
