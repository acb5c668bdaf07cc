#pragma once
// The item's rotation and zoom settings as changed by the editing commands.
// Each function returns the new settings, or nothing when the command leaves
// the item unchanged.
#include <cstdint>
#include <optional>
#include <string>

#include "app/text.h"
#include "workspace/tp.h"

namespace orvex {

// The next quarter turn clockwise: 0, 90, 180, 270, then 0 again.
std::int16_t nextRotation(std::int16_t rotate);

struct ZoomFactors {
    double zoomx = 1;
    double zoomy = 1;
    bool operator==(const ZoomFactors&) const = default;
};

// The zoom buttons' step, the single-precision 0.1 widened.
inline constexpr double kZoomStep = double(0.1f);

// lx 2: larger, 1: back to 1, anything else: smaller (not below one step).
std::optional<ZoomFactors> zoomStep(ZoomFactors z, int lx);

// The hint that an enlarged picture looks blurred unless its contrast is raised.
std::optional<Text> tszoom(double zoomx, double zoomy, int dbd);

// The machine's range and the aspect lock (zoomblcheckbox).
struct SizeLimits {
    double pointmm = 0.1;
    double maxhcxmm = 102;
    double maxhcymm = 102;
    bool lock = false;
};

// The user finished typing the width (needzoomxory) or the height, in
// millimetres. Picture items are sized by their displayed picture, G-code
// items by their drawing's extent.
std::optional<ZoomFactors> endzxzoom(const tp& item, const SizeLimits& limits, bool needzoomxory,
                                     const std::string& widthText, const std::string& heightText);

// Width (or height) one millimetre larger or smaller than the shown text.
std::optional<ZoomFactors> zxzoomx1mm(const tp& item, const SizeLimits& limits, bool add, const std::string& widthText);
std::optional<ZoomFactors> zxzoomy1mm(const tp& item, const SizeLimits& limits, bool add,
                                      const std::string& heightText);

}  // namespace orvex
