#pragma once
// A black and white picture traced into smooth outlines (potrace), flattened
// into polylines.
#include <optional>
#include <vector>

#include "platform/picture.h"
#include "vector/polyline.h"

namespace orvex {

struct TraceOptions {
    int threshold = 128;   // an engraved pixel darker than this is black
    int speck = 2;         // patches of this many pixels or fewer are dropped
    double smoothing = 1;  // corner smoothing: 0 keeps every corner, 1.334 rounds all
};

// A 4-byte grey picture of the work area (level in R, A = 0 blank) traced
// at `mmPerPixel`; page coordinates from the picture's top-left corner.
// Nothing when the tracer fails (out of memory, or outlines of more than a
// million segments); no lines when the
// picture holds no black.
std::optional<VectorLines> tracepicture(const Picture& picture, const TraceOptions& options, double mmPerPixel);

}  // namespace orvex
