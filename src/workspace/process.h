#pragma once
// Re-deriving a picture item's displayed picture from its unchanged source:
// geometry first, then tone.
#include <cstdint>
#include <optional>

#include "app/text.h"
#include "platform/picture.h"
#include "workspace/tp.h"

namespace orvex {

// A resampled side longer than this (3.2 m of work area), or a picture of
// more pixels than any loaded one may have, is refused rather than allocated.
inline constexpr int kMaxZoomedSide = 32768;
inline constexpr double kMaxZoomedArea = 8192.0 * 8192.0;

struct ProcessResult {
    PicturePtr xstexture;        // null: the item keeps its displayed picture
    std::int32_t nowpoints = 0;  // the item's new counts
    std::int32_t nowpoints255 = 0;
    std::optional<Text> notice;
    // The picture would be too large: the item is to be left as it was.
    bool refused = false;
};

// The item is read, never changed. toneBackground is lddbdbaicheckbox.
// G-code items and items without a source give no picture.
ProcessResult imgchuli(const tp& item, bool toneBackground);

struct ItemPosition {
    int x = 0;
    int y = 0;
    bool operator==(const ItemPosition&) const = default;
};

// Absolute coordinates: the position that keeps a resized item centred
// where it was, when it still fits the machine's range (in points);
// nothing when it would not fit.
std::optional<ItemPosition> keepCentred(ItemPosition at, int oldWidth, int oldHeight, int newWidth, int newHeight,
                                        double rangeXPoints, double rangeYPoints);

}  // namespace orvex
