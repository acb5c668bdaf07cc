/*
 * Passes G-code text to loadgcodeitem and checks what comes back: an item with its points,
 * picture, fitting zoom and position, or a failure with a message and no item. Short inline
 * programs pin down exact numbers, fixture files run through one parameterised test, and a
 * generated star tests a long program. Item points count y from the top of the work area while
 * picture rows are stored from the bottom, so most pixel checks go through drawn, which converts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gcode/gcode_picture.h"
#include "gcode/loadgcode.h"
#include "gcode_testing.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// The centre keeps its default, which the placement test below relies on being 500.
GcodeMachine q1() {
    GcodeMachine m;
    m.maxhcxmm = m.maxhcymm = 102;
    return m;
}

// Drawn size in millimetres, from the extent at scale 1.
double widthmm(const tp& item) { return item.owidth * 0.1; }
// oheight counts steps, one fewer than the rows drawn: 100 steps of 0.1 mm are 10 mm, in a picture
// 101 high.
double heightmm(const tp& item) { return item.oheight * 0.1; }

}  // namespace

TEST(LoadGcode, MakesADrawnItemFromASingleCut) {
    const GcodeLoadResult r = loadgcodeitem("G1 X10 Y10", q1());
    ASSERT_TRUE(r.ok());
    const tp& item = *r.item;
    EXPECT_TRUE(item.isgc);
    EXPECT_FALSE(item.haveg23);
    ASSERT_EQ(item.gd.size(), 3u);
    // Both axes advance 100 steps together, so the diagonal has 101 points rather than 201. At
    // zoom 1 the original and current counts agree.
    EXPECT_EQ(item.lx.size(), 101u);
    EXPECT_EQ(item.yuanpoints, 101);
    EXPECT_EQ(item.nowpoints, 101);
    EXPECT_EQ(item.owidth, 100);
    EXPECT_EQ(item.oheight, 100);
    EXPECT_EQ(item.zoomx, 1);
    EXPECT_EQ(item.zoomy, 1);
    EXPECT_EQ(item.kleft, 0);
    ASSERT_TRUE(item.xstexture);
    const Picture& pic = *item.xstexture;
    ASSERT_EQ(pic.width(), 101);
    ASSERT_EQ(pic.height(), 101);
    EXPECT_EQ(pic.layout(), PixelLayout::RGBA32);
    // The cut rises to the right, so on the work area (y down) it starts at
    // the bottom left: stored row 0, pixel 0.
    EXPECT_EQ(item.x.front(), 0);
    EXPECT_EQ(item.y.front(), 100);
    const std::uint8_t* p = pic.pixel(0, 0);
    EXPECT_EQ(p[0], 139);
    EXPECT_EQ(p[1], 95);
    EXPECT_EQ(p[2], 101);
    EXPECT_EQ(p[3], 255);
    EXPECT_TRUE(drawn(pic, 100, 0));
    EXPECT_FALSE(drawn(pic, 0, 0));
    EXPECT_EQ(pic.pixel(0, 100)[3], 0);
    // Exactly one pixel per point: the line is neither thickened nor broken.
    int count = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) count += drawn(pic, x, y);
    EXPECT_EQ(count, 101);
}

TEST(LoadGcode, ShowsAClockwiseHalfCircleAsAnArchWithItsTopUp) {
    // I5 J0 puts the centre at (5, 0) with radius 5. Going clockwise from the origin to (10, 0)
    // passes over (5, 5), so the picture is 101 x 51 with its top at (50, 0); the centre itself,
    // at (50, 50), stays empty.
    const GcodeLoadResult r = loadgcodeitem("G2 X10 Y0 I5 J0\n", q1());
    ASSERT_TRUE(r.ok());
    const tp& item = *r.item;
    EXPECT_TRUE(item.haveg23);
    const Picture& pic = *item.xstexture;
    ASSERT_EQ(pic.width(), 101);
    ASSERT_EQ(pic.height(), 51);
    EXPECT_TRUE(drawn(pic, 50, 0));
    EXPECT_TRUE(drawn(pic, 0, 50));
    EXPECT_TRUE(drawn(pic, 100, 50));
    EXPECT_FALSE(drawn(pic, 0, 0));
    EXPECT_FALSE(drawn(pic, 50, 50));
    EXPECT_TRUE(runsareclosed(item.lx));
}

TEST(LoadGcode, ReadsAFullCircleInOneArcAsASingleDot) {
    const GcodeLoadResult r = loadgcodeitem("G0 X3 Y3\nG2 X3 Y3 I5 J0\n", q1());
    ASSERT_TRUE(r.ok());
    // Start and end are both (3, 3), so the arc covers no distance, and type 3 marks a run of one
    // point.
    EXPECT_EQ(r.item->lx, (std::vector<std::uint8_t>{3}));
    EXPECT_EQ(r.item->width(), 1);
    EXPECT_EQ(r.item->height(), 1);
}

TEST(LoadGcode, FitsADrawingWiderThanTheMachineIntoTwoThirdsOfItsRange) {
    const GcodeLoadResult r = loadgcodeitem("G0 X0 Y0\nG1 X150 Y0\nG1 X150 Y40\n", q1());
    ASSERT_TRUE(r.ok());
    const tp& item = *r.item;
    EXPECT_EQ(item.owidth, 1500);
    EXPECT_EQ(item.oheight, 400);
    EXPECT_NEAR(item.zoomx, 0.453, 0.001);
    EXPECT_EQ(item.zoomy, item.zoomx);
    // Two thirds of 102 mm is 68 mm, and the drawing counts as 1501 points, or 150.1 mm: 68 /
    // 150.1 = 0.453. The comparison is made in float so that it can be exact.
    EXPECT_EQ(float(item.zoomx), 102.0f / 1.5f / 150.1f);
    EXPECT_NEAR(item.width() * 0.1, 68, 0.2);
    // The count at scale 1 is kept after fitting: 1500 + 400 steps and the first point. nowpoints
    // describes the smaller drawing.
    EXPECT_EQ(item.yuanpoints, 1901);
    EXPECT_EQ(item.nowpoints, int(item.lx.size()));
    EXPECT_LT(item.nowpoints, item.yuanpoints);
}

TEST(LoadGcode, FitsByTheLongerSideAndLeavesDrawingsThatFitAlone) {
    struct Case {
        const char* text;
        double zoom;  // 0: stays at scale 1
    };
    // In the last row the width, 150.4 mm with its extra point, exceeds the height of 150.1, yet
    // the height sets the zoom. The fitted width is then about 68.1 mm, slightly over two thirds
    // of the range.
    const Case cases[] = {
        // 102.4 mm plus one point: exactly the range plus half a millimetre.
        {"G1 X102.4 Y10", 0},
        {"G1 X102.5 Y10", 102.0f / 1.5f / 102.6f},
        // Taller than wide: fitted by height.
        {"G1 X40 Y150", 102.0f / 1.5f / 150.1f},
        // Nearly square: fitted by height as well.
        {"G1 X150.3 Y150", 102.0f / 1.5f / 150.1f},
    };
    for (const Case& c : cases) {
        const GcodeLoadResult r = loadgcodeitem(c.text, q1());
        ASSERT_TRUE(r.ok()) << c.text;
        // A drawing that fits must keep a zoom of exactly 1; a computed zoom gets the usual float
        // tolerance.
        if (c.zoom == 0)
            EXPECT_EQ(r.item->zoomx, 1) << c.text;
        else
            EXPECT_FLOAT_EQ(float(r.item->zoomx), float(c.zoom)) << c.text;
    }
}

TEST(LoadGcode, FitsToTheSmallerMachinesRange) {
    GcodeMachine q7;
    q7.maxhcxmm = q7.maxhcymm = 62;
    q7.centerpointx = q7.centerpointy = 300;
    const GcodeLoadResult r = loadgcodeitem("G1 X80 Y20", q7);
    ASSERT_TRUE(r.ok());
    // 62 / 1.5 is about 41.3 mm; the tolerance allows two points for rounding.
    EXPECT_NEAR(r.item->width() * 0.1, 62 / 1.5, 0.2);
}

TEST(LoadGcode, PlacesTheItemAroundTheMachinesCentreWithAbsoluteCoordinates) {
    GcodeMachine m = q1();
    m.jdzb = true;
    GcodeLoadResult r = loadgcodeitem("G1 X10 Y20", m);
    ASSERT_TRUE(r.ok());
    // Integer division drops the half: 500 - 50 = 450 across and 500 - 100 = 400 down.
    EXPECT_EQ(r.item->posx, 500 - 101 / 2);
    EXPECT_EQ(r.item->posy, 500 - 201 / 2);
    // A fitted drawing is placed by its fitted size.
    r = loadgcodeitem("G1 X150 Y10", m);
    ASSERT_TRUE(r.ok());
    // The fitted width is about 680 points, so the item starts near 160. Using the unfitted 1501
    // would put it at 500 - 750 = -250.
    EXPECT_EQ(r.item->posx, 500 - r.item->width() / 2);
    m.jdzb = false;
    r = loadgcodeitem("G1 X10 Y20", m);
    EXPECT_EQ(r.item->posx, 0);
    EXPECT_EQ(r.item->posy, 0);
}

TEST(LoadGcode, ReportsEachFailureWithItsMessageAndNoItem) {
    struct Case {
        const char* text;
        GcodeFailure failure;
        const char* cn;
        const char* en;
    };
    const Case cases[] = {
        {"", GcodeFailure::blanktext, "空白gcode", "Blank gcode"},
        {"(only a comment)\nM3 S1000\nM5\n", GcodeFailure::novalidlines, "不是有效gcode文件",
         "Is not a valid gcode file"},
        {"G0 X10 Y10\nG0 X20 Y5\n", GcodeFailure::nopoints, "空白gcode2", "Blank gcode2"},
        {"G1 X3001 Y0", GcodeFailure::overflow, "数值溢出错误", "Value overflow error"},
        {"G0 X-1500 Y0\nG1 X1500.1 Y0", GcodeFailure::overflow, "数值溢出错误", "Value overflow error"},
        {"G1 X10\nG1 X", GcodeFailure::badnumber, "gcode第2行无法读取", "G-code line 2 cannot be read"},
    };
    for (const Case& c : cases) {
        const GcodeLoadResult r = loadgcodeitem(c.text, q1());
        EXPECT_EQ(r.failure, c.failure) << c.text;
        EXPECT_FALSE(r.item) << c.text;
        EXPECT_EQ(r.message().pick(1), c.cn) << c.text;
        EXPECT_EQ(r.message().pick(2), c.en) << c.text;
    }
}

TEST(LoadGcode, AcceptsADrawingExactlyAtTheWidthLimit) {
    // 2999.9 mm = 29999 points from the origin: 30000 wide.
    const GcodeLoadResult r = loadgcodeitem("G1 X2999.9", q1());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.item->owidth, 29999);
    // The limit applies to the size before fitting; the picture made afterwards is only as wide as
    // the fitted drawing, about 680 points.
    EXPECT_LT(r.item->width(), 1100);
}

// Each fixture, with the size it spans and whether it holds arcs.
struct FixtureCase {
    const char* file;
    double widthmm, heightmm;
    bool arcs;
    // Number of separate strokes, counting a lone dot as one.
    int runs;
};

class GcodeFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(GcodeFixture, LoadsIntoClosedRunsOfTheExpectedSize) {
    const FixtureCase& c = GetParam();
    const std::string text = fixture(c.file);
    // fixture returns an empty string when the file cannot be opened, so a missing file stops here
    // instead of looking like a reader failure.
    ASSERT_FALSE(text.empty()) << c.file;
    const GcodeLoadResult r = loadgcodeitem(text, q1());
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.message().en;
    const tp& item = *r.item;
    EXPECT_NEAR(widthmm(item), c.widthmm, 0.15) << c.file;
    EXPECT_NEAR(heightmm(item), c.heightmm, 0.15) << c.file;
    EXPECT_EQ(item.haveg23, c.arcs) << c.file;
    EXPECT_TRUE(runsareclosed(item.lx)) << c.file;
    int runs = 0;
    // Each closed run holds exactly one point of type 0 or 3, its first, so counting those counts
    // the runs.
    for (std::uint8_t t : item.lx) runs += t == 0 || t == 3;
    EXPECT_EQ(runs, c.runs) << c.file;
    for (std::size_t i = 0; i < item.lx.size(); ++i)
        ASSERT_TRUE(drawn(*item.xstexture, item.x[i], item.y[i])) << c.file << " point " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, GcodeFixture,
                         ::testing::Values(FixtureCase{"square_and_triangle.nc", 40, 20, false, 2},
                                           FixtureCase{"circle_and_rounded_box.ngc", 60, 20, true, 2},
                                           FixtureCase{"compact_words.gcode", 35, 20, false, 2},
                                           FixtureCase{"radius_arcs.nc", 20, 20, false, 1},
                                           FixtureCase{"crlf_comma.nc", 10, 4.75, false, 1}));

TEST(LoadGcode, RefusesAFileOfSetupLinesOnly) {
    const GcodeLoadResult r = loadgcodeitem(fixture("comments_only.nc"), q1());
    EXPECT_EQ(r.failure, GcodeFailure::novalidlines);
}

TEST(LoadGcode, NamesTheLineOfAnArcCarryingADepthWord) {
    // The depth word takes the place of I in the positional reading.
    const GcodeLoadResult r = loadgcodeitem(fixture("arc_with_depth.ngc"), q1());
    EXPECT_EQ(r.failure, GcodeFailure::badnumber);
    EXPECT_EQ(r.line, 8);
    EXPECT_EQ(r.message().en, "G-code line 8 cannot be read");
}

TEST(LoadGcode, DrawsEveryCornerOfAThousandLinePolyline) {
    // A star-shaped polyline of 1000 cuts with a header, written the way a
    // plotting script would.
    std::string text = "; star\nG21\nG90\nM4 S0\n";
    const double pi = 3.14159265358979;
    std::vector<float> xs, ys;
    for (int i = 0; i <= 1000; ++i) {
        const double a = 2 * pi * i / 1000;
        // Alternating radii of 20 and 40 mm make the spikes. Around the centre (50, 50) every
        // coordinate stays between 10 and 90 mm, so the star fits the machine and is drawn at zoom
        // 1.
        const double rr = i % 2 ? 20 : 40;
        char x[32], y[32];
        std::snprintf(x, sizeof x, "%.3f", 50 + rr * std::cos(a * 7));
        std::snprintf(y, sizeof y, "%.3f", 50 + rr * std::sin(a * 7));
        // The corners are read back from the printed text, so the test rounds the same
        // three-decimal values the loader sees.
        xs.push_back(std::stof(x));
        ys.push_back(std::stof(y));
        text += std::string(i == 0 ? "G0 X" : "G1 X") + x + " Y" + y + (i == 0 ? "\nM3 S800\n" : " F1500\n");
    }
    text += "M5\nG0 X0 Y0\n";
    const GcodeLoadResult r = loadgcodeitem(text, q1());
    ASSERT_TRUE(r.ok()) << r.message().en;
    const tp& item = *r.item;
    EXPECT_EQ(item.gd.size(), 1003u);
    EXPECT_TRUE(runsareclosed(item.lx));
    // The corners span the drawing, and every one of them is drawn.
    const auto topoint = [](float v) { return int(v / 0.1f + 0.5f); };
    int minx = 1 << 30, maxx = 0, miny = 1 << 30, maxy = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        minx = std::min(minx, topoint(xs[i]));
        maxx = std::max(maxx, topoint(xs[i]));
        miny = std::min(miny, topoint(ys[i]));
        maxy = std::max(maxy, topoint(ys[i]));
    }
    // The final G0 to the origin must not count towards the extent; if it did, the minimum would
    // be 0 instead of about 100.
    EXPECT_EQ(item.owidth, maxx - minx);
    EXPECT_EQ(item.oheight, maxy - miny);
    // Subtracting from maxy turns y downward, so the highest corner lands on row 0.
    for (std::size_t i = 0; i < xs.size(); ++i)
        ASSERT_TRUE(drawn(*item.xstexture, topoint(xs[i]) - minx, maxy - topoint(ys[i]))) << "corner " << i;
}
