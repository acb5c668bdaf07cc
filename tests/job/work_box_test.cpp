/*
 * Checks how a list of item rectangles becomes one enclosing box with its size in millimetres, its
 * centre and a verdict. Coordinates count points of 0.1 mm. The same items can get another verdict
 * and another centre in absolute mode, which the last argument turns on, so several tests run one
 * item both ways.
 */
#include <gtest/gtest.h>

#include <vector>

#include "job/work_box.h"

using namespace orvex;

namespace {

// The first value is millimetres per point, the next two are the working range in millimetres, and
// the last two are the machine's centre in points.
const MachineRange q1range{0.1f, 102, 102, 500, 500};
const MachineRange q7range{0.1f, 62, 62, 300, 300};

}  // namespace

TEST(WorkBox, NoItemsGiveAnEmptyBox) {
    const WorkBox b = checkWorkBox({}, q1range, false);
    EXPECT_EQ(b.check, BoxCheck::empty);
    EXPECT_EQ(b.maxx, 0);
    EXPECT_EQ(b.minx, 0);
}

// The far edge is start + size - 1, so 100 with width 10 ends at 109. The width from 10 to 109 is
// 100 points, or 10 mm. The midpoint 59.5 is expected as 60.
TEST(WorkBox, SpansAllItemsInclusively) {
    const std::vector<ItemBox> items{{10, 20, 30, 40}, {100, 5, 10, 10}};
    const WorkBox b = checkWorkBox(items, q1range, false);
    EXPECT_EQ(b.check, BoxCheck::ok);
    EXPECT_EQ(b.minx, 10);
    EXPECT_EQ(b.miny, 5);
    EXPECT_EQ(b.maxx, 109);
    EXPECT_EQ(b.maxy, 59);
    EXPECT_EQ(b.middlex, 60);
    EXPECT_EQ(b.middley, 32);
    EXPECT_FLOAT_EQ(b.maxmmx, 10.0f);
    EXPECT_FLOAT_EQ(b.maxmmy, 5.5f);
}

TEST(WorkBox, AOnePointWideItemIsATenthOfAMillimetre) {
    const std::vector<ItemBox> items{{5, 0, 1, 10}};
    const WorkBox b = checkWorkBox(items, q1range, false);
    EXPECT_EQ(b.check, BoxCheck::ok);
    EXPECT_FLOAT_EQ(b.maxmmx, 0.1f);
    EXPECT_EQ(b.middlex, 5);
}

// The second item alone spans one point, yet the list is still refused. The zeros look like those
// of an empty list, so check has to tell the two apart.
TEST(WorkBox, ItemsWithoutExtentAtTheOriginAreRejectedWithZeros) {
    const std::vector<ItemBox> items{{0, 0, 0, 0}, {0, 0, 1, 1}};
    const WorkBox b = checkWorkBox(items, q1range, false);
    EXPECT_EQ(b.check, BoxCheck::degenerate);
    EXPECT_EQ(b.minx, 0);
    EXPECT_EQ(b.miny, 0);
    EXPECT_FLOAT_EQ(b.maxmmx, 0);
}

// Relative mode judges the size alone and allows 2 mm more than the range, so 62 becomes 64.
// Absolute mode judges where the item ends: 10 + 625 - 1 is point 634, or 63.4 mm, which fails
// although 62.5 mm wide.
TEST(WorkBox, RangeDependsOnTheCoordinateMode) {
    struct Case {
        const char* name;
        MachineRange range;
        ItemBox item;
        bool jdzb;
        BoxCheck check;
    };
    const Case cases[] = {
        {"62.5 mm on a Q7 passes in relative mode", q7range, {10, 10, 625, 100}, false, BoxCheck::ok},
        {"62.5 mm ending at 63.4 mm fails in absolute mode", q7range, {10, 10, 625, 100}, true, BoxCheck::outofrange},
        {"62.5 mm ending at 62.4 mm passes in absolute mode", q7range, {0, 10, 625, 100}, true, BoxCheck::ok},
        {"64 mm is the relative limit on a Q7", q7range, {0, 10, 640, 100}, false, BoxCheck::ok},
        {"64.1 mm is over the relative limit", q7range, {0, 10, 641, 100}, false, BoxCheck::outofrange},
        {"104 mm high passes on a Q1", q1range, {0, 0, 100, 1040}, false, BoxCheck::ok},
        {"104.1 mm high fails on a Q1", q1range, {0, 0, 100, 1041}, false, BoxCheck::outofrange},
        {"a small item far down fails in absolute mode", q1range, {0, 1040, 10, 10}, true, BoxCheck::outofrange},
        {"the same item passes in relative mode", q1range, {0, 1040, 10, 10}, false, BoxCheck::ok},
    };
    for (const Case& c : cases) {
        const std::vector<ItemBox> items{c.item};
        EXPECT_EQ(checkWorkBox(items, c.range, c.jdzb).check, c.check) << c.name;
    }
}

// The centre comes from the range, not from the items, while the edges and the size stay as in
// relative mode.
TEST(WorkBox, AbsoluteModeCentresOnTheMachine) {
    const std::vector<ItemBox> items{{10, 20, 30, 40}};
    const WorkBox rel = checkWorkBox(items, q7range, false);
    const WorkBox abs = checkWorkBox(items, q7range, true);
    EXPECT_EQ(rel.middlex, 25);
    EXPECT_EQ(rel.middley, 40);
    EXPECT_EQ(abs.middlex, 300);
    EXPECT_EQ(abs.middley, 300);
    EXPECT_EQ(abs.minx, rel.minx);
    EXPECT_FLOAT_EQ(abs.maxmmx, rel.maxmmx);
}
