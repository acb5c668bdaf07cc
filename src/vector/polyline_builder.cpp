#include "vector/polyline_builder.h"

#include <cmath>
#include <utility>

namespace orvex {

namespace {

double distancetoline(PointMm p, PointMm a, PointMm b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len < 1e-12) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

PointMm mid(PointMm a, PointMm b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// Deep enough for any curve a page can hold at a tolerance of 1e-3 mm.
constexpr int kmaxdepth = 24;

}  // namespace

std::size_t segmentcount(const std::vector<Polyline>& lines) {
    std::size_t n = 0;
    for (const Polyline& l : lines)
        if (!l.points.empty()) n += l.points.size() - 1;
    return n;
}

void PolylineBuilder::finish() {
    if (current_.points.size() >= 2) done_.push_back(std::move(current_));
    current_ = Polyline{};
}

void PolylineBuilder::moveto(PointMm p) {
    finish();
    current_.points.push_back(p);
}

void PolylineBuilder::lineto(PointMm p) {
    if (overflow_) return;
    if (current_.points.empty()) {
        current_.points.push_back(p);
        return;
    }
    if (current_.points.back() == p) return;
    if (++segments_ > maxsegments_) {
        overflow_ = true;
        return;
    }
    current_.points.push_back(p);
}

void PolylineBuilder::cubic(PointMm p0, PointMm c1, PointMm c2, PointMm p3, int depth) {
    if (overflow_) return;
    // The curve lies within the hull of its control points, so a hull this
    // flat keeps the chord within the tolerance.
    if (depth >= kmaxdepth || (distancetoline(c1, p0, p3) <= tolerance_ && distancetoline(c2, p0, p3) <= tolerance_)) {
        lineto(p3);
        return;
    }
    const PointMm a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
    const PointMm d = mid(a, b), e = mid(b, c);
    const PointMm m = mid(d, e);
    cubic(p0, a, d, m, depth + 1);
    cubic(m, e, c, p3, depth + 1);
}

void PolylineBuilder::cubicto(PointMm c1, PointMm c2, PointMm end) {
    if (current_.points.empty()) current_.points.push_back(c1);
    cubic(current_.points.back(), c1, c2, end, 0);
}

void PolylineBuilder::quadto(PointMm c, PointMm end) {
    if (current_.points.empty()) current_.points.push_back(c);
    const PointMm s = current_.points.back();
    cubicto({s.x + 2.0 / 3 * (c.x - s.x), s.y + 2.0 / 3 * (c.y - s.y)},
            {end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)}, end);
}

void PolylineBuilder::close() {
    if (current_.points.size() < 2) return;
    const PointMm first = current_.points.front();
    lineto(first);
    current_.closed = true;
    const PointMm start = current_.points.front();
    finish();
    // A line drawn on after a close starts where the closed one began.
    current_.points.push_back(start);
}

std::vector<Polyline> PolylineBuilder::take() {
    finish();
    return std::move(done_);
}

}  // namespace orvex
