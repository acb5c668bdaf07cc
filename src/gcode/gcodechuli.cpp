/*
 * Rebuilds a G-code item from its motion records, not from its previous points, so rounding does
 * not build up over repeated edits. The records are rasterised into the item's lists, oriented,
 * shifted to the origin and checked against the limits before the picture is replaced, so a failed
 * return leaves the old picture in place.
 */
#include "gcode/gcodechuli.h"

#include <algorithm>

#include "gcode/gcode_orient.h"
#include "gcode/gcode_picture.h"
#include "gcode/gcode_raster.h"
#include "gcode/gcode_turn.h"

namespace orvex {

GcodeFailure gcodechuli(tp& item, const GcodeMachine& machine, const GcodeLimits& limits) {
    if (!item.isgc) return GcodeFailure::none;
    bool drawn = false;
    if (item.angle != 0) {
        // The free turn comes after the quarter turn and mirrors as shown; a
        // single mirror reverses its sense when it is applied before them.
        const double sense = item.flipx != item.flipy ? -1.0 : 1.0;
        // turngcode already applies the zoom, so the raster below runs at scale 1; zooming there
        // too would scale twice.
        const std::vector<gdata> turned = turngcode(item.gd, item.zoomx, item.zoomy, sense * item.angle);
        drawn = rastergcode(turned, 1.0f, 1.0f, machine.pointmm, limits, item.x, item.y, item.lx);
    } else {
        drawn = rastergcode(item.gd, float(item.zoomx), float(item.zoomy), machine.pointmm, limits, item.x, item.y,
                            item.lx);
    }
    if (!drawn) return GcodeFailure::overflow;
    if (item.lx.empty()) return GcodeFailure::nopoints;
    orientgcode(item.x, item.y, item.rotate, item.flipx, item.flipy);
    const GcodeExtent ext = normalisegcode(item.x, item.y);
    if (ext.width > limits.maxside || ext.height > limits.maxside || ext.width * ext.height > limits.maxpixels) {
        item.x.clear();
        item.y.clear();
        item.lx.clear();
        return GcodeFailure::overflow;
    }

    const int oldwidth = item.width();
    const int oldheight = item.height();
    const int width = int(ext.width);
    const int height = int(ext.height);
    item.xstexture = drawgcode(item.x, item.y, width, height);

    if (machine.jdzb) {
        // Half the growth goes to each side: posx 50 with width 100 becoming 140 gives 30, so the
        // centre stays at 100. The position changes only if both axes fit.
        const int left = std::max(0, item.posx - (width - oldwidth) / 2);
        if (machine.maxhcxmm / machine.pointmm > float(left + width)) {
            const int top = std::max(0, item.posy - (height - oldheight) / 2);
            if (machine.maxhcymm / machine.pointmm > float(top + height)) {
                item.posx = left;
                item.posy = top;
            }
        }
    }
    item.nowpoints = std::int32_t(item.lx.size());
    return GcodeFailure::none;
}

}  // namespace orvex
