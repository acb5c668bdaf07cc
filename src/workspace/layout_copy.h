#pragma once
// Copies of a picture in the other layout of the work area. Each returns
// null when the source is not of the layout it reads.
#include "platform/picture.h"

namespace orvex {

// RGBA32 -> RGBA32 grey: A != 0 gives (R, R, R, 255), otherwise blank.
PicturePtr copynewtexture32to32(const Picture& srctex);
// RGBA32 -> RGBA32 keeping colours (G-code drawings): A != 0 gives (R, G, B, 255).
PicturePtr copynewtexture32to32gc(const Picture& srctex);
// RGBA32 -> RGB24: A != 0 gives (R, R, R), otherwise white.
PicturePtr copynewtexture32to24(const Picture& srctex);
// RGB24 -> RGBA32 grey: R != 255 gives (R, R, R, 255), otherwise blank.
PicturePtr copynewtexture24to32(const Picture& srctex);

}  // namespace orvex
