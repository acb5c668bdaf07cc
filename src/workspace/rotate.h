#pragma once
// Quarter turns and mirrors of a grey picture.
#include "platform/picture.h"

namespace orvex {

// The source turned clockwise by rotate degrees as shown (rows bottom first),
// then mirrored left-right (flipx) and top-bottom (flipy) in the result's own
// axes. rotate is 0, 90, 180, 270 or 360; any other value, or a source of
// another layout, gives null. Each result pixel takes the source's R into R,
// G and B.
PicturePtr rotate32to32(const Picture& srctex, bool flipx, bool flipy, int rotate);  // RGBA32, A kept
PicturePtr rotate24to24(const Picture& srctex, bool flipx, bool flipy, int rotate);  // RGB24

}  // namespace orvex
