#pragma once
// A picture file decoded straight into the grey levels the work area reads,
// one byte a pixel, row by row: no copy in the file's colours is ever whole.
#include <cstdint>
#include <vector>

#include "platform/picture_codec.h"

namespace orvex {

// Grey8, rows bottom first: each pixel's level as the converter reads an
// RGBA32 one (see-through pixels blended toward white), so the item made of
// it is the item the whole colour picture makes.
DecodeResult decodeGrey(PictureCodec& codec, const std::vector<std::uint8_t>& bytes, int maxSide,
                        std::int64_t maxPixels = std::int64_t(8192) * 8192);

}  // namespace orvex
