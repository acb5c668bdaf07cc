/*
 * Pins down the arithmetic behind stepping a time value up or down. Rounding is checked first,
 * then plain steps on a typed input, then steps that land on a slider's grid. Both step functions
 * return an empty optional when the value cannot move further, and the tests treat that as
 * distinct from returning the limit itself.
 */
#include <gtest/gtest.h>

#include <optional>

#include "job/time_step.h"

using namespace orvex;

TEST(TimeStep, HalvesRoundToTheEvenNeighbour) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.51), 3);
    EXPECT_EQ(roundHalfEven(2.4), 2);
}

// The last step is cut short at a bound: 999.5 + 1 gives 1000 and 0.3 - 0.5 gives 0. From a bound
// or beyond it, an outward step gives no value, as with 1200 going up. There is no snapping here,
// so 3.26 - 1 is 2.26.
TEST(TimeStep, TimeInputsStepWithinZeroToOneThousand) {
    struct Case {
        double v;
        bool add;
        double step;
        std::optional<double> next;
    };
    const Case cases[] = {
        {5, true, 1, 6},          {5, true, 0.5, 5.5},     {999.5, true, 1, 1000}, {1000, true, 1, std::nullopt},
        {1200, true, 1, std::nullopt}, {0.3, false, 0.5, 0}, {0, false, 1, std::nullopt},
        {-2, false, 1, std::nullopt},  {3.26, false, 1, 2.26},
    };
    for (const Case& c : cases) {
        const auto next = steppedTime(c.v, c.add, c.step);
        // Presence is compared first, so that both optionals hold a value when they are read
        // below.
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.v << (c.add ? " +" : " -") << c.step;
        if (next) {
            EXPECT_DOUBLE_EQ(*next, *c.next) << c.v << (c.add ? " +" : " -") << c.step;
        }
    }
}

TEST(TimeStep, SliderMovesToTheNextGridValue) {
    struct Case {
        double v;
        bool add;
        double step;
        double next;
    };
    const Case cases[] = {
        // Half steps: off-grid values snap to the neighbouring half.
        {3.26, true, 0.5, 3.5},
        {3.5, true, 0.5, 4.0},
        {3.75, true, 0.5, 4.0},
        {3.26, false, 0.5, 3.0},
        {3.75, false, 0.5, 3.5},
        {3.5, false, 0.5, 3.0},
        {3.6, true, 0.5, 4.0},
        {3.4, false, 0.5, 3.0},
        // A float a hair below the grid still moves a whole step.
        {double(4.0f - 0.0000005f), true, 0.5, double(4.0f - 0.0000005f) + 0.5},
        // Whole steps.
        {3, true, 1, 4},
        {3.4, true, 1, 4},
        {3.6, true, 1, 4},
        {3, false, 1, 2},
        {3.4, false, 1, 3},
        {2.999, true, 1, 4},
    };
    for (const Case& c : cases) {
        // The last two arguments are the slider's bounds, wide enough here that they cut no
        // result.
        const auto next = sliderGridStep(c.v, c.add, c.step, 0.1, 30);
        ASSERT_TRUE(next.has_value()) << c.v;
        EXPECT_NEAR(*next, c.next, 1e-6) << c.v << (c.add ? " +" : " -") << c.step;
    }
}

// The grid can lie outside the bounds: 0.3 down by 0.5 would reach 0, so the result is the
// minimum, 0.1.
TEST(TimeStep, SliderStaysWithinItsBounds) {
    EXPECT_DOUBLE_EQ(*sliderGridStep(29.8, true, 0.5, 0.1, 30), 30);
    EXPECT_DOUBLE_EQ(*sliderGridStep(99.6, true, 1, 3, 100), 100);
    EXPECT_DOUBLE_EQ(*sliderGridStep(0.3, false, 0.5, 0.1, 30), 0.1);
    EXPECT_DOUBLE_EQ(*sliderGridStep(3.4, false, 1, 3, 100), 3);
    EXPECT_FALSE(sliderGridStep(30, true, 0.5, 0.1, 30));
    EXPECT_FALSE(sliderGridStep(0.1, false, 0.5, 0.1, 30));
    EXPECT_FALSE(sliderGridStep(3, false, 1, 3, 100));
}
