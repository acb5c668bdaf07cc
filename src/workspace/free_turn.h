#pragma once
// Turning a grey picture by any angle, and an item's turn split into its
// quarter turns and the rest.
#include <cstdint>

#include "platform/picture.h"

namespace orvex {

// The size of a w x h picture turned by `degrees`: the box around it, in
// whole pixels (a turn that only leaves rounding noise does not add a pixel).
struct TurnedSize {
    int width = 0;
    int height = 0;
    bool operator==(const TurnedSize&) const = default;
};
TurnedSize turnedSize(int w, int h, double degrees);

struct FreeTurnResult {
    PicturePtr picture;             // null: source not RGBA32, empty, or angle 0
    std::int32_t nowpoints = 0;     // result pixels to be engraved
    std::int64_t nowpoints255 = 0;  // sum of their levels
};

// A 4-byte grey picture turned clockwise as shown by `degrees` about its
// centre into the box around it. Each result pixel takes the four source
// pixels around the point it came from, weighted bilinearly, blank or
// outside ones counting as white; a level above 243 is blank. The source is
// only read, so turning again from it loses nothing.
FreeTurnResult turnFree(const Picture& src, double degrees);

// A total turn in degrees (any value) as the item keeps it: the quarter turn
// (0, 90, 180, 270) and the rest, 0 <= rest < 90, both clockwise. The total
// is first brought to 0 <= total < 360 and rounded to a tenth of a degree.
struct TurnParts {
    std::int16_t quarter = 0;
    double rest = 0;
    bool operator==(const TurnParts&) const = default;
};
TurnParts splitTurn(double degrees);

}  // namespace orvex
