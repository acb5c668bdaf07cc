#include "vector/polyline_records.h"

#include <bit>
#include <cmath>

namespace orvex {

std::int64_t thousandths(double mm) {
    const double t = std::round(mm * 1000);
    if (!(std::fabs(t) < 9e15)) return 0;
    return std::int64_t(t);
}

float thousandthsfloat(std::int64_t n) {
    if (n == 0) return 0.0f;
    const bool negative = n < 0;
    // Below 2^53, so exact as a double.
    const double d = double(negative ? -n : n);
    // Dividing in double and narrowing rounds twice, which can miss the
    // nearest float by one step; the neighbours settle it. A float times
    // 1000 is exact in a double, and the difference of two values within a
    // factor of two of each other is exact too, so the comparison is.
    const std::uint32_t guess = std::bit_cast<std::uint32_t>(float(d / 1000.0));
    std::uint32_t best = guess;
    double besterr = std::fabs(double(std::bit_cast<float>(guess)) * 1000.0 - d);
    for (const std::uint32_t c : {guess - 1, guess + 1}) {
        const double err = std::fabs(double(std::bit_cast<float>(c)) * 1000.0 - d);
        if (err < besterr || (err == besterr && (c & 1u) == 0)) {
            best = c;
            besterr = err;
        }
    }
    const float f = std::bit_cast<float>(best);
    return negative ? -f : f;
}

std::vector<gdata> polylinerecords(std::span<const Polyline> lines, double heightMm) {
    std::size_t points = 0;
    for (const Polyline& l : lines)
        if (l.points.size() >= 2) points += l.points.size();
    std::vector<gdata> gd;
    gd.reserve(points + 2);
    gd.push_back(gdata{});
    auto add = [&](std::uint8_t lx, const PointMm& p) {
        gd.push_back(gdata{lx, thousandthsfloat(thousandths(p.x)), thousandthsfloat(thousandths(heightMm - p.y)), 0, 0});
    };
    for (const Polyline& l : lines) {
        if (l.points.size() < 2) continue;
        add(0, l.points[0]);
        for (std::size_t i = 1; i < l.points.size(); ++i) add(1, l.points[i]);
    }
    if (gd.back().lx != 0) gd.push_back(gdata{});
    return gd;
}

}  // namespace orvex
