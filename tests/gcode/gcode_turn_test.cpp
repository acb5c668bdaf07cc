#include "gcode/gcode_turn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvex {
namespace {

TEST(GcodeTurn, EndPointsAndCentresTurnClockwiseAfterScaling) {
    const std::vector<gdata> gd = {
        {0, 0, 0, 0, 0},
        {1, 10, 0, 0, 0},
        {2, 0, 10, 5, 5},  // an arc: its centre turns with it
    };
    struct Case {
        double zoomx, zoomy, degrees;
        float x1, y1;    // the cut's end
        float x2, y2;    // the arc's end
        float cx2, cy2;  // and centre
    };
    const float r3 = float(std::sqrt(3.0));
    // With y upward a clockwise turn by a takes (x, y) to (x cos a + y sin a, -x sin a + y cos a).
    const Case cases[] = {
        {1, 1, 90, 0, -10, 10, 0, 5, -5},
        {1, 1, 180, -10, 0, 0, -10, -5, -5},
        {1, 1, 30, 5 * r3, -5, 5, 5 * r3, 2.5f * r3 + 2.5f, 2.5f * r3 - 2.5f},
        {2, 1, 90, 0, -20, 10, 0, 5, -10},  // scaled on its own axes first
    };
    for (const Case& c : cases) {
        const std::vector<gdata> out = turngcode(gd, c.zoomx, c.zoomy, c.degrees);
        ASSERT_EQ(out.size(), gd.size());
        for (std::size_t i = 0; i < gd.size(); ++i) EXPECT_EQ(out[i].lx, gd[i].lx);
        EXPECT_NEAR(out[1].x, c.x1, 1e-4) << c.degrees;
        EXPECT_NEAR(out[1].y, c.y1, 1e-4) << c.degrees;
        EXPECT_NEAR(out[2].x, c.x2, 1e-4) << c.degrees;
        EXPECT_NEAR(out[2].y, c.y2, 1e-4) << c.degrees;
        EXPECT_NEAR(out[2].cx, c.cx2, 1e-4) << c.degrees;
        EXPECT_NEAR(out[2].cy, c.cy2, 1e-4) << c.degrees;
    }
}

}  // namespace
}  // namespace orvex
