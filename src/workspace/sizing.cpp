/*
 * Works out new scale factors for an item from typed sizes, one-millimetre steps and the zoom
 * buttons, without changing the item itself. The size functions parse the text, then isgc decides
 * between pictureTo and gcodeTo. A picture is scaled relative to its displayed size and held
 * within the machine's range, while a drawing is sized in points with no range applied here.
 * Nothing is remembered between calls, so an empty result leaves the caller with the factors it
 * already has.
 */
#include "workspace/sizing.h"

#include <algorithm>
#include <cmath>

#include "job/lenient_number.h"

namespace orvex {
namespace {

bool quarterTurned(int rotate) { return rotate == 90 || rotate == 270; }

// One axis of a picture item brought to `wanted` millimetres. The other
// axis follows under the lock, limited to 1 mm .. its range.
ZoomFactors resizeAxis(const tp& item, bool width, double wanted, double current, double other, double maxOther,
                       bool lock) {
    ZoomFactors z{item.zoomx, item.zoomy};
    double& self = width ? z.zoomx : z.zoomy;
    double& partner = width ? z.zoomy : z.zoomx;
    const double ratio = wanted / current;
    // A freely turned item's box has no axis of its own to stretch: it keeps
    // its proportions.
    if (lock || item.angle != 0) {
        // When the other axis hits a limit, it decides for both. From equal factors, a 50 x 80 mm
        // picture widened to 100 mm with a range of 102 would need 160 mm of height, so both
        // factors grow by 102 / 80 and the width ends at 63.75 mm.
        const double follows = ratio * other;
        if (follows < 1) {
            partner *= std::min(1.0, maxOther) / other;
            self = partner;
        } else if (follows > maxOther) {
            partner *= maxOther / other;
            self = partner;
        } else {
            self *= ratio;
            partner = self;
        }
    } else if (quarterTurned(item.rotate)) {
        // ZoomFactors factors belong to the source's own axes.
        partner *= ratio;
    } else {
        self *= ratio;
    }
    return z;
}

std::optional<ZoomFactors> pictureTo(const tp& item, const SizeLimits& lim, bool width, double wanted,
                                     bool positiveOnly) {
    if (!item.xstexture) return std::nullopt;
    const double w = lim.pointmm * item.xstexture->width();
    const double h = lim.pointmm * item.xstexture->height();
    const double current = width ? w : h;
    const double other = width ? h : w;
    if (current <= 0) return std::nullopt;
    // A typed negative size passes this test and is clamped to 1 mm below, whereas a step down
    // that reaches zero or less is refused.
    if (positiveOnly ? wanted <= 0 : wanted == 0) return std::nullopt;
    // Tested before the clamp, so entering the current size again changes nothing even when the
    // picture is beyond the range.
    if (std::fabs(wanted - current) < 0.000001) return std::nullopt;
    const double maxSelf = width ? lim.maxhcxmm : lim.maxhcymm;
    const double maxOther = width ? lim.maxhcymm : lim.maxhcxmm;
    // std::clamp needs a low bound no greater than the high one, hence the inner max for a range
    // under 1 mm.
    wanted = std::clamp(wanted, 1.0, std::max(1.0, maxSelf));
    return resizeAxis(item, width, wanted, current, other, maxOther, lim.lock);
}

std::optional<ZoomFactors> gcodeTo(const tp& item, const SizeLimits& lim, bool width, double mm) {
    if (mm <= 0 || lim.pointmm <= 0) return std::nullopt;
    const double points = mm / lim.pointmm;
    if (item.angle != 0) {
        // The turned drawing's box grows with its scale; the shown size is
        // the box, one point less than the picture drawing it.
        const int shown = (width ? item.width() : item.height()) - 1;
        if (shown <= 0) return std::nullopt;
        // The box depends on both extents, so the present factors are multiplied by one ratio
        // instead of being computed afresh from an extent.
        const double ratio = points / shown;
        return ZoomFactors{item.zoomx * ratio, item.zoomy * ratio};
    }
    // With a quarter turn the shown width is the drawing's height.
    const bool alongX = width != quarterTurned(item.rotate);
    const int extent = alongX ? item.owidth : item.oheight;
    // A drawing without extent on that axis cannot be scaled to a size.
    if (extent <= 0) return std::nullopt;
    ZoomFactors z{item.zoomx, item.zoomy};
    double& self = alongX ? z.zoomx : z.zoomy;
    double& partner = alongX ? z.zoomy : z.zoomx;
    // Absolute, so earlier zooming does not build up: 50 mm at 0.1 mm per point is 500 points, and
    // an extent of 250 gives a factor of 2.
    self = points / extent;
    // Circular arcs stay circular only if both axes scale alike, so a drawing with arcs behaves as
    // if locked.
    if (lim.lock || item.haveg23) partner = self;
    return z;
}

std::optional<ZoomFactors> oneMillimetre(const tp& item, const SizeLimits& lim, bool width, bool add,
                                         const std::string& text) {
    if (text.empty()) return std::nullopt;
    // A shown 1 less one gives 0, which both paths refuse; 1.5 gives 0.5, which a picture raises
    // to 1 mm and a drawing takes as it is.
    const double wanted = parseDecimal(text) + (add ? 1.0 : -1.0);
    if (item.isgc) return gcodeTo(item, lim, width, wanted);
    return pictureTo(item, lim, width, wanted, true);
}

}  // namespace

// The integer division first drops to the quarter turn below, so 100 gives 180.
std::int16_t nextRotation(std::int16_t rotate) { return std::int16_t((rotate / 90 * 90 + 90) % 360); }

std::optional<ZoomFactors> zoomStep(ZoomFactors z, int lx) {
    if (lx == 2) return ZoomFactors{z.zoomx + kZoomStep, z.zoomy + kZoomStep};
    if (lx == 1) return ZoomFactors{1, 1};
    // Refusing at exactly one step as well keeps both factors above zero; one small axis blocks
    // the step for both.
    if (z.zoomx <= kZoomStep || z.zoomy <= kZoomStep) return std::nullopt;
    return ZoomFactors{z.zoomx - kZoomStep, z.zoomy - kZoomStep};
}

std::optional<Text> tszoom(double zoomx, double zoomy, int dbd) {
    if ((zoomx > 1 || zoomy > 1) && dbd < 50) {
        return Text{"图片放大后会模糊，可以调高对比度会变清晰点",
                    "The picture will become blurry when it is enlarged. Adjusting the contrast to a higher "
                    "level can make it look clearer"};
    }
    return std::nullopt;
}

std::optional<ZoomFactors> endzxzoom(const tp& item, const SizeLimits& limits, bool needzoomxory,
                                     const std::string& widthText, const std::string& heightText) {
    if (widthText.empty() || heightText.empty()) return std::nullopt;
    const double typed = parseDecimal(needzoomxory ? widthText : heightText);
    if (item.isgc) return gcodeTo(item, limits, needzoomxory, typed);
    return pictureTo(item, limits, needzoomxory, typed, false);
}

std::optional<ZoomFactors> zxzoomx1mm(const tp& item, const SizeLimits& limits, bool add,
                                      const std::string& widthText) {
    return oneMillimetre(item, limits, true, add, widthText);
}

std::optional<ZoomFactors> zxzoomy1mm(const tp& item, const SizeLimits& limits, bool add,
                                      const std::string& heightText) {
    return oneMillimetre(item, limits, false, add, heightText);
}

}  // namespace orvex
