#include "gcode/gcode_turn.h"

#include <cmath>
#include <numbers>

namespace orvex {

std::vector<gdata> turngcode(std::span<const gdata> gd, double zoomx, double zoomy, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // With y upward a clockwise turn is (x c + y s, -x s + y c).
    auto turn = [&](float& x, float& y) {
        const double px = double(x) * zoomx, py = double(y) * zoomy;
        x = float(px * c + py * s);
        y = float(-px * s + py * c);
    };
    std::vector<gdata> out(gd.begin(), gd.end());
    for (gdata& r : out) {
        turn(r.x, r.y);
        turn(r.cx, r.cy);
    }
    return out;
}

}  // namespace orvex
