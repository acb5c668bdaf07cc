#pragma once
// The bounding box of the work area's items and the check that the job fits
// the machine's engraving range.
#include <span>

namespace orvex {

// One item as placed: top-left corner in points (y downward) and the size of
// its displayed picture.
struct ItemBox {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct MachineRange {
    float pointmm = 0.1f;   // millimetres per point
    float maxhcxmm = 100;   // engraving range, millimetres
    float maxhcymm = 100;
    int centerpointx = 500; // machine centre, points
    int centerpointy = 500;
};

enum class BoxCheck {
    ok,
    empty,       // no items
    degenerate,  // items without an extent
    outofrange,  // larger than the machine can engrave
};

struct WorkBox {
    int minx = 0, miny = 0, maxx = 0, maxy = 0;  // inclusive, points
    int middlex = 0, middley = 0;                // where the machine centres the job
    float maxmmx = 0, maxmmy = 0;                // job size, millimetres
    BoxCheck check = BoxCheck::empty;
};

inline constexpr int nobound = 0xFFFF;

// With absolute coordinates (jdzb) the job is centred on the machine's centre
// and must reach no further than the range from the origin; otherwise it is
// centred on its own middle and only its size counts. Relative mode allows
// 2 mm over the range, absolute mode 1 mm.
WorkBox checkWorkBox(std::span<const ItemBox> items, const MachineRange& range, bool jdzb);

}  // namespace orvex
