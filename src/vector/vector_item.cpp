#include "vector/vector_item.h"

#include <algorithm>
#include <cstdio>

#include "gcode/loadgcode.h"
#include "vector/polyline_records.h"

namespace orvex {

namespace {

// The G-code import's own allowance for a drawing that just fills the range.
constexpr double kslackmm = 0.5;

std::string mm(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

Text toolargedrawing(double widthMm, double heightMm, const GcodeMachine& machine) {
    const std::string size = mm(widthMm) + " x " + mm(heightMm) + " mm";
    const std::string range = mm(machine.maxhcxmm) + " x " + mm(machine.maxhcymm) + " mm";
    return {"图形" + size + "大于雕刻范围" + range, "The drawing of " + size + " is larger than the engraving range of " + range};
}

}  // namespace

Text vectorrefusal(const VectorLines& drawing, const GcodeMachine& machine) {
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    bool any = false;
    for (const Polyline& l : drawing.lines) {
        if (l.points.size() < 2) continue;
        for (const PointMm& p : l.points) {
            if (!any) {
                minx = maxx = p.x;
                miny = maxy = p.y;
                any = true;
            }
            minx = std::min(minx, p.x), maxx = std::max(maxx, p.x);
            miny = std::min(miny, p.y), maxy = std::max(maxy, p.y);
        }
    }
    if (!any) return {"图形中没有可雕刻的线条", "The drawing has no lines to engrave"};
    const double w = maxx - minx, h = maxy - miny;
    if (w > machine.maxhcxmm + kslackmm || h > machine.maxhcymm + kslackmm) return toolargedrawing(w, h, machine);
    return {};
}

VectorItemResult loadvectoritem(const VectorLines& drawing, const GcodeMachine& machine, const GcodeLimits& limits) {
    VectorItemResult r;
    r.failure = vectorrefusal(drawing, machine);
    if (!r.failure.empty()) return r;
    GcodeLoadResult g = loadgcoderecords(polylinerecords(drawing.lines, drawing.heightMm), machine, limits);
    if (!g.ok()) {
        const GcodeMessage m = g.message();
        r.failure = {m.cn, m.en};
        return r;
    }
    r.item = std::move(g.item);
    return r;
}

}  // namespace orvex
