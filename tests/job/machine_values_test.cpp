/*
 * Checks the way from typed parameter texts or the easy start slider to machine values, with times
 * in units of 1/64 ms. checkParams gives back values, rewritten texts and a verdict together, so
 * the rows compare the three for the same input.
 */
#include <gtest/gtest.h>

#include <climits>

#include "job/machine_values.h"

using namespace orvex;

TEST(MachineValues, InputsAreParsedClampedAndRewritten) {
    struct Case {
        const char* name;
        ParamTexts in;
        bool iseidt;
        MachineValues out;
        ParamTexts texts;
        bool ok;
    };
    // Texts run powers first and then times, but the values run times first: in the first row 50
    // is the second text and the fourth value. A text is replaced when its number was clamped, or
    // when it was empty and iseidt is false; otherwise it stays as typed.
    const Case cases[] = {
        {"a time above 1000 ms is cut to 1000",
         {"100", "50", "1001", "10"}, false, {64000, 640, 100, 50, 0, 0}, {"100", "50", "1000", "10"}, true},
        {"powers and times below range become 0, above 100 percent become 100",
         {"150", "-5", "-1", "2.5"}, false, {0, 160, 100, 0, 0, 0}, {"100", "0", "0", "2.5"}, true},
        {"unparsable texts count as 0 and stay as typed",
         {"abc", "50", "x", "1"}, false, {0, 64, 0, 50, 0, 0}, {"abc", "50", "x", "1"}, true},
        {"times round to the nearest 1/64 ms",
         {"100", "100", "1.1", "0.0078"}, false, {70, 0, 100, 100, 0, 0}, {"100", "100", "1.1", "0.0078"}, true},
        {"a huge time saturates instead of wrapping",
         {"100", "100", "1e30", "-1e30"}, false, {64000, 0, 100, 100, 0, 0}, {"100", "100", "1000", "0"}, true},
        {"an empty input fails while the user may be typing",
         {"", "100", "10", "10"}, true, {640, 640, 0, 100, 0, 0}, {"", "100", "10", "10"}, false},
        {"an empty input becomes 0 otherwise",
         {"", "100", "10", ""}, false, {640, 0, 0, 100, 0, 0}, {"0", "100", "10", "0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParamCheck r = checkParams(c.in, c.iseidt);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.values.pointtime, c.out.pointtime);
        EXPECT_EQ(r.values.cuttime, c.out.cuttime);
        EXPECT_EQ(r.values.dkA, c.out.dkA);
        EXPECT_EQ(r.values.cutA, c.out.cutA);
        EXPECT_EQ(r.values.dkpwm, 0);
        EXPECT_EQ(r.values.cutpwm, 0);
        EXPECT_EQ(r.texts, c.texts);
    }
}

TEST(MachineValues, EasyStartRunsAtFullPowerAndCutsOneMillisecondShorter) {
    struct Case {
        double slider;
        std::int32_t pointtime;
        std::int32_t cuttime;
    };
    // The cut time is floored at 0: 1.5 gives 96 units and 96 - 64 = 32, while 0.1 gives 6 and
    // would go negative.
    const Case cases[] = {{1, 64, 0}, {1.5, 96, 32}, {10, 640, 576}, {0.1, 6, 0}, {30, 1920, 1856}};
    for (const Case& c : cases) {
        const MachineValues v = easyStartValues(c.slider);
        EXPECT_EQ(v.pointtime, c.pointtime) << c.slider;
        EXPECT_EQ(v.cuttime, c.cuttime) << c.slider;
        EXPECT_EQ(v.dkA, 100);
        EXPECT_EQ(v.cutA, 100);
        EXPECT_EQ(v.dkpwm, 0);
        EXPECT_EQ(v.cutpwm, 0);
    }
}

TEST(MachineValues, TimeUnitsSaturateAtTheIntegerRange) {
    EXPECT_EQ(timeunits(1000), 64000);
    // These two straddle the rounding point: 0.0078 * 64 = 0.4992 goes to 0 and 0.008 * 64 = 0.512
    // goes to 1.
    EXPECT_EQ(timeunits(0.0078), 0);
    EXPECT_EQ(timeunits(0.008), 1);
    // Converting such a double straight to an integer is undefined in C++, so the limits have to
    // be applied before the conversion.
    EXPECT_EQ(timeunits(1e300), INT_MAX);
    EXPECT_EQ(timeunits(-1e300), INT_MIN);
}
