#pragma once
// Lines of a vector drawing in millimetres.
#include <cstddef>
#include <vector>

namespace orvex {

struct PointMm {
    double x = 0;
    double y = 0;
    bool operator==(const PointMm&) const = default;
};

// One run of connected straight segments; a closed one ends where it began
// (its last point repeats the first).
struct Polyline {
    std::vector<PointMm> points;
    bool closed = false;
};

// A drawing's lines, y growing downward from its top-left corner, as on a page.
struct VectorLines {
    std::vector<Polyline> lines;
    double widthMm = 0;
    double heightMm = 0;
};

std::size_t segmentcount(const std::vector<Polyline>& lines);

}  // namespace orvex
