#include "vector/vector_gcode.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gcode/gcode_orient.h"
#include "vector/polyline_records.h"

namespace orvex {

namespace {

// Thousandths of a millimetre: far below a point of the work area, so the
// text reads back to the same points. Written as whole thousandths, which
// is several times quicker than formatting a fraction.
void number(std::string& out, double v) {
    std::int64_t n = thousandths(v);
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n / 1000);
    out.append(buf, r.ptr);
    const int frac = int(n % 1000);
    out += '.';
    out += char('0' + frac / 100);
    out += char('0' + frac / 10 % 10);
    out += char('0' + frac % 10);
}

// A record's coordinate in its shortest form that reads back to the same
// float, so a reloaded drawing is rasterised from the same values.
void number(std::string& out, float v) {
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    out.append(buf, r.ptr);
}

void move(std::string& out, const char* code, float x, float y) {
    out += code;
    out += " X";
    number(out, x);
    out += " Y";
    number(out, y);
    out += '\n';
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
            number(out, float(g.cx - px));
            out += " J";
            number(out, float(g.cy - py));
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
    const float zx = float(item.zoomx), zy = float(item.zoomy);
    // Scaled in float as the rasteriser scales, turned by swaps and signs
    // only: the same points, wherever the drawing lies (the reader moves it
    // to the origin itself).
    auto at = [&](float x, float y, float& ox, float& oy) {
        const float sx = x * zx, sy = y * zy;
        ox = float(ux[0]) * sx + float(ux[1]) * sy;
        oy = float(uy[0]) * sx + float(uy[1]) * sy;
    };
    std::vector<gdata> gd;
    gd.reserve(item.gd.size());
    for (const gdata& g : item.gd) {
        gdata t = g;
        at(g.x, g.y, t.x, t.y);
        if (g.lx == 2 || g.lx == 3) {
            at(g.cx, g.cy, t.cx, t.cy);
            if (mirrored) t.lx = g.lx == 2 ? 3 : 2;
        }
        gd.push_back(t);
    }
    return recordsgcode(gd);
}

}  // namespace orvex
