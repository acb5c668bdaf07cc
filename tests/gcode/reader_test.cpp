/*
 * Feeds short G-code texts to readgcode and compares the records it returns, or the failure and
 * line number it reports. A successful read starts with a record at the origin and ends with a
 * move, which is added if the text does not supply one, so expected counts include both. A
 * parameterised suite covers the rule for each form of line, with earlier lines setting the
 * position it builds on. The last two tests take the number parser and the line splitter on their
 * own.
 */
#include <gtest/gtest.h>

#include <string>

#include "gcode/gcode_line.h"
#include "gcode/gcode_reader.h"

using namespace orvex;

namespace {

// lx is 0 for a move, 1 for a straight cut, 2 for a clockwise and 3 for a counterclockwise arc.
// For arcs cx and cy are the absolute centre; a straight cut made from an arc line may carry the
// raw offsets there instead.
struct Record {
    int lx;
    float x, y, cx, cy;
};

// Floats are compared with EXPECT_FLOAT_EQ because values such as 0.3 have no exact binary form.
void expectRecord(const gdata& g, const Record& want) {
    EXPECT_EQ(int(g.lx), want.lx);
    EXPECT_FLOAT_EQ(g.x, want.x);
    EXPECT_FLOAT_EQ(g.y, want.y);
    EXPECT_FLOAT_EQ(g.cx, want.cx);
    EXPECT_FLOAT_EQ(g.cy, want.cy);
}

}  // namespace

TEST(GcodeReader, StartsAtTheOriginAndEndsWithAMoveBack) {
    const GcodeReadResult r = readgcode("G1 X10 Y10");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.gd.size(), 3u);
    expectRecord(r.gd[0], {0, 0, 0, 0, 0});
    expectRecord(r.gd[1], {1, 10, 10, 0, 0});
    expectRecord(r.gd[2], {0, 0, 0, 0, 0});
}

// Three records are the origin, the cut and the text's own move. A fourth would mean that a second
// closing move was added.
TEST(GcodeReader, AddsNoEndMoveAfterAMove) {
    const GcodeReadResult r = readgcode("G1 X10 Y10\nG0 X3 Y4\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.gd.size(), 3u);
    expectRecord(r.gd[2], {0, 3, 4, 0, 0});
}

// Each case: lines before (setting the previous record), the line, and the
// record it must add.
struct LineCase {
    // May hold several lines, each with its own line end, or be empty so that the tested line
    // starts from the origin.
    const char* before;
    const char* line;
    Record want;
};

class GcodeLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(GcodeLine, AddsTheRecordItsRuleGives) {
    const LineCase& c = GetParam();
    // The added G0 makes the last record a move whatever the tested line was, so no other closing
    // move follows. The tested record is then always second to last.
    const std::string text = std::string(c.before) + c.line + "\nG0 X0 Y0\n";
    const GcodeReadResult r = readgcode(text);
    ASSERT_TRUE(r.ok()) << c.line;
    // Records: origin, those of `before`, the line's, the closing move.
    ASSERT_GE(r.gd.size(), 3u);
    expectRecord(r.gd[r.gd.size() - 2], c.want);
}

// A coordinate that is left out keeps its previous value: after X1 Y7, G1X3 gives (3, 7). Arc
// centres add the offsets to the previous end, so I5 J0 after (1, 1) gives (6, 1). The centre
// limit applies to the sum: 3000 + 500 is still an arc, 3000 + 600 becomes a straight cut.
INSTANTIATE_TEST_SUITE_P(
    Rules, GcodeLine,
    ::testing::Values(
        LineCase{"", "G1 X10 Y20", {1, 10, 20, 0, 0}}, LineCase{"", "G01X1.5Y2", {1, 1.5f, 2, 0, 0}},
        LineCase{"", "G1 X10 Y20 F300 S1000", {1, 10, 20, 0, 0}},
        LineCase{"", "G1 X10 Y20 Z-1 F300", {1, 10, 20, 0, 0}},
        LineCase{"G0 X1 Y7\n", "G1X3", {1, 3, 7, 0, 0}}, LineCase{"G0 X1 Y7\n", "G1Y4 F200", {1, 1, 4, 0, 0}},
        LineCase{"G0 X1 Y7\n", "G1 X3 Z2", {1, 3, 7, 0, 0}}, LineCase{"", "G0 X1 Y2", {0, 1, 2, 0, 0}},
        LineCase{"G1 X4 Y6\n", "G00 X1", {0, 1, 6, 0, 0}}, LineCase{"", "G0Y9", {0, 0, 9, 0, 0}},
        // Comma decimals and signed or exponent forms.
        LineCase{"", "G1 X1,5 Y2,25", {1, 1.5f, 2.25f, 0, 0}},
        LineCase{"", "G1 X-1.5e1 Y+2", {1, -15, 2, 0, 0}}, LineCase{"", "G1 X.5 Y5.", {1, 0.5f, 5, 0, 0}},
        // Coordinates are taken by position: the feed rate becomes x.
        LineCase{"", "G1 F300 X10 Y20", {1, 300, 10, 0, 0}},
        // Arcs: centre = previous end point + (I, J).
        LineCase{"", "G2 X10 Y0 I5 J0", {2, 10, 0, 5, 0}},
        LineCase{"G0 X1 Y1\n", "G02 X11 Y1 I5 J0 F800", {2, 11, 1, 6, 1}},
        LineCase{"", "G3 X10 Y0 I5 J0", {3, 10, 0, 5, 0}}, LineCase{"", "G03 X0 Y10 I0 J5", {3, 0, 10, 0, 5}},
        LineCase{"G0 X0 Y3\n", "G2 X10 I5 J0", {2, 10, 3, 5, 3}},
        LineCase{"G0 X2 Y0\n", "G2 Y10 I0 J5", {2, 2, 10, 2, 5}},
        // The radius form is cut straight.
        LineCase{"", "G03 X1 Y1 R1", {1, 1, 1, 0, 0}},
        // Ends closer than the 0.2 rule: a straight cut keeping the raw offsets.
        LineCase{"", "G2 X0.3 Y0.3 I5 J0", {1, 0.3f, 0.3f, 5, 0}},
        LineCase{"", "G2 X0 Y0 I5 J0", {1, 0, 0, 5, 0}},
        // A centre further than 3500 (|I| + |J|) is as good as straight.
        LineCase{"", "G2 X10 Y0 I3000 J600", {1, 10, 0, 3000, 600}},
        LineCase{"", "G2 X10 Y0 I3000 J500", {2, 10, 0, 3000, 500}},
        // Bare coordinate lines follow a cut, but not an arc.
        LineCase{"G1 X1 Y1\n", "X5 Y6", {1, 5, 6, 0, 0}}, LineCase{"G0 X1 Y1\n", "X5 Y6", {0, 5, 6, 0, 0}},
        LineCase{"G2 X10 Y0 I5 J0\n", "X5 Y5", {0, 5, 5, 0, 0}},
        LineCase{"G1 X1 Y2\n", " X5", {1, 5, 2, 0, 0}}, LineCase{"G1 X1 Y2\n", "Y8", {1, 1, 8, 0, 0}},
        LineCase{"G0 X1 Y2\n", " Y8 F100", {0, 1, 8, 0, 0}}));

// Each line follows a valid cut, so three records mean origin, cut and closing move, with nothing
// added in between. Leading blanks, line numbers and lower case all keep a command from being
// recognised, and this is no error.
TEST(GcodeReader, IgnoresLinesOutsideItsSubset) {
    const char* ignored[] = {"g1 x10 y10", "G10 L2 X5 Y5", "G17", "G21", "G28 X0 Y0", "N10 G1 X1 Y1",
                             "  G1 X1 Y1", "M3 S1000", "(G1 X1 Y1)", "; G1 X1 Y1", "G1", "G1 Z-1 F100",
                             "%", "\tG1 X1 Y1"};
    for (const char* line : ignored) {
        const GcodeReadResult r = readgcode(std::string("G1 X2 Y3\n") + line + "\n");
        ASSERT_TRUE(r.ok()) << line;
        EXPECT_EQ(r.gd.size(), 3u) << line;
    }
}

// The broken feed rate and spindle words come after the two coordinates and are never converted,
// so they cannot make the line fail.
TEST(GcodeReader, ReadsOnlyThePiecesItUses) {
    const GcodeReadResult r = readgcode("G1 X1 Y2 Fabc S?\n");
    ASSERT_TRUE(r.ok());
    EXPECT_FLOAT_EQ(r.gd[1].y, 2);
}

struct BadCase {
    const char* text;
    int line;
};

TEST(GcodeReader, ReportsTheLineOfAnUnreadableCoordinate) {
    const BadCase cases[] = {
        {"G1 X", 1},
        {"G0 X0 Y0\nG1 Xabc Y2", 2},
        {"G1 X10 Y10;cut", 1},
        {"G1 Z1 X5", 1},
        {"(a)\r\nG1 X1.2.3 Y0", 2},
        {"G2 X1 Y1 Z-1 I1 J0", 1},
        {"G2 X5", 1},
        {"G02 R5", 1},
        {"G1 Xinf Y0", 1},
        {"G1 Xnan Y0", 1},
        {"G1 X1e39 Y0", 1},
        {"G1 X0x10 Y0", 1},
        {"G1 X- Y0", 1},
        {"G1 X1e Y0", 1},
        {"X", 1},
        {"G0 X1\nY", 2},
        // Blank lines and every kind of line end count.
        {"\n\r\n\rG1 X", 4},
        {"G21\r\rG1 X", 3},
    };
    for (const BadCase& c : cases) {
        const GcodeReadResult r = readgcode(c.text);
        EXPECT_EQ(r.failure, GcodeFailure::badnumber) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        // Records read before the bad line are dropped as well.
        EXPECT_TRUE(r.gd.empty()) << c.text;
    }
}

// Index 0 picks the English wording and 1 the Chinese one; both must carry the same line number.
TEST(GcodeReader, TellsTheUserWhichLineItCouldNotRead) {
    const GcodeReadResult r = readgcode("G21\nG90\nG1 X10 Y");
    EXPECT_EQ(r.message().pick(1), "gcode第3行无法读取");
    EXPECT_EQ(r.message().pick(0), "G-code line 3 cannot be read");
}

// Text counts as blank only when nothing is left after a byte order mark. Two empty lines are
// already content, so they fail for lack of motion instead.
TEST(GcodeReader, RefusesBlankTextAndTextWithoutMotion) {
    EXPECT_EQ(readgcode("").failure, GcodeFailure::blanktext);
    EXPECT_EQ(readgcode("\xEF\xBB\xBF").failure, GcodeFailure::blanktext);
    EXPECT_EQ(readgcode("; only a comment\nM3 S1000\nM5\n").failure, GcodeFailure::novalidlines);
    EXPECT_EQ(readgcode("\n\n").failure, GcodeFailure::novalidlines);
    EXPECT_EQ(readgcode("").message().pick(0), "Blank gcode");
    EXPECT_EQ(readgcode("M5").message().pick(1), "不是有效gcode文件");
}

// Commands count only at the very start of a line, so a mark left in place would make this first
// line be ignored.
TEST(GcodeReader, SkipsAByteOrderMarkBeforeTheFirstLine) {
    const GcodeReadResult r = readgcode("\xEF\xBB\xBFG1 X4 Y5\n");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.gd.size(), 3u);
    EXPECT_FLOAT_EQ(r.gd[1].x, 4);
}

TEST(GcodeReader, SplitsLinesAtEveryKindOfLineEnd) {
    // The last text mixes line ends, which produces empty lines between the commands. They add no
    // records: five are the origin, three cuts and the closing move.
    for (const char* text : {"G1 X1 Y1\nG1 X2 Y2\nG1 X3 Y3", "G1 X1 Y1\r\nG1 X2 Y2\r\nG1 X3 Y3\r\n",
                             "G1 X1 Y1\rG1 X2 Y2\rG1 X3 Y3\r", "G1 X1 Y1\n\rG1 X2 Y2\r\n\nG1 X3 Y3"}) {
        const GcodeReadResult r = readgcode(text);
        ASSERT_TRUE(r.ok()) << text;
        ASSERT_EQ(r.gd.size(), 5u) << text;
        EXPECT_FLOAT_EQ(r.gd[3].y, 3) << text;
    }
}

// The whole text must form one number, apart from trailing space such as the tab in the sixth
// case. A comma may replace the point, but 1,2.3 has both and is rejected, as are hexadecimal,
// infinity and values too large.
TEST(GcodeNumber, ReadsDecimalsWithEitherPointAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    const Case cases[] = {{"12", true, 12},     {"-0.25", true, -0.25f}, {"3,75", true, 3.75f}, {"+1", true, 1},
                          {"1E2", true, 100},   {"7\t", true, 7},       {"", false, 0},        {"-", false, 0},
                          {".", false, 0},      {"1,2.3", false, 0},    {"1e", false, 0},      {"Infinity", false, 0},
                          {"--1", false, 0},    {"1+", false, 0},       {"0x1A", false, 0},    {"1e400", false, 0}};
    for (const Case& c : cases) {
        const auto v = gcodenumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // Checking v first keeps a wrongly rejected number a plain test failure instead of a read
        // from an empty optional.
        if (v && c.ok) {
            EXPECT_FLOAT_EQ(*v, c.value) << c.text;
        }
    }
}

// The double space and the delimiters at the start or end yield no empty pieces. With room for
// three pieces the fourth, 300, is dropped and the count stays 3.
TEST(GcodePieces, SkipsEmptyPartsAndStopsAtTheCapacity) {
    std::string_view p[3];
    ASSERT_EQ(gcodepieces("G1  X10Y20 F300", GcodeDelims("XY FZ"), p, 3), 3);
    EXPECT_EQ(p[0], "G1");
    EXPECT_EQ(p[1], "10");
    EXPECT_EQ(p[2], "20");
    EXPECT_EQ(gcodepieces("XXXX", GcodeDelims("X"), p, 3), 0);
    // Bytes above 127 are ordinary characters unless listed.
    ASSERT_EQ(gcodepieces("\xff\x80X\xff", GcodeDelims("X"), p, 3), 2);
    EXPECT_EQ(p[0], "\xff\x80");
    // The literal is split in two because a hex escape takes every hex digit after it, and b is
    // one. The delimiter is above 127, which a lookup indexed with a signed char would miss.
    EXPECT_EQ(gcodepieces("a\xff" "b", GcodeDelims("\xff"), p, 3), 2);
}
