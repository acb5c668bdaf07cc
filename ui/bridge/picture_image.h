#pragma once
// Core pictures as Qt images and back. Core pictures keep the bottom row
// first; Qt images keep the top row first. A blank pixel (A = 0) of a
// four-channel picture carries no colour and shows transparent.
#include <QImage>

#include "platform/picture.h"

namespace orvex {

// A null image for an empty picture or a layout Qt cannot show.
QImage toQImage(const Picture& picture);

// An RGBA32 picture of any image; null for a null image.
PicturePtr fromQImage(const QImage& image);

}  // namespace orvex
