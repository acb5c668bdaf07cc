#pragma once
// Cutting a rectangle out of a picture, as the cropper's answer.
#include <optional>

#include "platform/picture.h"

namespace orvex {

// Pixels, from the top-left corner as shown, y downward.
struct CropRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CropRect&) const = default;
};

// The part of r that lies on a width x height picture; nothing when no
// pixel remains.
std::optional<CropRect> clampCrop(const CropRect& r, int width, int height);

// The pixels inside r (limited to the picture) in the source's layout; null
// when nothing remains.
PicturePtr cropPicture(const Picture& src, const CropRect& r);

}  // namespace orvex
