/*
 * Follows G-code out and back again: polylines to text to records, and sample items that are
 * placed, exported as text and loaded once more. The last tests turn drawings into items, checking
 * the size in points and the refusal of empty or oversized ones. The samples are read from the
 * source tree, so ORVEX_SOURCE_DIR has to point at it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "gcode/gcode_reader.h"
#include "gcode/gcodechuli.h"
#include "gcode/loadgcode.h"
#include "vector/vector_gcode.h"
#include "vector/vector_item.h"

namespace {

using orvex::GcodeMachine;
using orvex::PointMm;
using orvex::Polyline;

std::string sample(const std::string& name) {
    // Opened as binary so the text arrives byte for byte. A file that cannot be opened yields an
    // empty string here, not an error.
    std::ifstream in(std::string(ORVEX_SOURCE_DIR) + "/resources/samples/gcode/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GcodeMachine widemachine() {
    GcodeMachine m;
    m.maxhcxmm = m.maxhcymm = 400;
    return m;
}

TEST(PolylinesGcode, ReadsBackAsOneRapidMoveAndCutsPerLineWithYTurnedOver) {
    const std::vector<Polyline> lines = {{{{1, 2}, {11.25, 2}, {11.25, 7.125}}, false},
                                         {{{20, 30}, {20.001, 30}}, false}};
    // With a height of 40, y turns over as 40 - 2 = 38, 40 - 7.125 = 32.875 and 40 - 30 = 10. The
    // second line is a thousandth of a millimetre long and must still come back as a cut.
    const auto read = orvex::readgcode(orvex::polylinesgcode(lines, 40));
    ASSERT_TRUE(read.ok());
    // (0, 0) opens the records; a move closes them.
    const std::vector<std::array<float, 3>> want = {
        {0, 0, 0}, {0, 1, 38}, {1, 11.25f, 38}, {1, 11.25f, 32.875f}, {0, 20, 10}, {1, 20.001f, 10}, {0, 0, 0}};
    ASSERT_EQ(read.gd.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(read.gd[i].lx, std::uint8_t(want[i][0])) << i;
        EXPECT_FLOAT_EQ(read.gd[i].x, want[i][1]) << i;
        EXPECT_FLOAT_EQ(read.gd[i].y, want[i][2]) << i;
    }
}

struct Placement {
    std::int16_t rotate;
    bool flipx, flipy;
    double zoomx, zoomy;
};

class ExportedItems : public ::testing::TestWithParam<Placement> {};

// What the work area engraves of a G-code item, arcs included, is what its
// exported text engraves when loaded again.
TEST_P(ExportedItems, LoadBackToTheSamePoints) {
    const Placement p = GetParam();
    for (const char* name : {"flower.gcode", "star.gcode", "spiral.gcode"}) {
        const GcodeMachine m = widemachine();
        auto loaded = orvex::loadgcodeitem(sample(name), m);
        ASSERT_TRUE(loaded.ok()) << name;
        // A reference into loaded, so the placement below changes the loaded item itself.
        orvex::tp& item = *loaded.item;
        item.rotate = p.rotate;
        item.flipx = p.flipx;
        item.flipy = p.flipy;
        item.zoomx = p.zoomx;
        item.zoomy = p.zoomy;
        // Runs after the placement fields are set and before the export; the points compared below
        // are the ones the item holds after this call.
        ASSERT_EQ(orvex::gcodechuli(item, m), orvex::GcodeFailure::none);

        auto again = orvex::loadgcodeitem(orvex::itemgcode(item), m);
        ASSERT_TRUE(again.ok()) << name;
        const orvex::tp& back = *again.item;
        // Fatal because the loop indexes both items by the length of one; with unequal lengths it
        // would read past the end.
        ASSERT_EQ(back.lx.size(), item.lx.size()) << name;
        // Mismatches are counted so that a bad sample gives one message, not one per point. The
        // kind of move must agree exactly, while x and y may each differ by one point from
        // rounding.
        int off = 0;
        for (std::size_t i = 0; i < item.lx.size(); ++i)
            off += back.lx[i] != item.lx[i] || std::abs(back.x[i] - item.x[i]) > 1 || std::abs(back.y[i] - item.y[i]) > 1;
        EXPECT_EQ(off, 0) << name << ": points more than one point apart";
        EXPECT_EQ(back.width(), item.width()) << name;
        EXPECT_EQ(back.height(), item.height()) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, ExportedItems,
                         ::testing::Values(Placement{0, false, false, 1, 1}, Placement{90, false, false, 1, 1},
                                           Placement{180, true, false, 1, 1}, Placement{270, false, true, 0.5, 0.5},
                                           Placement{0, true, true, 1.5, 0.75}));

TEST(VectorItem, ADrawingBecomesAGcodeItemOfItsSize) {
    orvex::VectorLines d;
    // The item is measured from its points, not from this height: y runs from 5 to 15 mm, which
    // gives 101 points and not 301.
    d.heightMm = 30;
    d.lines = {{{{5, 5}, {25, 5}, {25, 15}, {5, 15}, {5, 5}}, true}};
    const auto r = orvex::loadvectoritem(d, widemachine());
    ASSERT_TRUE(r.ok()) << r.failure.en;
    EXPECT_TRUE(r.item->isgc);
    // 20 x 10 mm at 0.1 mm a point, both ends included.
    EXPECT_EQ(r.item->width(), 201);
    EXPECT_EQ(r.item->height(), 101);
}

TEST(VectorItem, NothingToDrawOrLargerThanTheRangeIsRefused) {
    GcodeMachine m;
    m.maxhcxmm = m.maxhcymm = 100;
    orvex::VectorLines empty;
    EXPECT_FALSE(orvex::loadvectoritem(empty, m).ok());
    EXPECT_EQ(orvex::loadvectoritem(empty, m).failure.en, "The drawing has no lines to engrave");

    orvex::VectorLines wide;
    wide.heightMm = 10;
    // One millimetre over the range of 100, so width alone causes the refusal.
    wide.lines = {{{{0, 5}, {101, 5}}, false}};
    const auto r = orvex::loadvectoritem(wide, m);
    EXPECT_FALSE(r.ok());
    // Only part of the message is matched, leaving its beginning and end free to change; the range
    // is printed with one decimal.
    EXPECT_NE(r.failure.en.find("larger than the engraving range of 100.0 x 100.0 mm"), std::string::npos) << r.failure.en;

    orvex::VectorLines fits;
    fits.heightMm = 10;
    // Exactly the range is still accepted, although 100 mm at 0.1 mm a point with both ends
    // counted makes 1001 points. A flat line without any height is accepted too.
    fits.lines = {{{{0, 5}, {100, 5}}, false}};
    EXPECT_TRUE(orvex::loadvectoritem(fits, m).ok());
}

}  // namespace
