/*
 * Puts random, huge and awkward texts through the full loader and checks that each gives either a
 * sound item or a failure with a message. expectSound holds that rule and is shared by the tests,
 * while some cases also fix the exact failure expected. The machine is the same throughout; only
 * the text and, in the last test, the limits change.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "gcode/loadgcode.h"
#include "gcode_testing.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

GcodeMachine q1() {
    GcodeMachine m;
    m.maxhcxmm = m.maxhcymm = 102;
    return m;
}

// A loaded item is sound: points inside its picture, closed runs, counts
// that match. A failure carries a message.
void expectSound(const GcodeLoadResult& r, const std::string& what) {
    // A failure must leave no item behind, and the remaining checks would have nothing to look at,
    // so the function returns here.
    if (!r.ok()) {
        EXPECT_FALSE(r.item) << what;
        EXPECT_FALSE(r.message().empty()) << what;
        return;
    }
    ASSERT_TRUE(r.item && r.item->xstexture) << what;
    const tp& item = *r.item;
    // These sizes are asserted, not just expected, because the loop below uses one index for all
    // three lists.
    ASSERT_EQ(item.x.size(), item.lx.size()) << what;
    ASSERT_EQ(item.y.size(), item.lx.size()) << what;
    EXPECT_EQ(item.nowpoints, int(item.lx.size())) << what;
    EXPECT_TRUE(runsareclosed(item.lx)) << what;
    for (std::size_t i = 0; i < item.lx.size(); ++i)
        ASSERT_TRUE(drawn(*item.xstexture, item.x[i], item.y[i])) << what << " point " << i;
}

}  // namespace

// The seed is fixed, so a failing round can be repeated by its number. Odd rounds use raw bytes;
// even rounds join G-code fragments, which get past the command check far more often and reach the
// number and arc handling.
TEST(GcodeRobustness, SurvivesRandomBytesAndRandomGcodeWords) {
    std::mt19937 rng(20240611);
    const char* words[] = {"G0", "G1", "G2", "G3", "G00", "G01", "G02", "G03", " X", "X", "Y", " Y", "I", "J",
                           "R",  "F",  "Z",  " ",  "-",   "1",   "5",   ".",   ",",  "\n", "\r", "e", "0", "99"};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int n = int(rng() % 300);
        if (round % 2) {
            for (int i = 0; i < n; ++i) text += char(rng() % 256);
        } else {
            for (int i = 0; i < n; ++i) text += words[rng() % (sizeof words / sizeof *words)];
        }
        expectSound(loadgcodeitem(text, q1()), "round " + std::to_string(round));
    }
}

TEST(GcodeRobustness, ReadsNulBytesAsCharactersNotAsTheEndOfTheText) {
    // The length is given because a string built from the literal alone would stop at the NUL. The
    // 27 characters run up to the final Y6, without its line end.
    const std::string text("G1 X1 Y2\nG1 X3 Y4\0\nG1 X5 Y6\n", 27);
    const GcodeLoadResult r = loadgcodeitem(text, q1());
    EXPECT_EQ(r.failure, GcodeFailure::badnumber);
    EXPECT_EQ(r.line, 2);
    // The NUL occupies the first column, so the line is not a command and is skipped.
    const std::string hidden("\0G1 X5 Y6\n", 10);
    EXPECT_EQ(loadgcodeitem(hidden, q1()).failure, GcodeFailure::novalidlines);
}

// Ten million ones exceed the range of a number, while as many leading zeros before a 5 still mean
// 5. The other texts stretch delimiters, blanks and line ends, which must cost time but not change
// the result.
TEST(GcodeRobustness, HandlesHugeLinesAndNumbers) {
    struct Case {
        std::string text;
        GcodeFailure failure;
    };
    const std::string digits(10'000'000, '1');
    const std::string zeros(10'000'000, '0');
    const Case cases[] = {
        {std::string(5'000'000, 'X'), GcodeFailure::badnumber},
        {"G1 X" + digits + " Y0", GcodeFailure::badnumber},
        {"G1 X" + zeros + "5 Y0", GcodeFailure::none},
        {"G1 X1 Y1 ;" + std::string(5'000'000, ' ') + "\n", GcodeFailure::none},
        {std::string(5'000'000, '\n'), GcodeFailure::novalidlines},
        {"G1 X10 Y10" + std::string(3'000'000, '\r'), GcodeFailure::none},
    };
    for (const Case& c : cases) {
        const GcodeLoadResult r = loadgcodeitem(c.text, q1());
        EXPECT_EQ(r.failure, c.failure) << c.text.substr(0, 20);
        expectSound(r, c.text.substr(0, 20));
    }
}

TEST(GcodeRobustness, RefusesAFileThatWouldDrawTooManyPoints) {
    // Each line sweeps 20000 points back and forth: far more points than a
    // drawing may hold, all inside the size limit.
    std::string text;
    // Two hundred sweeps of about 20000 points come to some 4 million. That is over the first
    // limit of 1 million and under the second of 5 million, so only the limit decides the outcome.
    for (int i = 0; i < 200; ++i) text += i % 2 ? "G1 X0 Y0\n" : "G1 X2000 Y0\n";
    GcodeLimits limits;
    limits.maxpoints = 1'000'000;
    const GcodeLoadResult r = loadgcodeitem(text, q1(), limits);
    EXPECT_EQ(r.failure, GcodeFailure::overflow);
    limits.maxpoints = 5'000'000;
    expectSound(loadgcodeitem(text, q1(), limits), "within the point limit");
}
