#pragma once
// An item's tone settings applied to a 4-byte grey picture, then trimmed.
#include <cstdint>

#include "platform/picture.h"

namespace orvex {

struct ToneSettings {
    std::uint8_t white = 0;  // white removal
    std::int16_t ld = 0;     // brightness
    std::int16_t dbd = 0;    // contrast
    bool invert = false;
    // lddbdbaicheckbox: brightness and contrast also tone the blank background.
    bool toneBackground = false;
};

// Levels above the cut-off are blank.
int toneCutoff(std::uint8_t white);

// What one input pixel becomes: kept with a level, or blank.
struct ToneOutcome {
    bool kept = false;
    std::uint8_t level = 0;
    bool operator==(const ToneOutcome&) const = default;
};

// The outcome for an input pixel of level v that is engraved (A != 0) or
// blank, computed exactly as the pass does.
ToneOutcome toneOutcome(const ToneSettings& tone, int v, bool engraved);

struct ToneResult {
    PicturePtr picture;             // null when the input was null, empty or not RGBA32
    std::int32_t nowpoints = 0;     // pixels kept
    std::int64_t nowpoints255 = 0;  // sum of their levels; the item keeps it divided by 255
};

// Input: a 4-byte grey picture (level in R, A = 0 blank). The result holds
// the kept pixels' bounding box, with a one-pixel blank border when addk; if
// nothing is kept it is the input's size (plus the border), all blank.
// dis: srctex is consumed (reset); otherwise it is left unchanged.
ToneResult caijianq(PicturePtr& srctex, const ToneSettings& tone, bool dis, bool addk);

}  // namespace orvex
