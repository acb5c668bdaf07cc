/*
 * Table-driven checks of lenient number parsing and of turning numbers back into text. Refused
 * text is expected to give 0 rather than an error, so the returned number alone does not tell a
 * refused text from a typed zero.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "job/lenient_number.h"

using namespace orvex;

TEST(LenientNumber, IntegersParseWholeTextsOnly) {
    struct Case {
        const char* text;
        int value;
    };
    // One stray character voids the whole text, so 12abc gives 0 and not 12, while numbers beyond
    // the int range stop at its limits.
    const Case cases[] = {
        {"50", 50},         {" 7 ", 7},           {"+3", 3},          {"-4", -4},     {"", 0},
        {"abc", 0},         {"12abc", 0},         {"50.5", 0},        {"-", 0},       {"1 2", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX}, {"--1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(parseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(LenientNumber, DecimalsTakeAPointAndRejectNonNumbers) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"2.5", 2.5}, {" 3 ", 3}, {".5", 0.5}, {"1e3", 1000}, {"-1.25", -1.25}, {"+4", 4},
        {"", 0},      {"abc", 0}, {"inf", 0},  {"nan", 0},    {"1,5", 0},      {"2.5x", 0},
        {"1e999", DBL_MAX}, {"1e-999", 0}, {"-1e999", -DBL_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(LenientNumber, TenthsFormatsDropOrKeepTheTrailingZero) {
    struct Case {
        double v;
        double step;
        const char* text;
    };
    // Halves go away from zero: 2.25 gives 2.3, where rounding half to even would give 2.2. The
    // sign must go too once the tenths round to zero, as with -0.01.
    const Case cases[] = {
        {4, 1, "4"},       {4.26, 1, "4.3"},  {3.5, 1, "3.5"},  {0.04, 1, "0"},   {1000, 1, "1000"},
        {4, 0.5, "4.0"},   {3.5, 0.5, "3.5"}, {1.15, 0.5, "1.2"}, {0, 0.5, "0.0"}, {2.25, 0.5, "2.3"},
        {-0.01, 0.5, "0.0"}, {-1.26, 1, "-1.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatForStep(c.v, c.step), c.text) << c.v << " step " << c.step;
}

TEST(LenientNumber, PlainFormatIsTheShortestThatReadsBack) {
    EXPECT_EQ(formatPlain(3.0f), "3");
    EXPECT_EQ(formatPlain(0.1f), "0.1");
    EXPECT_EQ(formatPlain(3.26f), "3.26");
    EXPECT_EQ(formatPlain(100.0f), "100");
}
