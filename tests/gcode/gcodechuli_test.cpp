/*
 * Checks how an item is redrawn after its rotation, flips or zoom change. orientgcode is tested
 * alone on coordinate vectors it alters in place, while the gcodechuli tests mostly start from the
 * same L shape, set fields on it, call gcodechuli and read back size, points, picture and
 * position. Sizes follow from a grid of 0.1 mm, where a line of n steps covers n + 1 points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gcode/gcode_orient.h"
#include "gcode/gcodechuli.h"
#include "gcode_testing.h"

using namespace orvex;
using namespace orvex::testing;

TEST(GcodeOrient, TurnsAndMirrorsByTheItemsRotationAndFlips) {
    // Where the point (3, 5) goes; y grows upward.
    struct Case {
        int rotate;
        bool flipx, flipy;
        int x, y;
    };
    // The mirror comes before the turn. With 90 and flipx, (3, 5) becomes (-3, 5), and the quarter
    // turn (x, y) -> (y, -x) makes that (5, 3); turning first would give (-5, -3). Angles such as
    // 45 and -90 leave the point alone, and at 45 the flip is skipped too.
    const Case cases[] = {
        {0, false, false, 3, 5},     {0, false, true, 3, -5},    {0, true, false, -3, 5},
        {0, true, true, -3, -5},     {90, false, false, 5, -3},  {90, false, true, -5, -3},
        {90, true, false, 5, 3},     {90, true, true, -5, 3},    {180, false, false, -3, -5},
        {180, false, true, -3, 5},   {180, true, false, 3, -5},  {180, true, true, 3, 5},
        {270, false, false, -5, 3},  {270, false, true, 5, 3},   {270, true, false, -5, -3},
        {270, true, true, 5, -3},    {360, false, false, 3, 5},  {45, false, false, 3, 5},
        {45, true, false, 3, 5},     {-90, false, false, 3, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> x{3}, y{5};
        orientgcode(x, y, c.rotate, c.flipx, c.flipy);
        EXPECT_EQ(x[0], c.x) << c.rotate << " flipx " << c.flipx << " flipy " << c.flipy;
        EXPECT_EQ(y[0], c.y) << c.rotate << " flipx " << c.flipx << " flipy " << c.flipy;
    }
}

namespace {

// An L: 20 mm along x, then 10 mm up; drawn at scale 1 it is 201 x 101.
tp litem() {
    tp item(true);
    // The closing move draws nothing, so it adds neither points nor extent.
    item.gd = {move(0, 0), cut(20, 0), cut(20, 10), move(0, 0)};
    return item;
}

}  // namespace

TEST(Gcodechuli, RedrawsTheItemTurnedAndMovedToTheOrigin) {
    tp item = litem();
    item.rotate = 90;
    ASSERT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    ASSERT_TRUE(item.xstexture);
    EXPECT_EQ(item.width(), 101);
    EXPECT_EQ(item.height(), 201);
    // 200 steps along the long arm, 100 along the short one and the starting point make 301; the
    // corner is counted once.
    EXPECT_EQ(item.nowpoints, 301);
    EXPECT_EQ(*std::min_element(item.x.begin(), item.x.end()), 0);
    EXPECT_EQ(*std::min_element(item.y.begin(), item.y.end()), 0);
    // Turned clockwise, the L's corner sits at the lower left and its long
    // arm runs down from the top-left corner: the first point is the top.
    EXPECT_EQ(item.x.front(), 0);
    EXPECT_EQ(item.y.front(), 0);
    for (std::size_t i = 0; i < item.x.size(); ++i) EXPECT_TRUE(drawn(*item.xstexture, item.x[i], item.y[i]));
    // The short arm ends at the lower right, while the upper right corner of the picture stays
    // empty.
    EXPECT_TRUE(drawn(*item.xstexture, 100, 200));
    EXPECT_FALSE(drawn(*item.xstexture, 100, 0));
}

TEST(Gcodechuli, ScalesByTheItemsZoom) {
    tp item = litem();
    // Zoom scales the steps, not the points: 200 * 0.5 + 1 = 101 wide and 100 * 2 + 1 = 201 high.
    item.zoomx = 0.5;
    item.zoomy = 2;
    ASSERT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    EXPECT_EQ(item.width(), 101);
    EXPECT_EQ(item.height(), 201);
}

TEST(Gcodechuli, KeepsTheOldPictureAndEmptiesThePointsWhenTheDrawingOverflows) {
    tp item = litem();
    ASSERT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    // A plain pointer is enough to tell whether the item still holds the same picture. After the
    // failure that picture no longer has points to go with it.
    const Picture* before = item.xstexture.get();
    item.zoomx = item.zoomy = 1500;  // 20 mm -> 30000 mm, 300000 points
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::overflow);
    EXPECT_EQ(item.xstexture.get(), before);
    EXPECT_TRUE(item.x.empty() && item.y.empty() && item.lx.empty());
}

TEST(Gcodechuli, ReportsOverflowJustPastTheWidthLimit) {
    // 20 mm at zoom 150 spans 30000 points: 30001 wide.
    tp item = litem();
    item.zoomx = 150;
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::overflow);
    // 20 mm * 149.995 = 2999.9 mm, or 29999 steps and 30000 points, which is still accepted.
    item.zoomx = 149.995;
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    EXPECT_EQ(item.width(), 30000);
}

TEST(Gcodechuli, RefusesAPictureLargerThanTheWorkAreaCanHold) {
    tp item = litem();
    GcodeLimits limits;
    // The limit is inclusive: 20300 pixels refuse the 20301 the L needs, 20301 accept it.
    limits.maxpixels = 201 * 101 - 1;
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}, limits), GcodeFailure::overflow);
    EXPECT_FALSE(item.xstexture);
    limits.maxpixels = 201 * 101;
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}, limits), GcodeFailure::none);
}

TEST(Gcodechuli, KeepsTheItemCentredWithAbsoluteCoordinates) {
    GcodeMachine machine;
    machine.jdzb = true;
    machine.maxhcxmm = machine.maxhcymm = 102;

    struct Case {
        int posx, posy;
        double zoom;
        int wantx, wanty;
    };
    // First row: the centre is 100 + 201 / 2 = 200, and 200 - 101 / 2 = 150. Second: 150 - 200 =
    // -50 is held at 0. In the third, x would be 700 and end at 1101, past the 1020 points of 102
    // mm; y would fit at 50 but stays at 100 as well, so one axis out of range stops both.
    const Case cases[] = {
        // 201 x 101 at (100, 100) shrinks to 101 x 51: the centre stays.
        {100, 100, 0.5, 150, 125},
        // Grows to 401 x 201: moves left and up, but not past the edge.
        {50, 300, 2, 0, 250},
        // Would reach past the machine's right edge: stays put.
        {800, 100, 2, 800, 100},
        // Would reach past the bottom edge: stays put.
        {100, 900, 2, 100, 900},
    };
    for (const Case& c : cases) {
        tp item = litem();
        // This first call gives the item its 201 x 101 size, from which the second takes the old
        // centre. The position is set after it so that the second call starts from exactly these
        // values.
        ASSERT_EQ(gcodechuli(item, machine), GcodeFailure::none);
        item.posx = c.posx;
        item.posy = c.posy;
        item.zoomx = item.zoomy = c.zoom;
        ASSERT_EQ(gcodechuli(item, machine), GcodeFailure::none);
        EXPECT_EQ(item.posx, c.wantx) << c.posx << "," << c.posy << " zoom " << c.zoom;
        EXPECT_EQ(item.posy, c.wanty) << c.posx << "," << c.posy << " zoom " << c.zoom;
    }
}

TEST(Gcodechuli, LeavesTheItemWhereItIsWithRelativeCoordinates) {
    tp item = litem();
    item.posx = 100;
    item.posy = 100;
    // The same start and zoom move the item to (150, 125) in the first row of the test above.
    item.zoomx = item.zoomy = 0.5;
    ASSERT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    EXPECT_EQ(item.posx, 100);
    EXPECT_EQ(item.posy, 100);
}

TEST(Gcodechuli, LeavesPictureItemsAlone) {
    tp item(false);
    // The drawing data is there on purpose: the item's kind must stop the redraw, not an empty
    // list.
    item.gd = {move(0, 0), cut(1, 1), move(0, 0)};
    EXPECT_EQ(gcodechuli(item, GcodeMachine{}), GcodeFailure::none);
    EXPECT_TRUE(item.x.empty());
    EXPECT_FALSE(item.xstexture);
}
