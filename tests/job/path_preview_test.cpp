#include "job/path_preview.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

PointList listOf(std::initializer_list<std::array<int, 3>> entries) {
    PointList l;
    for (const auto& e : entries) l.push(e[0], e[1], std::uint8_t(e[2]));
    return l;
}

// Shown coordinates (top row 0) of a picture stored bottom row first.
const std::uint8_t* at(const Picture& p, int x, int y) { return p.pixel(x, p.height() - 1 - y); }

bool isGround(const std::uint8_t* px) { return px[0] == 255 && px[1] == 255 && px[2] == 255; }
bool isBlack(const std::uint8_t* px) { return px[0] < 40 && px[1] < 40 && px[2] < 40; }

}  // namespace

TEST(PathPreview, StepsFollowTheListWithTravelMovesApart) {
    // Pictures: a row of three, a jump of 4, one diagonal step; then G-code:
    // a run from its start (travel) and a dot (travel).
    const PointList list = listOf({{1, 0, 65},
                                   {10, 5, 64},
                                   {11, 5, 64},
                                   {12, 5, 34},
                                   {16, 5, 64},
                                   {17, 6, 64},
                                   {2, 0, 65},
                                   {17, 9, 0},
                                   {20, 9, 1},
                                   {20, 13, 2},
                                   {10, 13, 3}});
    PathTimes t;
    t.pictureMs = 8;
    t.cutMs = 4;
    t.totalMs = 1000;
    const PathPreview p = buildPathPreview(list, t);
    EXPECT_EQ(p.entries, 11u) << "the start menu counts the markers too";
    ASSERT_EQ(p.steps.size(), 9u);
    std::vector<bool> travel;
    for (const PathStep& s : p.steps) travel.push_back(s.travel);
    EXPECT_EQ(travel, (std::vector<bool>{false, false, false, true, false, true, false, false, true}));
    // 4 along the row, 3 down to the run's start, 10 left to the dot.
    EXPECT_DOUBLE_EQ(p.travelPoints, 4 + 3 + 10);
    EXPECT_EQ(p.minx, 10);
    EXPECT_EQ(p.maxx, 20);
    EXPECT_EQ(p.miny, 5);
    EXPECT_EQ(p.maxy, 13);

    // Costs: black picture points 8, type 34 (level 120) 8 * 135 / 255,
    // G-code points 4; scaled so the last step ends at the estimate.
    const double costs[] = {8, 8, 8 * 135.0 / 255, 8, 8, 4, 4, 4, 4};
    double total = 0;
    for (double c : costs) total += c;
    double sum = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        sum += costs[i];
        EXPECT_NEAR(p.msAfter(i + 1), sum * 1000 / total, 1.0) << i;
    }
    EXPECT_EQ(p.msAfter(0), 0);
    EXPECT_EQ(p.msAfter(9), 1000);
    EXPECT_EQ(p.msAfter(50), 1000);
}

TEST(PathPreview, AnEmptyListHasNoSteps) {
    const PathPreview p = buildPathPreview(PointList{}, PathTimes{8, 4, 0});
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.msAfter(3), 0);
    auto pic = renderPathPreview(p, 0, 4);
    ASSERT_TRUE(pic);
    EXPECT_GT(pic->width(), 0);
}

TEST(PathPreview, DrawsReachedStepsByOrderTheRestGreyAndTravelAsLines) {
    // Two dots far apart in a row, then a third below the first.
    const PointList list = listOf({{1, 0, 65}, {0, 0, 64}, {20, 0, 64}, {0, 10, 64}});
    const PathPreview p = buildPathPreview(list, PathTimes{8, 4, 24});
    const int scale = 2, margin = 8;
    auto cell = [&](const Picture& pic, int x, int y) { return at(pic, margin + x * scale, margin + y * scale); };

    const auto none = renderPathPreview(p, 0, scale);
    EXPECT_EQ(none->width(), 21 * scale + 2 * margin);
    EXPECT_EQ(none->height(), 11 * scale + 2 * margin);
    const std::uint8_t* ahead = cell(*none, 0, 0);
    EXPECT_FALSE(isGround(ahead));
    EXPECT_TRUE(ahead[0] > 200 && ahead[0] < 255 && ahead[1] > 200 && ahead[2] > 200) << "not yet reached: light grey";
    EXPECT_TRUE(isGround(at(*none, margin + 10 * scale, margin))) << "no travel line before the steps are reached";

    const auto two = renderPathPreview(p, 2, scale);
    const std::uint8_t* first = cell(*two, 0, 0);
    const std::uint8_t* second = cell(*two, 20, 0);
    EXPECT_GT(first[2], first[0]) << "the first step is blue";
    EXPECT_TRUE(second[1] > second[0] && second[1] > second[2]) << "the middle step is green";
    // The jump between them is a thin line through the cells' middles.
    EXPECT_TRUE(isBlack(at(*two, margin + 10 * scale + 1, margin + 1)));
    EXPECT_TRUE(isGround(at(*two, margin + 10 * scale + 1, margin + 3))) << "one pixel wide";
    // The third step is not reached: grey, no line down to it yet.
    EXPECT_EQ(cell(*two, 0, 10)[0], ahead[0]);
    EXPECT_TRUE(isGround(at(*two, margin + 1, margin + 5 * scale)));

    const auto all = renderPathPreview(p, 3, scale);
    EXPECT_GT(cell(*all, 0, 10)[0], cell(*all, 0, 10)[2]) << "the last step is red";
    EXPECT_TRUE(isBlack(at(*all, margin + 10 * scale + 1, margin + 5 * scale + 1))) << "the diagonal jump back";
}

TEST(PathPreview, ScaleKeepsTheLongerSideNearAThousandPixels) {
    const PathPreview small = buildPathPreview(listOf({{1, 0, 65}, {0, 0, 64}, {49, 9, 64}}), PathTimes{});
    EXPECT_EQ(pathPreviewScale(small), 8);
    const PathPreview wide = buildPathPreview(listOf({{1, 0, 65}, {0, 0, 64}, {511, 0, 64}}), PathTimes{});
    EXPECT_EQ(pathPreviewScale(wide), 2);
    const PathPreview full = buildPathPreview(listOf({{1, 0, 65}, {0, 0, 64}, {1019, 0, 64}}), PathTimes{});
    EXPECT_EQ(pathPreviewScale(full), 1);
}

}  // namespace orvex
