#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/posix/png_jpeg_codec.h"
#include "vector/trace.h"

namespace {

using orvex::PixelLayout;
using orvex::Picture;

// A work-area picture (level in R, A = 0 blank) of `w` x `h`, level `level`
// inside the rectangle [x0, x1) x [y0, y1) counted from the top.
Picture squarepicture(int w, int h, int x0, int y0, int x1, int y1, std::uint8_t level = 0) {
    Picture p(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.pixel(x, h - 1 - y);
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            px[0] = px[1] = px[2] = in ? level : 255;
            px[3] = in ? 255 : 0;
        }
    return p;
}

// Distance from a point to the edge of the axis-aligned square.
double toedge(orvex::PointMm p, double x0, double y0, double x1, double y1) {
    const bool inside = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    if (inside) return std::min({p.x - x0, x1 - p.x, p.y - y0, y1 - p.y});
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1}), dy = std::max({y0 - p.y, 0.0, p.y - y1});
    return std::hypot(dx, dy);
}

TEST(Trace, ABlackSquareBecomesOneClosedRunAlongItsEdge) {
    // 40 x 40 pixels at 0.1 mm: the square from (1, 2) to (5, 6) mm.
    const Picture pic = squarepicture(60, 80, 10, 20, 50, 60);
    orvex::TraceOptions o;
    o.smoothing = 0;  // corners kept
    const auto traced = orvex::tracepicture(pic, o, 0.1);
    ASSERT_TRUE(traced);
    ASSERT_EQ(traced->lines.size(), 1u);
    const orvex::Polyline& run = traced->lines[0];
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.points.front(), run.points.back());
    for (const auto& p : run.points) EXPECT_LE(toedge(p, 1, 2, 5, 6), 0.2) << p.x << ", " << p.y;
    // It goes all the way round: each side's middle is passed near.
    const orvex::PointMm middles[] = {{3, 2}, {3, 6}, {1, 4}, {5, 4}};
    for (const auto& m : middles) {
        double best = 1e9;
        for (const auto& p : run.points) best = std::min(best, std::hypot(p.x - m.x, p.y - m.y));
        EXPECT_LE(best, 1.0) << m.x << ", " << m.y;
    }
    EXPECT_NEAR(traced->widthMm, 6.0, 1e-9);
    EXPECT_NEAR(traced->heightMm, 8.0, 1e-9);
}

TEST(Trace, SmoothingRoundsTheCornersButKeepsTheEdge) {
    const Picture pic = squarepicture(60, 60, 10, 10, 50, 50);
    orvex::TraceOptions o;
    o.smoothing = 1.334;
    const auto traced = orvex::tracepicture(pic, o, 0.1);
    ASSERT_TRUE(traced);
    ASSERT_EQ(traced->lines.size(), 1u);
    // A rounded square passes inside its corners but still along its sides.
    double corner = 1e9;
    for (const auto& p : traced->lines[0].points) corner = std::min(corner, std::hypot(p.x - 1, p.y - 1));
    EXPECT_GT(corner, 0.2);
    int onside = 0;
    for (const auto& p : traced->lines[0].points) onside += toedge(p, 1, 1, 5, 5) <= 0.2;
    EXPECT_GT(onside, 4);
}

struct ThresholdCase {
    std::uint8_t level;
    int threshold;
    bool traced;
};

class TraceThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(TraceThreshold, APixelIsBlackWhenDarkerThanTheThreshold) {
    const ThresholdCase c = GetParam();
    const Picture pic = squarepicture(30, 30, 5, 5, 25, 25, c.level);
    orvex::TraceOptions o;
    o.threshold = c.threshold;
    const auto traced = orvex::tracepicture(pic, o, 0.1);
    ASSERT_TRUE(traced);
    EXPECT_EQ(traced->lines.size(), c.traced ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, TraceThreshold,
                         ::testing::Values(ThresholdCase{150, 128, false}, ThresholdCase{150, 200, true},
                                           ThresholdCase{127, 128, true}, ThresholdCase{128, 128, false}));

TEST(Trace, SpecksUpToTheSmallestSizeKeptAreDropped) {
    // A 3 x 3 speck: nine pixels.
    const Picture pic = squarepicture(20, 20, 8, 8, 11, 11);
    orvex::TraceOptions keep;
    keep.speck = 8;
    orvex::TraceOptions drop;
    drop.speck = 9;
    EXPECT_EQ(orvex::tracepicture(pic, keep, 0.1)->lines.size(), 1u);
    EXPECT_EQ(orvex::tracepicture(pic, drop, 0.1)->lines.size(), 0u);
}

TEST(Trace, BlankPixelsAreNeverBlackWhateverTheirLevel) {
    Picture pic = squarepicture(20, 20, 0, 0, 0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) pic.pixel(x, y)[0] = 0;  // dark level, A still 0
    const auto traced = orvex::tracepicture(pic, {}, 0.1);
    ASSERT_TRUE(traced);
    EXPECT_TRUE(traced->lines.empty());
}

}  // namespace

namespace {

// The sample scan for tracing: its sun is a ring of 5-pixel strokes round a
// circle of 30 pixels at (240, 60), and four 2 x 2 specks lie on the paper.
TEST(Trace, TheSampleScansSunBecomesTwoRingsAndItsSpecksGoAtTheirSize) {
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/samples/vector/line_drawing.png", std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = orvex::PngJpegCodec().decode(png);
    ASSERT_TRUE(decoded.picture);
    orvex::TraceOptions o;
    o.speck = 4;
    const auto traced = orvex::tracepicture(*decoded.picture, o, 0.1);
    ASSERT_TRUE(traced);
    // A run lying wholly on a circle of the radius, in millimetres.
    auto ringof = [&](double radius) {
        int found = 0;
        for (const auto& l : traced->lines) {
            bool on = true;
            for (const auto& p : l.points) on = on && std::fabs(std::hypot(p.x - 24.0, p.y - 6.0) - radius) <= 0.15;
            found += on && l.closed;
        }
        return found;
    };
    EXPECT_EQ(ringof(3.25), 1);
    EXPECT_EQ(ringof(2.75), 1);
    for (const auto& l : traced->lines) EXPECT_TRUE(l.closed);

    o.speck = 3;
    const auto withspecks = orvex::tracepicture(*decoded.picture, o, 0.1);
    ASSERT_TRUE(withspecks);
    EXPECT_EQ(withspecks->lines.size(), traced->lines.size() + 4);
}

}  // namespace
