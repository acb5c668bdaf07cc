/*
 * Holds the direct route from a drawing to G-code records, and on to a work area item, against the
 * longer route that writes the drawing as G-code text and reads it back. Records can only match if
 * coordinates are rounded as the text reader rounds them, so the conversion to thousandths and
 * from there to float is tested by itself first. The random drawings come from fixed seeds, so a
 * failing one can be made again.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

#include "gcode/gcode_reader.h"
#include "gcode/loadgcode.h"
#include "support/same_gcode_item.h"
#include "vector/polyline_records.h"
#include "vector/vector_gcode.h"
#include "vector/vector_item.h"

namespace {

using orvex::GcodeMachine;
using orvex::PointMm;
using orvex::Polyline;
using orvex::VectorLines;

// What the G-code reader makes of a number written in thousandths.
float fromtext(long long n) {
    char buf[48];
    // The sign is written apart because the whole part alone would lose it: -500 has the whole
    // part 0 and must become "-0.500". The fraction is padded to three digits, so 1001 gives
    // "1.001" and not "1.1".
    const int len = std::snprintf(buf, sizeof buf, "%s%lld.%03lld", n < 0 ? "-" : "", std::llabs(n) / 1000,
                                  std::llabs(n) % 1000);
    float v = 0;
    std::from_chars(buf, buf + len, v);
    return v;
}

struct FloatCase {
    long long thousandths;
    float want;
};

TEST(ThousandthsFloat, IsTheNearestFloatAndTiesGoToTheEvenOne) {
    // In the halfway cases the float with the even last bit wins: 2097152.375 lies between .25
    // (odd) and .5 (even) and goes up, while 2097152.125 lies between .0 (even) and .25 and goes
    // down.
    const FloatCase cases[] = {
        {0, 0.0f},
        {1, 0.001f},
        {1234, 1.234f},
        {-5678, -5.678f},
        {100000, 100.0f},
        // Floats lie 0.25 apart past 2^21 mm: halfway cases go to the even one.
        {2097152125, 2097152.0f},
        {2097152375, 2097152.5f},
        {-2097152375, -2097152.5f},
        // And 2 apart past 2^24.
        {16777217000, 16777216.0f},
        {16777219000, 16777220.0f},
    };
    for (const FloatCase& c : cases) {
        EXPECT_EQ(orvex::thousandthsfloat(c.thousandths), c.want) << c.thousandths;
        EXPECT_EQ(orvex::thousandthsfloat(c.thousandths), fromtext(c.thousandths)) << c.thousandths;
    }
}

TEST(ThousandthsFloat, AgreesWithReadingTheDecimalTextOverEveryMagnitude) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        // The shift of 0 to 53 bits spreads the values from zero up to 9e15; without it nearly all
        // would be huge. That bound lies below 2^53, so each value is still exact as a double.
        const long long n = (long long)(rng() % 9'000'000'000'000'000ull) >> (rng() % 54);
        const long long s = rng() % 2 ? n : -n;
        // A fatal check, so the loop ends at the first mismatch instead of reporting up to 200000
        // of them.
        ASSERT_EQ(orvex::thousandthsfloat(s), fromtext(s)) << s;
    }
}

TEST(Thousandths, RoundsHalvesAwayFromZeroAndGivesUpOnTheUnreachable) {
    EXPECT_EQ(orvex::thousandths(1.2344), 1234);
    EXPECT_EQ(orvex::thousandths(1.2346), 1235);
    EXPECT_EQ(orvex::thousandths(0.0005), 1);
    EXPECT_EQ(orvex::thousandths(-0.0005), -1);
    EXPECT_EQ(orvex::thousandths(-0.0004), 0);
    EXPECT_EQ(orvex::thousandths(1e300), 0);
    EXPECT_EQ(orvex::thousandths(std::nan("")), 0);
}

// Lines of every kind the reader sees: single points (dropped), closed runs,
// negative and fractional coordinates, exact halves of a thousandth.
VectorLines randomdrawing(unsigned seed, double sizeMm) {
    std::mt19937 rng(seed);
    // The range starts below zero so that some coordinates are negative: -35 to 350 for a size of
    // 350.
    std::uniform_real_distribution<double> at(-0.1 * sizeMm, sizeMm);
    std::uniform_int_distribution<int> count(0, 40);
    VectorLines d;
    d.widthMm = d.heightMm = sizeMm;
    for (int l = 0; l < 300; ++l) {
        Polyline p;
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            PointMm q{at(rng), at(rng)};
            // Points 3, 10, 17 and so on get an x on half a thousandth, as near as a double can
            // hold it: 12.3456 becomes 12.346 + 0.0005 = 12.3465. Both routes must round such a
            // value the same way.
            if (k % 7 == 3) q.x = std::round(q.x * 1000) / 1000 + 0.0005;
            p.points.push_back(q);
        }
        // Closing appends a copy of the first point, so a closed run of n points holds n + 1. Runs
        // of two points or fewer stay open.
        if (n > 2 && l % 3 == 0) {
            p.points.push_back(p.points.front());
            p.closed = true;
        }
        d.lines.push_back(std::move(p));
    }
    return d;
}

TEST(PolylineRecords, AreTheRecordsTheReaderMakesOfTheDrawingsGcodeText) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const VectorLines d = randomdrawing(seed, 350);
        // The same height must go to both routes, since y is turned over about it.
        const auto read = orvex::readgcode(orvex::polylinesgcode(d.lines, d.heightMm));
        ASSERT_TRUE(read.ok());
        SCOPED_TRACE("seed " + std::to_string(seed));
        orvex::testing::expectSameRecords(orvex::polylinerecords(d.lines, d.heightMm), read.gd);
    }
}

TEST(PolylineRecords, OfASingleLineAreAnOpeningMoveItsRunAndAClosingMove) {
    const std::vector<Polyline> lines = {{{{1, 2}}, false}, {{{3, 4}, {5.5, 6.25}}, false}};
    const std::vector<orvex::gdata> gd = orvex::polylinerecords(lines, 10);
    // The one-point line leaves no record, so four remain: the opening, the move to (3, 4), one
    // cut and the closing move. With a height of 10, y becomes 10 - 4 = 6 and 10 - 6.25 = 3.75.
    ASSERT_EQ(gd.size(), 4u);
    EXPECT_EQ(gd[0].lx, 0);
    EXPECT_EQ(gd[0].x, 0.0f);
    EXPECT_EQ(gd[1].lx, 0);
    EXPECT_EQ(gd[1].x, 3.0f);
    EXPECT_EQ(gd[1].y, 6.0f);
    EXPECT_EQ(gd[2].lx, 1);
    EXPECT_EQ(gd[2].x, 5.5f);
    EXPECT_EQ(gd[2].y, 3.75f);
    EXPECT_EQ(gd[3].lx, 0);
    EXPECT_EQ(gd[3].x, 0.0f);
}

struct DrawingCase {
    unsigned seed;
    double sizeMm;
    bool absolute;
};

class VectorItems : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(VectorItems, AreTheItemTheirGcodeTextLoadsAs) {
    const DrawingCase c = GetParam();
    GcodeMachine m;
    // The range has to hold the largest drawing, or loading refuses it: a size of 330 spans up to
    // 1.1 * 330 = 363 mm.
    m.maxhcxmm = m.maxhcymm = 400;
    m.jdzb = c.absolute;
    m.centerpointx = m.centerpointy = 2000;
    const VectorLines d = randomdrawing(c.seed, c.sizeMm);
    const auto item = orvex::loadvectoritem(d, m);
    ASSERT_TRUE(item.ok()) << item.failure.en;
    const auto text = orvex::loadgcodeitem(orvex::polylinesgcode(d.lines, d.heightMm), m);
    ASSERT_TRUE(text.ok());
    orvex::testing::expectSameItem(*item.item, *text.item);
}

INSTANTIATE_TEST_SUITE_P(RandomDrawings, VectorItems,
                         ::testing::Values(DrawingCase{11, 50, false}, DrawingCase{12, 330, false},
                                           DrawingCase{13, 330, true}, DrawingCase{14, 2.5, true}),
                         [](const ::testing::TestParamInfo<DrawingCase>& i) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique in the suite; the first case becomes Seed11Relative.
                             return "Seed" + std::to_string(i.param.seed) + (i.param.absolute ? "Absolute" : "Relative");
                         });

}  // namespace
