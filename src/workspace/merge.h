#pragma once
// All picture items of the work area drawn into one picture.
#include <span>

#include "platform/picture.h"
#include "workspace/tp.h"

namespace orvex {

struct MergeResult {
    PicturePtr picture;  // null: fewer than two pictures, or too large
    // Box of the pictures on the work area, inclusive, points.
    int minx = 0;
    int miny = 0;
    int maxx = 0;
    int maxy = 0;
    bool tooLarge = false;  // the box is wider or taller than maxSide
};

// Each picture item's displayed picture at its place (G-code items are left
// out); where pictures overlap the darkest level wins, whatever their order.
// Blank where no picture is.
MergeResult hebing(std::span<const tp* const> items, int maxSide);

}  // namespace orvex
