/*
 * Checks cubic curves flattened within a tolerance, and the bookkeeping of closed shapes, lone
 * moves and the segment limit. The curve checks do not lean on the builder's own arithmetic: they
 * evaluate the curve directly and measure in both directions, from curve samples to the line and
 * from the line's points back to the curve.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vector/polyline_builder.h"

namespace {

using orvex::PointMm;
using orvex::PolylineBuilder;

PointMm bezier(PointMm p0, PointMm p1, PointMm p2, PointMm p3, double t) {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

double distancetosegment(PointMm p, PointMm a, PointMm b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // A zero-length segment has no direction, so t stays 0 and the distance is the one to a.
    // Otherwise the clamp keeps the foot on the segment: for p (3, 4), a (0, 0), b (2, 0), t is 6
    // / 4 = 1.5, clamped to 1, and the result is hypot(1, 4).
    const double t = l2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

double distancetoline(PointMm p, const orvex::Polyline& l) {
    // A line of fewer than two points has no segment and keeps this value, so the tolerance check
    // fails.
    double best = 1e9;
    for (std::size_t i = 1; i < l.points.size(); ++i)
        best = std::min(best, distancetosegment(p, l.points[i - 1], l.points[i]));
    return best;
}

struct CurveCase {
    PointMm p0, c1, c2, p3;
    double tolerance;
};

class CurvesStayWithinTheTolerance : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurvesStayWithinTheTolerance, EveryPointOfTheCurveLiesNearTheLine) {
    const CurveCase c = GetParam();
    PolylineBuilder b(c.tolerance);
    b.moveto(c.p0);
    b.cubicto(c.c1, c.c2, c.p3);
    const auto lines = b.take();
    ASSERT_EQ(lines.size(), 1u);
    // Compared exactly: the ends must be the given points, not values that drifted in the curve
    // arithmetic.
    EXPECT_EQ(lines[0].points.front(), c.p0);
    EXPECT_EQ(lines[0].points.back(), c.p3);
    for (int i = 0; i <= 1000; ++i)
        EXPECT_LE(distancetoline(bezier(c.p0, c.c1, c.c2, c.p3, i / 1000.0), lines[0]), c.tolerance * 1.01) << i;
    // And the line does not stray from the curve either.
    for (const PointMm& p : lines[0].points) {
        // The nearest sample is never closer than the curve itself, so sampling can only overstate
        // the distance and needs no extra allowance.
        double best = 1e9;
        for (int i = 0; i <= 20000; ++i) {
            const PointMm q = bezier(c.p0, c.c1, c.c2, c.p3, i / 20000.0);
            best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
        }
        EXPECT_LE(best, c.tolerance);
    }
}

// A quarter circle of 50 mm (the usual four-curve circle), an S-bend, a
// loop whose controls cross.
INSTANTIATE_TEST_SUITE_P(Curves, CurvesStayWithinTheTolerance,
                         ::testing::Values(CurveCase{{50, 0}, {50, 27.614}, {27.614, 50}, {0, 50}, 0.05},
                                           CurveCase{{0, 0}, {30, -20}, {-10, 40}, {20, 20}, 0.02},
                                           CurveCase{{0, 0}, {40, 40}, {-40, 40}, {0, 0.5}, 0.05}));

TEST(PolylineBuilder, AClosedShapeEndsWhereItBeganAndMovesStartNewLines) {
    PolylineBuilder b;
    b.moveto({0, 0});
    b.lineto({10, 0});
    b.lineto({10, 5});
    b.close();
    b.moveto({20, 20});  // a lone move draws nothing
    b.moveto({30, 30});
    b.lineto({31, 30});
    const auto lines = b.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].closed);
    // Three drawn points, then the start repeated by close().
    ASSERT_EQ(lines[0].points.size(), 4u);
    EXPECT_EQ(lines[0].points.back(), (PointMm{0, 0}));
    EXPECT_FALSE(lines[1].closed);
    EXPECT_EQ(lines[1].points.front(), (PointMm{30, 30}));
}

TEST(PolylineBuilder, StopsCollectingPastItsSegmentLimit) {
    // Reaching the limit is not an overflow: three segments of three still pass, and the fourth
    // sets the flag.
    PolylineBuilder exact(0.05, 3);
    exact.moveto({0, 0});
    for (int i = 1; i <= 3; ++i) exact.lineto({double(i), 0});
    EXPECT_FALSE(exact.overflow());
    EXPECT_EQ(exact.segments(), 3u);

    PolylineBuilder over(0.05, 3);
    over.moveto({0, 0});
    for (int i = 1; i <= 4; ++i) over.lineto({double(i), 0});
    EXPECT_TRUE(over.overflow());
}

}  // namespace
