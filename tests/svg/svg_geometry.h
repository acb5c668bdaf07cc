#pragma once
// The sample drawings' shapes as plain geometry, written from what each
// file's comment says it draws, and distances to them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vector/polyline.h"

namespace orvex::testing {

struct Segment {
    PointMm a, b;
};
struct Circle {
    PointMm c;
    double r;
};
struct Shapes {
    std::vector<Segment> segments;
    std::vector<Circle> circles;
};

inline double distance(PointMm p, const Segment& s) {
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, l2 = dx * dx + dy * dy;
    const double t = l2 == 0 ? 0 : std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(p.x - s.a.x - t * dx, p.y - s.a.y - t * dy);
}

inline double distance(PointMm p, const Shapes& s) {
    double best = 1e18;
    for (const Segment& g : s.segments) best = std::min(best, distance(p, g));
    for (const Circle& c : s.circles) best = std::min(best, std::fabs(std::hypot(p.x - c.c.x, p.y - c.c.y) - c.r));
    return best;
}

inline void polygon(Shapes& s, std::vector<PointMm> pts) {
    for (std::size_t i = 0; i < pts.size(); ++i) s.segments.push_back({pts[i], pts[(i + 1) % pts.size()]});
}

// Points spread along every shape, one about every `step` millimetres.
inline std::vector<PointMm> along(const Shapes& s, double step) {
    std::vector<PointMm> out;
    for (const Segment& g : s.segments) {
        const int n = std::max(1, int(std::hypot(g.b.x - g.a.x, g.b.y - g.a.y) / step));
        for (int i = 0; i <= n; ++i)
            out.push_back({g.a.x + (g.b.x - g.a.x) * i / n, g.a.y + (g.b.y - g.a.y) * i / n});
    }
    for (const Circle& c : s.circles) {
        const int n = std::max(8, int(2 * M_PI * c.r / step));
        for (int i = 0; i < n; ++i)
            out.push_back({c.c.x + c.r * std::cos(2 * M_PI * i / n), c.c.y + c.r * std::sin(2 * M_PI * i / n)});
    }
    return out;
}

// lettering.svg: L, O (a ring of two squares) and T in millimetres.
inline Shapes lettering() {
    Shapes s;
    polygon(s, {{2, 2}, {6, 2}, {6, 14}, {12, 14}, {12, 18}, {2, 18}});
    polygon(s, {{16, 2}, {28, 2}, {28, 18}, {16, 18}});
    polygon(s, {{20, 6}, {24, 6}, {24, 14}, {20, 14}});
    polygon(s, {{32, 2}, {46, 2}, {46, 6}, {41, 6}, {41, 18}, {37, 18}, {37, 6}, {32, 6}});
    return s;
}

// logo.svg: a disc of radius 10 at (15, 15), a bar from (32, 10) to (52, 20).
inline Shapes logo() {
    Shapes s;
    s.circles.push_back({{15, 15}, 10});
    polygon(s, {{32, 10}, {52, 10}, {52, 20}, {32, 20}});
    return s;
}

// transforms.svg: a 20 x 10 frame turned 30 degrees clockwise on the page
// about (40, 30), a circle of radius 10 at (15, 15).
inline Shapes transformed() {
    Shapes s;
    const double a = 30 * M_PI / 180;
    std::vector<PointMm> corners;
    for (const PointMm& p : {PointMm{-10, -5}, PointMm{10, -5}, PointMm{10, 5}, PointMm{-10, 5}})
        corners.push_back({40 + p.x * std::cos(a) - p.y * std::sin(a), 30 + p.x * std::sin(a) + p.y * std::cos(a)});
    polygon(s, corners);
    s.circles.push_back({{15, 15}, 10});
    return s;
}

}  // namespace orvex::testing
