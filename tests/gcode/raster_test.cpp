/*
 * Runs small hand-built G-code paths through rastergcode and checks the points and types it
 * writes, at 0.1 mm per point, so 10 mm spans 100 steps. The raster helper collects the three
 * output lists in a Points value, which the tests then inspect by index or by their first and last
 * entries. Straight cuts come first, then arcs walked octant by octant, then paths that must be
 * refused. weizhi, which picks an octant, is also tested directly, since arc tests alone would not
 * pin down boundary points. Most paths close with move(0, 0), which adds no points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gcode/gcode_raster.h"
#include "gcode/weizhi.h"
#include "gcode_testing.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// The three lists run in parallel: entry i of x, y and lx describes one point. size() counts lx
// alone, so a test that indexes x or y by it relies on rastergcode filling all three equally.
struct Points {
    std::vector<std::int32_t> x, y;
    std::vector<std::uint8_t> lx;
    bool ok = false;
    std::size_t size() const { return lx.size(); }
};

// Uses one zoom for both axes and 0.1 mm per point. The lists come back even when ok is false,
// which lets a test check what a refusal leaves in them.
Points raster(const std::vector<gdata>& gd, float zoom = 1, const GcodeLimits& limits = {}) {
    Points p;
    p.ok = rastergcode(gd, zoom, zoom, 0.1f, limits, p.x, p.y, p.lx);
    return p;
}

}  // namespace

// Ten millimetres make 100 steps, and the starting point makes 101 points. Both axes advance
// together, so point i must be (i, i).
TEST(GcodeRaster, CutsADiagonalAsOnePointPerStepWithAStartAndAnEnd) {
    const Points p = raster({move(0, 0), cut(10, 10), move(0, 0)});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.size(), 101u);
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p.x[i], int(i));
        EXPECT_EQ(p.y[i], int(i));
        EXPECT_EQ(p.lx[i], i == 0 ? kgrunstart : i == 100 ? kgrunend : kgruninside);
    }
}

// Both ends map to exact points, so only the points between are rounded. Towards (1, 0.5) the path
// takes 10 steps in x and 5 in y: step 1 lies at 0.5 and becomes 1, step 2 at 1 stays, step 3 at
// 1.5 becomes 2. The negative cases must mirror this, which rounding with floor(v + 0.5) would not
// do.
TEST(GcodeRaster, RoundsTheMinorAxisOffsetHalfAwayFromZero) {
    struct Case {
        gdata end;
        bool xmajor;
        std::vector<int> offsets;
    };
    const Case cases[] = {
        {cut(1, 0.5f), true, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {cut(-1, -0.5f), true, {-1, -1, -2, -2, -3, -3, -4, -4, -5, -5}},
        {cut(0.5f, 1), false, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
        {cut(-0.5f, 1), false, {-1, -1, -2, -2, -3, -3, -4, -4, -5, -5}},
        {cut(1, 0), true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {cut(0, -1), false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Points p = raster({move(0, 0), c.end, move(0, 0)});
        ASSERT_EQ(p.size(), 11u);
        // The sign comes from the end's major coordinate because each path starts at the origin;
        // the major axis must then move exactly one point per step.
        const int dir = (c.xmajor ? c.end.x : c.end.y) > 0 ? 1 : -1;
        for (int j = 1; j <= 10; ++j) {
            const int major = c.xmajor ? p.x[j] : p.y[j];
            const int minor = c.xmajor ? p.y[j] : p.x[j];
            EXPECT_EQ(major, dir * j);
            EXPECT_EQ(minor, c.offsets[j - 1]) << "step " << j << " towards " << c.end.x << "," << c.end.y;
        }
    }
}

// At 0.1 mm per point, -0.05 mm is -0.5 points and becomes -1, while 0.05 mm becomes 1. The cut
// therefore covers -1, 0 and 1, three points in all.
TEST(GcodeRaster, RoundsMillimetresToPointsHalfAwayFromZero) {
    const Points p = raster({move(-0.05f, 0.05f), cut(0.05f, 0.05f), move(0, 0)});
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{-1, 0, 1}));
    EXPECT_EQ(p.y, (std::vector<std::int32_t>{1, 1, 1}));
}

// Called without the helper because the two zooms differ. The 10 mm become 200 points in x and 50
// in y, so x is the major axis and sets the count: 200 steps plus the start.
TEST(GcodeRaster, ScalesEachAxisByItsZoom) {
    Points p;
    ASSERT_TRUE(rastergcode(std::vector<gdata>{move(0, 0), cut(10, 10), move(0, 0)}, 2.0f, 0.5f, 0.1f, {}, p.x,
                            p.y, p.lx));
    ASSERT_EQ(p.size(), 201u);
    EXPECT_EQ(p.x.back(), 200);
    EXPECT_EQ(p.y.back(), 50);
}

// In the expected lists 0 opens a run, 1 lies inside it, 2 ends it and 3 is a dot that is a run by
// itself. A cut of 0.2 mm gives three points, hence 0, 1, 2; a cut of length 0 before, after or
// between others must add no point and must not disturb the markers.
TEST(GcodeRaster, GivesEveryRunAStartAndAnEndWhateverItsCutsLength) {
    struct Case {
        const char* what;
        std::vector<gdata> gd;
        std::vector<std::uint8_t> types;
    };
    const Case cases[] = {
        {"a cut of length 0 alone is a dot", {move(1, 1), cut(1, 1), move(0, 0)}, {3}},
        {"two cuts of length 0 make one dot", {move(1, 1), cut(1, 1), cut(1, 1), move(0, 0)}, {3}},
        {"a cut of length 0 opening a run", {move(0, 0), cut(0, 0), cut(0.2f, 0), move(0, 0)}, {0, 1, 2}},
        {"a cut of length 0 closing a run", {move(0, 0), cut(0.2f, 0), cut(0.2f, 0), move(0, 0)}, {0, 1, 2}},
        {"a cut of length 0 inside a run",
         {move(0, 0), cut(0.1f, 0), cut(0.1f, 0), cut(0.2f, 0), move(0, 0)},
         {0, 1, 2}},
        {"two runs", {move(0, 0), cut(0.1f, 0), move(1, 1), cut(1.1f, 1), move(0, 0)}, {0, 2, 0, 2}},
        {"moves alone draw nothing", {move(0, 0), move(5, 5), move(0, 0)}, {}},
    };
    for (const Case& c : cases) {
        const Points p = raster(c.gd);
        ASSERT_TRUE(p.ok) << c.what;
        EXPECT_EQ(p.lx, c.types) << c.what;
    }
}

// Clockwise from the top of a circle of 50 points radius to its right side. The ends must be hit
// exactly, while points between may lie up to one point off the true circle.
TEST(GcodeRaster, WalksAQuarterCircleThroughTwoOctantsToItsEnd) {
    const Points p = raster({move(0, 5), cw(5, 0, 0, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    ASSERT_GT(p.size(), 60u);
    EXPECT_EQ(p.x.front(), 0);
    EXPECT_EQ(p.y.front(), 50);
    EXPECT_EQ(p.lx.front(), kgrunstart);
    EXPECT_EQ(p.x.back(), 50);
    EXPECT_EQ(p.y.back(), 0);
    EXPECT_EQ(p.lx.back(), kgrunend);
    // Octant 2 steps x up to the 45-degree line (35 points), octant 1 steps y down.
    for (int i = 1; i <= 35; ++i) EXPECT_EQ(p.x[i], i);
    // The 45-degree line crosses this circle at 50 / sqrt(2), about 35.4, so x is the stepping
    // axis up to 35. From index 36 on, y must drop by exactly one per point.
    for (std::size_t i = 36; i < p.size(); ++i) EXPECT_EQ(p.y[i], p.y[i - 1] - 1);
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(std::hypot(double(p.x[i]), double(p.y[i])), 50.0, 1.0);
}

// Going from the right side to the top, x may never grow and y may never shrink. A walk in the
// wrong turn would break this at once, even if it reached the same end.
TEST(GcodeRaster, WalksACounterClockwiseArcTheOtherWay) {
    const Points p = raster({move(5, 0), ccw(0, 5, 0, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.x.front(), 50);
    EXPECT_EQ(p.y.front(), 0);
    EXPECT_EQ(p.x.back(), 0);
    EXPECT_EQ(p.y.back(), 50);
    EXPECT_EQ(p.lx.back(), kgrunend);
    for (std::size_t i = 1; i < p.size(); ++i) {
        EXPECT_LE(p.x[i], p.x[i - 1]);
        EXPECT_GE(p.y[i], p.y[i - 1]);
    }
}

// The centre (5, 0) is the middle of the chord, so the radius is 50 points. Clockwise from the
// left end leads over the top, which is why no y may be negative.
TEST(GcodeRaster, DrawsAHalfCircleAboveItsChord) {
    const Points p = raster({move(0, 0), cw(10, 0, 5, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.x.back(), 100);
    EXPECT_EQ(p.y.back(), 0);
    int top = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        EXPECT_GE(p.y[i], 0);
        top = std::max(top, p.y[i]);
    }
    EXPECT_EQ(top, 50);
    // The flat top is centred over the middle of the chord.
    int left = 1000, right = -1000;
    // Several points share the highest y, so the test takes the outermost two. Their x values must
    // add up to 100, twice the centre's x of 50, for the top to be symmetrical.
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p.y[i] == top) left = std::min(left, p.x[i]), right = std::max(right, p.x[i]);
    EXPECT_EQ(left + right, 100);
}

TEST(GcodeRaster, WalksTheWholeCircleWhenTheEndLiesBehindTheStartInOneOctant) {
    // Both ends in octant 2 (above the centre, right of it, steeper than 45
    // degrees); clockwise steps x upward there.
    const float deg = 3.14159265f / 180;
    // The start is at 80 degrees and clockwise lowers the angle. The end at 85 degrees therefore
    // lies 355 degrees away, the one at 75 only 5 degrees, although all three share an octant.
    const gdata start = move(5 * std::cos(80 * deg), 5 * std::sin(80 * deg));
    const gdata behind = cw(5 * std::cos(85 * deg), 5 * std::sin(85 * deg), 0, 0);
    const gdata ahead = cw(5 * std::cos(75 * deg), 5 * std::sin(75 * deg), 0, 0);

    // An octant takes about 35 steps at this radius, so a nearly full turn gives about 280 points.
    // The end is 50 * cos(85 degrees) = 4.36, rounded to 4.
    const Points longway = raster({start, behind, move(0, 0)});
    ASSERT_TRUE(longway.ok);
    EXPECT_GT(longway.size(), 250u);
    EXPECT_EQ(longway.x.back(), 4);
    EXPECT_EQ(longway.y.back(), 50);
    bool quadrant[4] = {};
    // The index adds 1 for negative x and 2 for negative y, giving one flag per quadrant. All four
    // must be set, so a long walk that stayed on one side would still fail.
    for (std::size_t i = 0; i < longway.size(); ++i)
        quadrant[(longway.x[i] < 0 ? 1 : 0) + (longway.y[i] < 0 ? 2 : 0)] = true;
    EXPECT_TRUE(quadrant[0] && quadrant[1] && quadrant[2] && quadrant[3]);

    // From x = 9 to x = 13 is only a handful of steps, so a turn around the circle would be
    // noticed by the count.
    const Points shortway = raster({start, ahead, move(0, 0)});
    ASSERT_TRUE(shortway.ok);
    EXPECT_LT(shortway.size(), 10u);
    EXPECT_EQ(shortway.x.back(), 13);
    EXPECT_EQ(shortway.lx.back(), kgrunend);
}

// The first arc has a radius of 0.15 mm, and its end at 0.3 mm becomes point 3. In the second, (0,
// 5) and (0.02, 4.98) both round to (0, 50), so nothing is left to walk.
TEST(GcodeRaster, TurnsDegenerateArcsIntoDotsAtTheirEnd) {
    // Radius below 0.2 mm.
    Points p = raster({move(0, 0), cw(0.3f, 0, 0.15f, 0), move(0, 0)});
    EXPECT_EQ(p.lx, (std::vector<std::uint8_t>{kgdot}));
    EXPECT_EQ(p.x, (std::vector<std::int32_t>{3}));
    // Ends that differ in both coordinates but share one point.
    p = raster({move(0, 5), cw(0.02f, 4.98f, 0, 0), move(0, 0)});
    EXPECT_EQ(p.lx, (std::vector<std::uint8_t>{kgdot}));
    EXPECT_EQ(p.y, (std::vector<std::int32_t>{50}));
}

// The arc contributes no points, yet its end still becomes the position the cut starts from. The
// cut runs from 10 to 20, which gives 11 points, the first marked as a start.
TEST(GcodeRaster, KeepsARunWhoseArcStartsAtItsOwnCentre) {
    // The start sits on the centre, so the arc cannot be walked; the cut
    // that follows must still begin a run rather than hang loose.
    const Points p = raster({move(0, 0), cw(1, 0, 0, 0), cut(2, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(runsareclosed(p.lx));
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p.x.front(), 10);
    EXPECT_EQ(p.lx.front(), kgrunstart);
    EXPECT_EQ(p.x.back(), 20);
}

// The cut ends at 5 mm, the first arc reaches 15 and the second, turning the other way, 25.
// Joining them must leave a single end marker, on the final point at 250.
TEST(GcodeRaster, ClosesARunThatEndsWithAnArcInsideIt) {
    const Points p = raster({move(0, 0), cut(5, 0), cw(15, 0, 10, 0), ccw(25, 0, 20, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(runsareclosed(p.lx));
    EXPECT_EQ(p.x.back(), 250);
    EXPECT_EQ(p.y.back(), 0);
}

// The side counts points including both ends: 9.9 mm covers 0 to 99, which is 100 points and
// allowed, while 10 mm covers 101. The extent is taken over the whole path, so two short runs far
// apart are refused as well.
TEST(GcodeRaster, RefusesPathsBeyondItsLimits) {
    GcodeLimits small;
    small.maxside = 100;
    EXPECT_TRUE(raster({move(0, 0), cut(9.9f, 0), move(0, 0)}, 1, small).ok);
    EXPECT_FALSE(raster({move(0, 0), cut(10, 0), move(0, 0)}, 1, small).ok);
    EXPECT_FALSE(raster({move(0, 0), cut(0, -10), move(0, 0)}, 1, small).ok);
    // Spread over separate runs too.
    EXPECT_FALSE(raster({move(0, 0), cut(0.1f, 0), move(10, 0), cut(10.1f, 0), move(0, 0)}, 1, small).ok);

    // The point limit is inclusive too. A cut of 4.9 mm gives 49 steps and 50 points; 5 mm gives
    // 51 and is refused.
    GcodeLimits few;
    few.maxpoints = 50;
    EXPECT_TRUE(raster({move(0, 0), cut(4.9f, 0), move(0, 0)}, 1, few).ok);
    // A refusal leaves all three lists empty, so a caller never sees part of a path.
    const Points p = raster({move(0, 0), cut(5, 0), move(0, 0)}, 1, few);
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(p.x.empty() && p.y.empty() && p.lx.empty());
}

// A far value is refused wherever it takes part in drawing: as a cut's end or start, as an arc's
// centre, or through a zoom that carries 1 mm out of range. The far move in the last path is
// followed by another move, so no cut uses it.
TEST(GcodeRaster, RefusesCoordinatesTooFarOutButIgnoresFarMoves) {
    EXPECT_FALSE(raster({move(0, 0), cut(1e30f, 0), move(0, 0)}).ok);
    EXPECT_FALSE(raster({move(3e38f, 0), cut(3e38f, 1), move(0, 0)}).ok);
    EXPECT_FALSE(raster({move(0, 0), cw(1, 0, 1e20f, 0), move(0, 0)}).ok);
    EXPECT_FALSE(raster({move(0, 0), cut(1, 0), move(0, 0)}, 1e30f).ok);
    const Points p = raster({move(1e30f, 1e30f), move(0, 0), cut(1, 0), move(0, 0)});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.size(), 11u);
}

// At 0.1 mm per point the radius is 1e8 points, too many to walk before checking the size. The
// start is left of the centre, where clockwise means upward: from y = 0.5 to 0 is nearly a full
// turn, from 0 to 0.5 just five steps.
TEST(GcodeRaster, StopsAHugeCircleAtTheSizeLimitInsteadOfWalkingIt) {
    // A radius of 10 km, with the end just behind the start: the walk gives
    // up as soon as the path grows too wide.
    EXPECT_FALSE(raster({move(0, 0.5f), cw(0, 0, 1e7f, 0), move(0, 0)}).ok);
    // The same circle over a short stretch is fine.
    const Points p = raster({move(0, 0), cw(0, 0.5f, 1e7f, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_LT(p.size(), 10u);
    EXPECT_EQ(p.y.back(), 5);
}

// Octants count from 1 to 8 counterclockwise, beginning at the positive x axis. A point on a
// boundary belongs to two of them, and the turn decides: from (5, 0) clockwise enters octant 8,
// counterclockwise octant 1. Points inside an octant must give the same answer for both turns, and
// the centre gives 0.
TEST(Weizhi, SendsBoundaryPointsToTheOctantMetFirstInTheGivenTurn) {
    struct Case {
        int x, y;
        int clockwise, counterclockwise;
    };
    const int m = 3;
    const Case cases[] = {
        {0, 0, 0, 0},                             // the centre
        {5, 0, 8, 1},   {0, 5, 2, 3},   {-5, 0, 4, 5},  {0, -5, 6, 7},  // the axes
        {3, 3, 1, 2},   {-3, 3, 3, 4},  {-3, -3, 5, 6}, {3, -3, 7, 8},  // the 45-degree lines
        {5, 1, 1, 1},   {1, 5, 2, 2},   {-1, 5, 3, 3},  {-5, 1, 4, 4},  // inside each octant
        {-5, -1, 5, 5}, {-1, -5, 6, 6}, {1, -5, 7, 7},  {5, -1, 8, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int(weizhi(c.x, c.y, m, true)), c.clockwise) << c.x << "," << c.y;
        EXPECT_EQ(int(weizhi(c.x, c.y, m, false)), c.counterclockwise) << c.x << "," << c.y;
    }
}

// The pairs cross the axes and the 45-degree lines in both turns, some of them with angles beyond
// 180 or below -180 degrees apart, where a plain subtraction would give the wrong sweep.
TEST(GcodeRaster, WalksArcsAcrossEveryOctantBoundaryInSmallSteps) {
    // Arcs of radius 5 mm around the origin, from one angle to another.
    struct Case {
        int from, to;  // degrees
        bool clockwise;
    };
    const Case cases[] = {
        {100, 20, true},   {20, -60, true},   {-60, -150, true}, {-150, 150, true}, {150, 100, true},
        {20, 100, false},  {-60, 20, false},  {-150, -60, false}, {150, -150, false}, {100, 150, false},
        {10, -10, true},   {-10, 10, false},  {80, 100, false},  {100, 80, true},    {190, 170, true},
        {170, 190, false}, {260, 280, false}, {280, 260, true},
    };
    const float deg = 3.14159265f / 180;
    for (const Case& c : cases) {
        const float sx = 5 * std::cos(c.from * deg), sy = 5 * std::sin(c.from * deg);
        const float ex = 5 * std::cos(c.to * deg), ey = 5 * std::sin(c.to * deg);
        const gdata arc = c.clockwise ? cw(ex, ey, 0, 0) : ccw(ex, ey, 0, 0);
        const Points p = raster({move(sx, sy), arc, move(0, 0)});
        ASSERT_TRUE(p.ok);
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_TRUE(runsareclosed(p.lx)) << what;
        EXPECT_NEAR(p.x.back(), ex * 10, 1) << what;
        EXPECT_NEAR(p.y.back(), ey * 10, 1) << what;
        // Short arcs stay short: no detour around the circle.
        const int sweep = ((c.clockwise ? c.from - c.to : c.to - c.from) % 360 + 360) % 360;
        // The sweep is brought into 0 to 359 first: from 150 to -150 counterclockwise gives -300,
        // then 60. The bound is the arc's length in points plus half, plus 4: 60 degrees is about
        // 52 points, so fewer than 82 are allowed, while the way round would need far more.
        EXPECT_LT(p.size(), std::size_t(sweep * 50 * 3.1416 / 180 * 1.5 + 4)) << what;
        // Neighbours may differ by at most one point in each axis. A gap where one octant's walk
        // hands over to the next would show up here.
        for (std::size_t i = 1; i < p.size(); ++i) {
            EXPECT_LE(std::abs(p.x[i] - p.x[i - 1]), 1) << what << " step " << i;
            EXPECT_LE(std::abs(p.y[i] - p.y[i - 1]), 1) << what << " step " << i;
            EXPECT_NEAR(std::hypot(double(p.x[i]), double(p.y[i])), 50.0, 1.0) << what;
        }
    }
}

TEST(GcodeRaster, ClosesTheRunWhenTheWalkLeavesTheOctantBeforeMeetingTheEnd) {
    // The end (36, 35) lies just beyond the 45-degree line at x = 35 of an
    // arc of radius 4.96 mm: the walk leaves octant 2 before it gets there.
    const Points p = raster({move(0, 4.9644f), cw(3.56f, 3.46f, 0, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(runsareclosed(p.lx));
    // The requested end is never met, so the run must close on the last point actually reached, x
    // = 35 instead of 36.
    EXPECT_EQ(p.lx.back(), kgrunend);
    EXPECT_EQ(p.x.back(), 35);
}

TEST(GcodeRaster, WalksSevenOctantChangesWhenBothEndsFallOnOnePoint) {
    // The ends differ only in y, by less than a point: both are (30, 40) in
    // octant 2. The walk changes octant seven times and stops where it
    // leaves octant 3, at the top of the circle.
    const Points p = raster({move(3, 4), cw(3, 4.01f, 0, 0), move(0, 0)});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(runsareclosed(p.lx));
    EXPECT_EQ(p.x.back(), 0);
    EXPECT_EQ(p.y.back(), 50);
    EXPECT_GT(p.size(), 250u);
}
