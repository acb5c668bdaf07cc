/*
 * Turns G-code text or ready-made motion records into a new work-area item. The text path only
 * parses, then hands its records to the record path, which rasterises at scale 1, refuses empty or
 * oversized drawings and draws once, either directly or through gcodechuli after setting a smaller
 * zoom. The item is owned locally until the end, so a failure drops it and returns none.
 */
#include "gcode/loadgcode.h"

#include <algorithm>

#include "gcode/gcode_picture.h"
#include "gcode/gcode_raster.h"
#include "gcode/gcode_reader.h"
#include "gcode/gcodechuli.h"

namespace orvex {

namespace {

GcodeLoadResult failed(GcodeFailure failure, int line = 0) {
    GcodeLoadResult r;
    r.failure = failure;
    r.line = line;
    return r;
}

}  // namespace

GcodeLoadResult loadgcodeitem(std::string_view gstring, const GcodeMachine& machine, const GcodeLimits& limits) {
    GcodeReadResult read = readgcode(gstring);
    if (!read.ok()) return failed(read.failure, read.line);
    return loadgcoderecords(std::move(read.gd), machine, limits);
}

GcodeLoadResult loadgcoderecords(std::vector<gdata> gd, const GcodeMachine& machine, const GcodeLimits& limits) {
    auto item = std::make_unique<tp>(true);
    item->gd = std::move(gd);
    if (!rastergcode(item->gd, 1.0f, 1.0f, machine.pointmm, limits, item->x, item->y, item->lx))
        return failed(GcodeFailure::overflow);
    if (item->lx.empty()) return failed(GcodeFailure::nopoints);
    item->haveg23 = std::any_of(item->gd.begin(), item->gd.end(), [](const gdata& g) { return g.lx == 2 || g.lx == 3; });

    const GcodeExtent ext = normalisegcode(item->x, item->y);
    if (ext.width > limits.maxside || ext.height > limits.maxside) return failed(GcodeFailure::overflow);
    const int width = int(ext.width);
    const int height = int(ext.height);
    // A fitting rebuild overwrites nowpoints, while yuanpoints, owidth and oheight keep their
    // scale-1 values.
    item->yuanpoints = item->nowpoints = std::int32_t(item->lx.size());
    item->owidth = width - 1;
    item->oheight = height - 1;

    const float maxmmx = machine.pointmm * float(width);
    const float maxmmy = machine.pointmm * float(height);
    if (maxmmx > machine.maxhcxmm + 0.5f || maxmmy > machine.maxhcymm + 0.5f) {
        // The longer side sets the scale: 300 mm against a 100 mm range gives 100 / 1.5 / 300,
        // about 0.222, so that side ends near 67 mm.
        const float scale =
            maxmmx > maxmmy + 0.5f ? machine.maxhcxmm / 1.5f / maxmmx : machine.maxhcymm / 1.5f / maxmmy;
        item->zoomx = item->zoomy = scale;
        // The scale-1 picture would be replaced at once, so only the fitted
        // one is drawn: a drawing of 30000 x 30000 points never allocates.
        const GcodeFailure f = gcodechuli(*item, machine, limits);
        if (f != GcodeFailure::none) return failed(f);
    } else {
        item->xstexture = drawgcode(item->x, item->y, width, height);
    }

    if (machine.jdzb) {
        // Placed after any fitting rebuild, since that changes the size and may move the item
        // itself; a negative corner is clamped to 0.
        item->posx = std::max(0, machine.centerpointx - item->width() / 2);
        item->posy = std::max(0, machine.centerpointy - item->height() / 2);
    }
    GcodeLoadResult r;
    r.item = std::move(item);
    return r;
}

}  // namespace orvex
