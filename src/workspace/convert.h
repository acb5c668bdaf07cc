#pragma once
// Turns a newly loaded picture into a trimmed 4-byte grey picture.
#include <cstdint>
#include <optional>

#include "app/text.h"
#include "platform/picture.h"

namespace orvex {

struct ConvertResult {
    PicturePtr picture;              // null when refused (see notice)
    std::int32_t yuanpoints = 0;     // pixels to be engraved
    std::int64_t yuanpoints255 = 0;  // sum of their levels; the item keeps it divided by 255
    std::optional<Text> notice;
};

// Accepts RGBA32, ARGB32, RGB24 and Grey8. The result has a one-pixel blank
// border around the bounding box of the engraved pixels. dis: srctex is
// consumed (reset) once used; otherwise it is left exactly as it was.
ConvertResult caijian(PicturePtr& srctex, bool dis);

}  // namespace orvex
