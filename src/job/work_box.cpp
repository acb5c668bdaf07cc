/*
 * Merges the items' rectangles into one inclusive box, derives its middle and its size in
 * millimetres, then judges it against the machine's range.
 */
#include "job/work_box.h"

#include <algorithm>

namespace orvex {

WorkBox checkWorkBox(std::span<const ItemBox> items, const MachineRange& range, bool jdzb) {
    WorkBox b;
    if (items.empty()) return b;
    b.minx = b.miny = nobound;
    b.maxx = b.maxy = 0;
    for (const ItemBox& i : items) {
        b.maxx = std::max(b.maxx, i.x + i.w - 1);
        b.maxy = std::max(b.maxy, i.y + i.h - 1);
        b.minx = std::min(b.minx, i.x);
        b.miny = std::min(b.miny, i.y);
    }
    if (b.minx == nobound || b.miny == nobound || b.maxx == 0 || b.maxy == 0) {
        WorkBox none;
        none.check = BoxCheck::degenerate;
        return none;
    }
    // An item at x = 10 with w = 20 covers 10 to 29, so the middle is (29 + 10 + 1) / 2 = 20.
    b.middlex = (b.maxx + b.minx + 1) / 2;
    b.middley = (b.maxy + b.miny + 1) / 2;
    b.maxmmx = range.pointmm * float(b.maxx - b.minx + 1);
    b.maxmmy = range.pointmm * float(b.maxy - b.miny + 1);
    bool out;
    if (jdzb) {
        b.middlex = range.centerpointx;
        b.middley = range.centerpointy;
        out = range.pointmm * float(b.maxx) > range.maxhcxmm + 1 || range.pointmm * float(b.maxy) > range.maxhcymm + 1;
    } else {
        // At 0.1 mm per point and a 100 mm range, 1020 points still pass and 1021 do not.
        out = b.maxmmx > range.maxhcxmm + 2 || b.maxmmy > range.maxhcymm + 2;
    }
    b.check = out ? BoxCheck::outofrange : BoxCheck::ok;
    return b;
}

}  // namespace orvex
