#pragma once
// A new picture item made from a loaded picture.
#include <cstdint>
#include <optional>

#include "app/text.h"
#include "platform/picture.h"
#include "workspace/tp.h"

namespace orvex {

// Larger pictures are refused when loaded.
inline constexpr int kMaxPictureSide = 8192;
// No picture pass makes a picture of more pixels than this.
inline constexpr std::int64_t kMaxPictureArea = std::int64_t(kMaxPictureSide) * kMaxPictureSide;
// The gallery scales its pictures down, so a long side is no reason to
// refuse one; only its area is.
inline constexpr int kMaxGalleryPictureSide = 65535;

struct ItemResult {
    std::optional<tp> item;  // nothing when refused (see notice)
    std::optional<Text> notice;
};

// Converts and trims bit, then gives the item its source, shown as it is,
// and its counts. dis: bit is consumed; otherwise it is left unchanged.
ItemResult makeItem(PicturePtr& bit, bool dis);

// A new item larger than the machine's range is shrunk to fit it: the
// single-precision scale for both axes, or nothing when it fits.
std::optional<double> fitScale(int width, int height, double pointmm, double maxhcxmm, double maxhcymm);

// The automatic tone choices for new pictures, by dropdown index.
int autoContrast(int index);  // 0, 25, 50, 75, 100
int autoWhite(int index);     // 0, 50, 100, 150, 200

}  // namespace orvex
