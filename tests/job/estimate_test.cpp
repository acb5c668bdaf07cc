/*
 * Checks the engraving time estimate from input texts to the clock shown. Texts become limited
 * parameters, estimateMs multiplies points, time per point and repeats for pictures and G-code,
 * and estimateClock formats the milliseconds.
 */
#include <gtest/gtest.h>

#include <climits>

#include "job/estimate.h"

using namespace orvex;

// Model 1 adds 5.9 ms to the burn time, so 1.5 gives 7.4, but 1 and 0 both give the floor of 7.
// Model 2 adds 1.5 from 0.35 up, and its floor of 2.2 is higher than the 1.85 just above the
// minimum.
TEST(Estimate, PicturePointsTakeAFloorTimeBelowTheModelsMinimum) {
    struct Case {
        int model;
        float t;
        float ms;
    };
    const Case cases[] = {
        {1, 1, 7}, {1, 2, 7.9f}, {1, 1.5f, 7.4f}, {1, 0, 7}, {2, 0.3f, 2.2f}, {2, 0.35f, 1.85f}, {11, 10, 11.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(pictureMsPerPoint(m::info(c.model), c.t), c.ms) << "Q" << c.model << " t=" << c.t;
    EXPECT_FLOAT_EQ(cutMsPerPoint(m::info(1), 10), 16);
    EXPECT_FLOAT_EQ(cutMsPerPoint(m::info(3), 10), 12.4f);
}

TEST(Estimate, ThousandBlackPointsTwiceAtSevenPointNineShowFifteenPointEight) {
    EstimateParams p;
    p.t = 2;
    p.rp = 2;
    const std::int32_t ms = estimateMs(m::info(1), p, 1000, 0);
    EXPECT_NEAR(ms, 15800, 1);
    EXPECT_EQ(estimateClock(ms).text, "15.8");
}

// The sum is 1150 ms for the picture and 370 * 3 = 1110 ms for the G-code.
TEST(Estimate, AddsPicturesAndGcodeWithTheirRepeats) {
    EstimateParams p;
    p.t = 10;
    p.c = 5;
    p.rp = 1;
    p.rc = 3;
    // Q2: 100 x 11.5 ms + 50 x 7.4 ms x 3.
    EXPECT_EQ(estimateMs(m::info(2), p, 100, 50), 2260);
    EXPECT_EQ(estimateMs(m::info(2), p, 0, 0), 0);
}

// About 67 million points at over 1000 ms, ten times, is far beyond the 32-bit range.
TEST(Estimate, HugeJobsSaturateInsteadOfWrapping) {
    EstimateParams p;
    p.t = 1000;
    p.rp = 10;
    EXPECT_EQ(estimateMs(m::info(1), p, std::int64_t(8192) * 8192, 0), INT_MAX);
}

// Times are limited to 0 to 1000 and repeats to 1 to 10; unreadable text gives the lower limit.
TEST(Estimate, ParametersComeFromTheInputsWithinTheirLimits) {
    struct Case {
        const char *dktime, *cuttime, *dkci, *cutci;
        float t, c;
        int rp, rc;
    };
    const Case cases[] = {
        {"2", "3.5", "2", "3", 2, 3.5f, 2, 3},
        {"x", "", "0", "11", 0, 0, 1, 10},
        {"-4", "5000", "abc", "-3", 0, 1000, 1, 1},
    };
    for (const Case& c : cases) {
        const EstimateParams p = estimateParams(c.dktime, c.cuttime, c.dkci, c.cutci);
        EXPECT_FLOAT_EQ(p.t, c.t) << c.dktime;
        EXPECT_FLOAT_EQ(p.c, c.c) << c.cuttime;
        EXPECT_EQ(p.rp, c.rp) << c.dkci;
        EXPECT_EQ(p.rc, c.rc) << c.cutci;
    }
    const EstimateParams e = easyStartEstimateParams(4.5f);
    EXPECT_FLOAT_EQ(e.t, 4.5f);
    EXPECT_FLOAT_EQ(e.c, 4.5f);
    EXPECT_EQ(e.rp, 1);
    EXPECT_EQ(e.rc, 1);
}

// Below a minute the tenths are rounded, so 5950 shows 6.0. Exactly one hour still reads 60:00;
// longer times show hours with unpadded parts, and from ten hours the seconds are dropped.
TEST(Estimate, ClockTextFollowsTheSizeOfTheEstimate) {
    struct Case {
        std::int32_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.0"},          {5950, "6.0"},        {5949, "5.9"},        {59940, "59.9"},
        {60000, "1:00"},     {61000, "1:01"},      {599000, "9:59"},     {3600000, "60:00"},
        {3600001, "1:0:0"},  {3661000, "1:1:1"},   {35999000, "9:59:59"}, {36000000, "10h:0"},
        {36061000, "10h:1"}, {-5, "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(estimateClock(c.ms).text, c.text) << c.ms;
}

TEST(Estimate, ClockKeepsItsParts) {
    const EstimateClock a = estimateClock(3661000);
    EXPECT_EQ(a.shi, 1);
    EXPECT_EQ(a.fen, 1);
    EXPECT_EQ(a.miao, 1);
    // haomiao holds rounded tenths of a second, not milliseconds: 850 ms becomes 9.
    const EstimateClock b = estimateClock(15850);
    EXPECT_EQ(b.miao, 15);
    EXPECT_EQ(b.haomiao, 9);
}
