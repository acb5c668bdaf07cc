#pragma once
// A picture made smaller to fit a size, as the gallery hands pictures over.
#include "platform/picture.h"

namespace orvex {

// The 4-byte picture scaled down, keeping its proportions, so that neither
// side exceeds maxSide; each result pixel is the mean of the source pixels
// it covers, colours weighted by their opacity so that see-through pixels do
// not darken the edges. Null when it fits already, maxSide is not positive
// or the source is not RGBA32.
PicturePtr shrinkToFit(const Picture& src, int maxSide);

}  // namespace orvex
