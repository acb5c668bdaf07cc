#include "vector/vector_gcode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gcode/gcode_orient.h"

namespace orvex {

namespace {

// Thousandths of a millimetre: far below a point of the work area, so the
// text reads back to the same points.
void number(std::string& out, double v) {
    if (std::fabs(v) < 0.0005) v = 0;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    out.append(buf, r.ptr);
}

void move(std::string& out, const char* code, double x, double y) {
    out += code;
    out += " X";
    number(out, x);
    out += " Y";
    number(out, y);
    out += '\n';
}

const char* kheader = "; Orvex vector drawing, millimetres\nG21\nG90\n";

}  // namespace

std::string polylinesgcode(std::span<const Polyline> lines, double heightMm) {
    std::string out = kheader;
    std::size_t points = 0;
    for (const Polyline& l : lines) points += l.points.size();
    out.reserve(out.size() + points * 24);
    for (const Polyline& l : lines) {
        if (l.points.size() < 2) continue;
        move(out, "G0", l.points[0].x, heightMm - l.points[0].y);
        for (std::size_t i = 1; i < l.points.size(); ++i) move(out, "G1", l.points[i].x, heightMm - l.points[i].y);
    }
    out += "M5\n";
    return out;
}

std::string recordsgcode(std::span<const gdata> gd) {
    std::string out = kheader;
    out.reserve(out.size() + gd.size() * 24);
    float px = 0, py = 0;
    for (const gdata& g : gd) {
        if (g.lx == 2 || g.lx == 3) {
            out += g.lx == 2 ? "G2 X" : "G3 X";
            number(out, g.x);
            out += " Y";
            number(out, g.y);
            out += " I";
            number(out, g.cx - px);
            out += " J";
            number(out, g.cy - py);
            out += '\n';
        } else {
            move(out, g.lx == 0 ? "G0" : "G1", g.x, g.y);
        }
        px = g.x;
        py = g.y;
    }
    out += "M5\n";
    return out;
}

std::string itemgcode(const tp& item) {
    // Where the item's turn and mirrors send the two axes, taken from the
    // rule its points follow.
    std::vector<std::int32_t> ux{1, 0}, uy{0, 1};
    orientgcode(ux, uy, item.rotate, item.flipx, item.flipy);
    const bool mirrored = ux[0] * uy[1] - ux[1] * uy[0] < 0;
    auto at = [&](float x, float y, float& ox, float& oy) {
        const double sx = double(x) * item.zoomx, sy = double(y) * item.zoomy;
        ox = float(ux[0] * sx + ux[1] * sy);
        oy = float(uy[0] * sx + uy[1] * sy);
    };
    std::vector<gdata> gd;
    gd.reserve(item.gd.size());
    float minx = 0, miny = 0;
    bool first = true;
    for (const gdata& g : item.gd) {
        gdata t = g;
        at(g.x, g.y, t.x, t.y);
        if (g.lx == 2 || g.lx == 3) {
            at(g.cx, g.cy, t.cx, t.cy);
            if (mirrored) t.lx = g.lx == 2 ? 3 : 2;
        }
        if (g.lx != 0 && !gd.empty()) {
            const gdata& from = gd.back();
            minx = first ? std::min(from.x, t.x) : std::min({minx, from.x, t.x});
            miny = first ? std::min(from.y, t.y) : std::min({miny, from.y, t.y});
            first = false;
        }
        gd.push_back(t);
    }
    // Lowest corner of the cuts at the origin, as the item shows it.
    for (gdata& g : gd) {
        g.x -= minx;
        g.y -= miny;
        g.cx -= minx;
        g.cy -= miny;
    }
    return recordsgcode(gd);
}

}  // namespace orvex
