/*
 * Checks how work-area items become the point list a machine engraves. The tests build small
 * items, pass them to clist through build, and compare the entries as x, y, type triples; the
 * merging step hebingdklist is also tested directly. Pictures are merged into one point per pixel,
 * ordered by the fill mode and repeated; G-code runs keep their own order and repeat separately. A
 * marker entry opens each of the two sections. Where an ordering is too complex to write out, the
 * expected list comes from calling the ordering function itself.
 */
#include "job/clist.h"

#include <gtest/gtest.h>

#include <random>

#include "items.h"
#include "job/hebing.h"
#include "job/path_order.h"
#include "point_sets.h"

namespace orvex {
namespace {

using testitems::blank;
using testpoints::Triple;
using Items = std::vector<std::unique_ptr<tp>>;

// The result of clist is checked here, so a test that expects refusal passes expectok = false and
// can still look at the list.
std::vector<Triple> build(const Items& items, const ClistParams& p, bool expectok = true) {
    PointList list;
    EXPECT_EQ(clist(items, p, list), expectok);
    return testpoints::triples(list);
}

ClistParams fill(int mode, int dkci = 1, int cutci = 1) {
    ClistParams p;
    p.fillmode = mode;
    p.dkci = dkci;
    p.cutci = cutci;
    return p;
}

// A marker has type 65 and carries its section in x: 1 for pictures, 2 for G-code.
const Triple picturemarker{1, 0, 65};
const Triple gcodemarker{2, 0, 65};

// The expected types follow 64 - tone / 4 in whole numbers: tone 100 gives 64 - 25 = 39 and tone
// 200 gives 14. At x = 1 the tones 40 and 20 meet, and the darker 20 wins with 64 - 5 = 59.
TEST(Hebing, OverlappingPicturesKeepTheDarkerToneOnce) {
    Items items;
    items.push_back(testitems::picture(0, 0, {{100, 40}}));  // type 39, 54
    items.push_back(testitems::picture(1, 0, {{20, 200}}));  // type 59, 14
    items.push_back(testitems::picture(2, 0, {{200}}));      // equal tone: the earlier stays
    const auto v = testitems::view(items);
    PointList out;
    const std::int64_t area = hebingdklist(v, 0, v.size(), false, out);
    EXPECT_EQ(area, 3);
    EXPECT_EQ(testpoints::triples(out), (std::vector<Triple>{{0, 0, 39}, {1, 0, 59}, {2, 0, 14}}));
}

// The row starts at x = 3, so tones 244 and 255 and the blank cell at x = 5 to 7 leave a gap in
// the list. Tone 243 is the lightest that still gives a point, 64 - 60 = 4.
TEST(Hebing, EmitsTonesUpTo243AndSkipsTransparentPixels) {
    Items items;
    items.push_back(testitems::picture(3, 2, {{0, 243, 244, 255, blank, 4}}));
    const auto v = testitems::view(items);
    PointList out;
    hebingdklist(v, 0, v.size(), false, out);
    EXPECT_EQ(testpoints::triples(out), (std::vector<Triple>{{3, 2, 64}, {4, 2, 4}, {8, 2, 63}}));
}

// Direction depends on the absolute y, not on the row within the picture: the picture's first row
// is y = 7 and already runs right to left.
TEST(Hebing, BackAndForthRowsCountParityFromTheWorkAreaTop) {
    Items items;
    items.push_back(testitems::picture(5, 7, {{10, 20, 30}, {40, 50, 60}}));
    const auto v = testitems::view(items);
    PointList out;
    hebingdklist(v, 0, v.size(), true, out);
    // Row 7 is odd: right to left.
    EXPECT_EQ(testpoints::triples(out),
              (std::vector<Triple>{{7, 7, 57}, {6, 7, 59}, {5, 7, 62}, {5, 8, 54}, {6, 8, 52}, {7, 8, 49}}));
}

// The two pictures span x 10 to 32 and y 20 to 25, end excluded, so the area is 22 * 5 = 110 with
// the gap between them included. The 100 x 100 G-code item would have stretched the box to the
// origin. Only 20 solid pixels and one opaque cell become points.
TEST(Hebing, BoundingBoxAreaSkipsGcodeItems) {
    Items items;
    items.push_back(testitems::solid(10, 20, 5, 4, 0));
    items.push_back(testitems::gcode(0, 0, {{0, 0, 3}}, 100, 100));
    items.push_back(testitems::picture(30, 22, {{blank, blank}, {blank, blank}, {blank, 9}}));
    const auto v = testitems::view(items);
    ScratchPoints s;
    EXPECT_EQ(hebingdklist(v, 0, v.size(), s), std::int64_t(32 - 10) * (25 - 20));
    EXPECT_EQ(s.ccscount(), 21);
    // The scratch still holds 21 points from the call before, so a count of 0 shows that each call
    // starts afresh.
    EXPECT_EQ(hebingdklist(v, 1, 1, s), 0);  // a range with no picture
    EXPECT_EQ(s.ccscount(), 0);
}

// Mode 2 runs both rows left to right; mode 1 turns the second row round.
TEST(Clist, PictureSectionFollowsItsMarkerInEveryFillMode) {
    Items items;
    items.push_back(testitems::picture(0, 0, {{0, 10}, {20, 30}}));
    const auto rows = build(items, fill(2));
    EXPECT_EQ(rows, (std::vector<Triple>{picturemarker, {0, 0, 64}, {1, 0, 62}, {0, 1, 59}, {1, 1, 57}}));
    const auto zigzag = build(items, fill(1));
    EXPECT_EQ(zigzag, (std::vector<Triple>{picturemarker, {0, 0, 64}, {1, 0, 62}, {1, 1, 57}, {0, 1, 59}}));
}

TEST(Clist, TimeSavingFillOrdersOnlyPicturesWithAQuarterEmpty) {
    // Solid: falls back to back-and-forth rows.
    Items solid;
    solid.push_back(testitems::solid(2, 3, 20, 10, 50));
    EXPECT_EQ(build(solid, fill(0)), build(solid, fill(1)));

    // 30 % empty: the path ordering.
    std::mt19937 rng(5);
    std::vector<std::vector<int>> tones(20, std::vector<int>(20, 80));
    int holes = 0;
    // Only a cell that was not blank yet is counted, so repeated draws still end with exactly 120
    // holes in 400 cells.
    while (holes < 120) {
        int& cell = tones[rng() % 20][rng() % 20];
        if (cell != blank) cell = blank, ++holes;
    }
    Items sparse;
    sparse.push_back(testitems::picture(4, 4, tones));
    const auto v = testitems::view(sparse);
    ScratchPoints s;
    hebingdklist(v, 0, 1, s);
    PointList expect;
    expect.push(1, 0, 65);
    // Calling cc2 on the merged points pins down which ordering clist picks, without fixing the
    // order itself in this test.
    cc2(s, expect);
    EXPECT_EQ(build(sparse, fill(0)), testpoints::triples(expect));
    EXPECT_NE(build(sparse, fill(0)), build(sparse, fill(1)));
}

// The pattern leaves out about a third of the cells, so the quarter-empty condition holds, and n
// <= 50000 lets in one point past the threshold.
TEST(Clist, TimeSavingFillTakesTheLargeSetVariantAbove50000Points) {
    Items items;
    std::vector<std::vector<int>> tones(300, std::vector<int>(300, blank));
    int n = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            if ((x / 3 + y / 4) % 3 != 0 && n <= 50000) tones[std::size_t(y)][std::size_t(x)] = 30, ++n;
    ASSERT_EQ(n, 50001);
    items.push_back(testitems::picture(0, 0, tones));
    const auto v = testitems::view(items);
    ScratchPoints s;
    hebingdklist(v, 0, 1, s);
    PointList large, small;
    large.push(1, 0, 65);
    small.push(1, 0, 65);
    cc1(s, large);
    cc2(s, small);
    // If both variants gave the same order, the last comparison could not tell which one was used.
    ASSERT_NE(testpoints::triples(large), testpoints::triples(small));
    EXPECT_EQ(build(items, fill(0)), testpoints::triples(large));
}

// The second pass runs backwards from where the first ended, so the turning points c and a appear
// twice in a row.
TEST(Clist, PictureRepeatsAlternateDirection) {
    Items items;
    items.push_back(testitems::picture(0, 0, {{0, 4, 8}}));
    const Triple a{0, 0, 64}, b{1, 0, 63}, c{2, 0, 62};
    EXPECT_EQ(build(items, fill(2, 3)), (std::vector<Triple>{picturemarker, a, b, c, c, b, a, a, b, c}));
    // Counts are limited to 1..10.
    EXPECT_EQ(build(items, fill(2, 0)).size(), 4u);
    // A count of 25 is cut to 10, giving the marker and 10 * 3 points.
    EXPECT_EQ(build(items, fill(2, 25)).size(), 1u + 30u);
}

// Types 0, 1, 2 and 3 are run start, inside, run end and dot. A repeated run stays one run: its
// turning points appear once and become type 1, and only the final entry is type 2. Two passes
// over four points give 4 + 3 = 7 entries. A dot is repeated in place.
TEST(Clist, GcodeRepeatsWalkEachRunBackAndForth) {
    Items items;
    items.push_back(testitems::gcode(100, 200, {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 2}, {9, 9, 3}}));
    const Triple A{100, 200, 0}, B{101, 200, 1}, C{102, 200, 1}, D{103, 200, 1};
    const Triple end{100, 200, 2}, dot{109, 209, 3};
    EXPECT_EQ(build(items, fill(2, 1, 2)), (std::vector<Triple>{gcodemarker, A, B, C, D, C, B, end, dot, dot}));
    // Three passes end on the far end of the run.
    EXPECT_EQ(build(items, fill(2, 1, 3)),
              (std::vector<Triple>{gcodemarker, A, B, C, D, C, B, {100, 200, 1}, B, C, {103, 200, 2}, dot, dot, dot}));
    // Once: the points as they are.
    EXPECT_EQ(build(items, fill(2, 1, 1)),
              (std::vector<Triple>{gcodemarker, A, B, C, {103, 200, 2}, dot}));
}

// The margins count only while kwide and kheight equal the picture's size, here 8 x 6: 10 + 2 = 12
// and 20 + 3 = 23. On a mismatch clist drops them and also zeroes kleft and kup in the item, so it
// changes its input.
TEST(Clist, GcodeOffsetIncludesTheFrameMarginsUnlessTheFrameIsStale) {
    Items items;
    items.push_back(testitems::gcode(10, 20, {{0, 0, 3}}, 8, 6));
    items[0]->kleft = 2;
    items[0]->kup = 3;
    items[0]->kwide = 8;
    items[0]->kheight = 6;
    EXPECT_EQ(build(items, fill(2)), (std::vector<Triple>{gcodemarker, {12, 23, 3}}));
    items[0]->kwide = 9;  // the picture changed size since the frame was set
    EXPECT_EQ(build(items, fill(2)), (std::vector<Triple>{gcodemarker, {10, 20, 3}}));
    EXPECT_EQ(items[0]->kleft, 0);
    EXPECT_EQ(items[0]->kup, 0);
}

// The G-code item was added first, yet the picture section leads.
TEST(Clist, SectionsComeInOrderAndOnlyWhenTheirItemsExist) {
    Items items;
    items.push_back(testitems::gcode(0, 0, {{5, 5, 3}}));
    EXPECT_EQ(build(items, fill(2)), (std::vector<Triple>{gcodemarker, {5, 5, 3}}));
    items.push_back(testitems::picture(1, 1, {{0}}));
    EXPECT_EQ(build(items, fill(2)), (std::vector<Triple>{picturemarker, {1, 1, 64}, gcodemarker, {5, 5, 3}}));
}

// Tone 250 is too light to give a point and the G-code item has none, so clist returns false and
// leaves no marker behind.
TEST(Clist, NothingToEngraveGivesAnEmptyList) {
    Items none;
    EXPECT_TRUE(build(none, fill(0), false).empty());
    Items light;
    light.push_back(testitems::picture(0, 0, {{250, blank}}));
    light.push_back(testitems::gcode(0, 0, {}));
    EXPECT_TRUE(build(light, fill(0), false).empty());
}

// Easy start gives the same list as mode 1 with single passes, although mode 2 and four repeats
// are set.
TEST(Clist, EasyStartIgnoresRepeatsAndFillMode) {
    Items items;
    items.push_back(testitems::solid(0, 0, 3, 3, 0));
    items.push_back(testitems::gcode(0, 0, {{0, 0, 3}}));
    ClistParams p = fill(2, 4, 4);
    p.easystart = true;
    EXPECT_EQ(build(items, p), build(items, fill(1, 1, 1)));
}

// Spaces around the number and a plus sign are accepted; text that is not a whole number counts as
// 1, and the rest is limited to 1 to 10.
TEST(Clist, RepeatCountTextParsesLeniently) {
    const std::pair<const char*, int> cases[] = {{"3", 3},  {" 4 ", 4}, {"10", 10}, {"11", 10}, {"0", 1},
                                                 {"-2", 1}, {"", 1},    {"abc", 1}, {"2.5", 1}, {"+6", 6}};
    for (auto [text, want] : cases) EXPECT_EQ(repeatcount(text), want) << '"' << text << '"';
}

TEST(Clist, CountsItemsByKind) {
    Items items;
    items.push_back(testitems::solid(0, 0, 1, 1, 0));
    items.push_back(testitems::gcode(0, 0, {}));
    items.push_back(testitems::solid(0, 0, 1, 1, 0));
    EXPECT_EQ(gettpcount(items, false), 2);
    EXPECT_EQ(gettpcount(items, true), 1);
    PointList list;
    // The two solids cover the same pixel and merge. The G-code marker is written although its
    // item has no points, because the list has a picture point to engrave.
    clist(items, fill(2), list);
    EXPECT_EQ(pointstext(list), "3");  // marker, one merged point, marker
}

}  // namespace
}  // namespace orvex
