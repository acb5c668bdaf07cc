#pragma once
// Path commands (moves, lines, cubic curves) flattened into polylines.
#include <cstddef>
#include <vector>

#include "vector/polyline.h"

namespace orvex {

// Curves are cut into straight segments that stay within `tolerance`
// millimetres of the curve. Past `maxsegments` segments the builder stops
// collecting and reports overflow, so a hostile file cannot exhaust memory.
class PolylineBuilder {
public:
    explicit PolylineBuilder(double tolerance = 0.02, std::size_t maxsegments = 1'000'000)
        : tolerance_(tolerance), maxsegments_(maxsegments) {}

    void moveto(PointMm p);
    void lineto(PointMm p);
    void cubicto(PointMm c1, PointMm c2, PointMm end);
    void quadto(PointMm c, PointMm end);
    // Joins the current line back to its first point.
    void close();
    // Ends the current line; the next one starts with a move.
    void end() { finish(); }

    bool overflow() const { return overflow_; }
    std::size_t segments() const { return segments_; }
    // The lines so far, the current one ended; runs of one point are dropped.
    std::vector<Polyline> take();

private:
    void finish();
    void cubic(PointMm p0, PointMm c1, PointMm c2, PointMm p3, int depth);

    double tolerance_;
    std::size_t maxsegments_;
    std::size_t segments_ = 0;
    bool overflow_ = false;
    Polyline current_;
    std::vector<Polyline> done_;
};

}  // namespace orvex
