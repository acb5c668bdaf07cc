/*
 * Checks turning a grey picture clockwise by a free angle. The tests write pictures as grids of
 * levels, build them with greyPicture, pass them to turnFree and read the result back through
 * levels, so rows count from the top throughout. Expected values come from index arithmetic or
 * trigonometry done here. The last test covers splitTurn, which divides an angle into a quarter
 * turn and a rest below 90 degrees.
 */
#include "workspace/free_turn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "pictures.h"

namespace orvex {
namespace {

using testing::Grid;
using testing::greyPicture;
using testing::kBlank;
using testing::levels;

// The bottom-left pixel becomes the top-left one: with 5 rows of 3, out[0][0] is g[4][0] and the
// result has 3 rows of 5.
Grid turnClockwise(const Grid& g) {
    const std::size_t h = g.size(), w = g[0].size();
    Grid out(w, std::vector<int>(h));
    for (std::size_t r = 0; r < w; ++r)
        for (std::size_t c = 0; c < h; ++c) out[r][c] = g[h - 1 - c][r];
    return out;
}

Grid filled(int w, int h, int v) { return Grid(std::size_t(h), std::vector<int>(std::size_t(w), v)); }

TEST(FreeTurn, TheBoxAroundATurnedPictureHoldsItsCorners) {
    struct Case {
        int w, h;
        double degrees;
        int bw, bh;
    };
    // ceil(w |cos| + h |sin|) by ceil(w |sin| + h |cos|), worked by hand.
    const Case cases[] = {
        {10, 20, 0, 10, 20},    {10, 20, 90, 20, 10},   {10, 20, 180, 10, 20}, {10, 20, 270, 20, 10},
        {10, 10, 45, 15, 15},   {100, 50, 30, 112, 94}, {100, 50, -30, 112, 94}, {100, 50, 60, 94, 112},
        {1, 1, 45, 2, 2},       {7, 3, 360, 7, 3},
    };
    // At 30 degrees 100 x 50 needs 86.6 + 25 = 111.6, so 112 wide. At 180 a computed sine is about
    // 1e-16, not 0, and a bare ceil of 10 plus 20 times that would give 11.
    for (const Case& c : cases)
        EXPECT_EQ(turnedSize(c.w, c.h, c.degrees), (TurnedSize{c.bw, c.bh}))
            << c.w << "x" << c.h << " at " << c.degrees;
}

TEST(FreeTurn, WholeQuarterTurnsMoveEveryPixelAsAQuarterTurnDoes) {
    Grid g(5, std::vector<int>(3));
    int n = 0;
    for (auto& row : g)
        for (int& v : row) v = 10 + 15 * n++;  // every level engraved, each distinct
    auto src = greyPicture(g);
    Grid want = g;
    for (int q = 1; q <= 3; ++q) {
        // The expected grid gains one quarter turn per round while turnFree starts again from src,
        // so one turn by 270 must equal three by 90.
        want = turnClockwise(want);
        const FreeTurnResult r = turnFree(*src, 90.0 * q);
        ASSERT_TRUE(r.picture) << q;
        EXPECT_EQ(levels(*r.picture), want) << q * 90 << " degrees";
        EXPECT_EQ(r.nowpoints, 15);
    }
}

// No picture means nothing to turn as well as input that is refused, NaN or RGB24, so a caller
// must test picture before using it.
TEST(FreeTurn, NoTurnGivesNoNewPicture) {
    auto src = greyPicture(filled(4, 4, 0));
    EXPECT_FALSE(turnFree(*src, 0).picture);
    EXPECT_FALSE(turnFree(*src, 360).picture);
    EXPECT_FALSE(turnFree(*src, std::nan("")).picture);
    Picture rgb(4, 4, PixelLayout::RGB24);
    EXPECT_FALSE(turnFree(rgb, 30).picture);
}

TEST(FreeTurn, AnEvenGreyStaysTheSameGreyInsideAndBlankOutside) {
    const int w = 41, h = 29, level = 100;
    auto src = greyPicture(filled(w, h, level));
    for (double degrees : {30.0, 45.0, 10.5, 77.0, 200.0}) {
        const FreeTurnResult r = turnFree(*src, degrees);
        ASSERT_TRUE(r.picture);
        const Grid out = levels(*r.picture);
        const int bw = r.picture->width(), bh = r.picture->height();
        const double a = degrees * std::numbers::pi / 180;
        int points = 0, checkedIn = 0, checkedOut = 0;
        std::int64_t sum = 0;
        for (int Y = 0; Y < bh; ++Y)
            for (int X = 0; X < bw; ++X) {
                const int v = out[std::size_t(Y)][std::size_t(X)];
                if (v != kBlank) {
                    ++points;
                    sum += v;
                }
                // Where the pixel's centre was before a clockwise turn, from
                // the source's centre, y downward.
                const double dx = X + 0.5 - bw / 2.0, dy = Y + 0.5 - bh / 2.0;
                // This is the inverse turn: at 90 degrees sx = dy and sy = -dx, so a pixel 6 below
                // the centre came from 6 right of it.
                const double sx = dx * std::cos(a) + dy * std::sin(a);
                const double sy = -dx * std::sin(a) + dy * std::cos(a);
                // Distance to the source's nearest edge, negative outside. Pixels within 1.5 of an
                // edge may be blended or blank, so their level is not checked.
                const double inside = std::min(w / 2.0 - std::fabs(sx), h / 2.0 - std::fabs(sy));
                if (inside > 1.5) {
                    EXPECT_EQ(v, level) << degrees << " at " << X << "," << Y;
                    ++checkedIn;
                } else if (inside < -1.5) {
                    EXPECT_EQ(v, kBlank) << degrees << " at " << X << "," << Y;
                    ++checkedOut;
                }
            }
        EXPECT_GT(checkedIn, w * h / 2);
        EXPECT_GT(checkedOut, 0);
        EXPECT_EQ(r.nowpoints, points);
        // The total here is the plain sum of levels, not divided by 255.
        EXPECT_EQ(r.nowpoints255, sum);
        // The turned area stays the picture's area, give or take its edge.
        EXPECT_NEAR(points, w * h, 2.0 * (w + h));
    }
}

TEST(FreeTurn, ADarkSpotRightOfTheCentreGoesClockwise) {
    // A 3 x 3 dark spot 6 pixels right of the centre of a light square.
    Grid g = filled(25, 25, 240);
    // Column 18 has its centre at 18.5, which is 6 right of the middle at 12.5.
    for (int r = 11; r <= 13; ++r)
        for (int c = 17; c <= 19; ++c) g[std::size_t(r)][std::size_t(c)] = 0;
    auto src = greyPicture(g);
    for (double degrees : {30.0, 60.0, 135.0, 300.0}) {
        const FreeTurnResult r = turnFree(*src, degrees);
        ASSERT_TRUE(r.picture);
        const Grid out = levels(*r.picture);
        int bx = 0, by = 0, best = 256;
        for (int Y = 0; Y < r.picture->height(); ++Y)
            for (int X = 0; X < r.picture->width(); ++X) {
                const int v = out[std::size_t(Y)][std::size_t(X)];
                if (v != kBlank && v < best) best = v, bx = X, by = Y;
            }
        // Clockwise on screen (y downward): (6, 0) goes to (6 cos, 6 sin).
        const double a = degrees * std::numbers::pi / 180;
        // Subtracting 0.5 turns a position into a pixel index. At 30 degrees the box is 35 wide,
        // giving 17.5 + 5.2 - 0.5 = 22.2.
        const double wantX = r.picture->width() / 2.0 + 6 * std::cos(a) - 0.5;
        const double wantY = r.picture->height() / 2.0 + 6 * std::sin(a) - 0.5;
        EXPECT_LE(std::fabs(bx - wantX), 1.0) << degrees;
        EXPECT_LE(std::fabs(by - wantY), 1.0) << degrees;
        EXPECT_EQ(best, 0) << degrees;
    }
}

TEST(FreeTurn, ATotalTurnSplitsIntoAQuarterTurnAndTheRest) {
    struct Case {
        double degrees;
        int quarter;
        double rest;
    };
    const Case cases[] = {
        {0, 0, 0},      {30, 0, 30},    {90, 90, 0},     {95.5, 90, 5.5},   {269.9, 180, 89.9},
        {-30, 270, 60}, {360, 0, 0},    {450, 90, 0},    {725, 0, 5},       {89.96, 90, 0},
        {359.97, 0, 0}, {-0.04, 0, 0},  {-90, 270, 0},   {12.34, 0, 12.3},
    };
    for (const Case& c : cases) {
        // Angles are rounded to a tenth before the quarter is taken: 89.96 counts as 90.0 and
        // leaves no rest. Negative ones wrap round, so -30 is 330 = 270 + 60.
        const TurnParts p = splitTurn(c.degrees);
        EXPECT_EQ(p.quarter, c.quarter) << c.degrees;
        EXPECT_NEAR(p.rest, c.rest, 1e-9) << c.degrees;
    }
    EXPECT_EQ(splitTurn(std::nan("")), TurnParts{});
}

}  // namespace
}  // namespace orvex
