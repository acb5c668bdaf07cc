// The edit menu's eraser on the selected picture item.
#include <gtest/gtest.h>

#include <cmath>

#include "work_area_fixture.h"

namespace orvex::testing {
namespace {

// Gives the tests the work area's own eraser, so strokes can be sent straight to it in picture
// pixels while its buttons and slider are worked through the screen.
struct Erase : WorkArea {
    xiangpitool& tool() { return *f->eraser; }
};

// A block whose grey changes along both axes, so a turned, mirrored or
// moved copy never matches in place.
PicturePtr gradient(int w, int h) {
    // Two blank pixels, white and transparent, surround the w x h block on every side:
    // gradient(40, 24) makes a 44 x 28 picture.
    auto p = makePicture(w + 4, h + 4, PixelLayout::RGBA32);
    for (int y = 0; y < h + 4; ++y)
        for (int x = 0; x < w + 4; ++x) {
            std::uint8_t* px = p->pixel(x, y);
            const bool in = x >= 2 && x < w + 2 && y >= 2 && y < h + 2;
            // For the 40 x 24 block used below the levels run from 22 at (2, 2) to 224 at (41,
            // 25), so none wraps past 255 and none is light enough for shade() to take it for
            // blank. A much larger block would break both.
            px[0] = px[1] = px[2] = in ? std::uint8_t(10 + x * 4 + y * 2) : 255;
            px[3] = in ? 255 : 0;
        }
    return p;
}

// A displayed picture's pixel at the item's column x and row y from its top;
// -1 where nothing is engraved (outside, transparent or white).
int shade(const Picture& p, int x, int y) {
    // Outside counts as blank on purpose: after an erase has trimmed the picture, a spot that was
    // cut away reads the same as one that was wiped.
    if (x < 0 || y < 0 || x >= p.width() || y >= p.height()) return -1;
    // Rows are stored bottom first, so with a height of 24 the top row, y = 0, is stored row 23.
    const std::uint8_t* px = p.pixel(x, p.height() - 1 - y);
    return px[3] == 0 || px[0] >= 250 ? -1 : px[0];
}

TEST_F(Erase, needs_a_selected_picture) {
    press("erasebtn");
    EXPECT_EQ(status(), "No picture selected");
    addGcode(0, 0, 10, 10);
    // Selected by hand, so that the refusal comes from the item's kind and not from a missing
    // selection.
    f->nowtp = f->listtp.back().get();
    press("erasebtn");
    EXPECT_EQ(status(), "gcode does not have this function");
    EXPECT_FALSE(tool().eraseroj.visible());
}

TEST_F(Erase, confirming_makes_the_erased_picture_the_items_source_with_its_counts_anew) {
    tp* t = loadBlock(40, 20);
    ASSERT_NE(t, nullptr);
    const std::int32_t before = t->yuanpoints;
    const int w = t->yuantexture->width(), h = t->yuantexture->height();
    press("erasebtn");
    ASSERT_TRUE(tool().eraseroj.visible());
    // The same object, not an equal copy: the screen shows the very picture the brush works on.
    EXPECT_EQ(get<Image>("eraserimg").picture(), tool().eraser.MyTex.get());
    // Wipe the right half: a stroke down the picture's right part.
    get<Slider>("erasersizeslider").setValue(12);
    // With radius 12 around w - 6 the brush reaches from w - 18 past the right edge. On a block
    // about 40 wide that is less than half of the columns, which is why more than half of the
    // points must remain below.
    tool().down(w - 6, 0);
    tool().move(w - 6, 2);
    tool().move(w - 6, h);
    tool().up();
    press("eraseokbtn");
    EXPECT_FALSE(tool().eraseroj.visible());
    ASSERT_EQ(f->listtp.size(), 1u);
    // The item object itself is kept and only its pictures and counts change, so pointers to it
    // stay good after confirming.
    EXPECT_EQ(f->listtp.front().get(), t);
    EXPECT_LT(t->yuanpoints, before);
    EXPECT_GT(t->yuanpoints, before / 2);
    EXPECT_LT(t->yuantexture->width(), w);  // trimmed to what is left
    EXPECT_EQ(t->nowpoints, t->yuanpoints);
    EXPECT_EQ(t->xstexture->width(), t->yuantexture->width());
    EXPECT_FALSE(f->listisok);
}

TEST_F(Erase, what_is_left_stays_where_it_was_on_the_work_area) {
    // Wiping the left part of what the eraser shows: the item's left edge
    // moves right by what was wiped, mirrored or not.
    for (bool mirrored : {false, true}) {
        f->deletepic(0, false);
        tp* t = loadBlock(60, 20);
        ASSERT_NE(t, nullptr);
        if (mirrored) press("flipxbtn");
        t->posx = 200;
        t->posy = 100;
        f->showitems();
        const int left = t->posx, right = t->posx + t->width(), top = t->posy;
        press("erasebtn");
        get<Slider>("erasersizeslider").setValue(10);
        // Strokes 4 rows apart with a radius of 10 overlap, and they run past the block's bottom.
        // They clear whole columns up to about 31 and leave no specks, so the trim can only take
        // from the left and the top edge must not move.
        for (int y = 0; y <= 24; y += 4) {
            tool().down(2, y);
            tool().move(20, y);
            tool().move(21, y);
            tool().up();
        }
        press("eraseokbtn");
        ASSERT_LT(t->width(), right - left) << mirrored;
        EXPECT_EQ(t->posy, top) << mirrored;
        // The right edge is the fixed one: an item 60 wide at 200 that keeps 30 columns has to end
        // up at 230.
        EXPECT_EQ(t->posx + t->width(), right) << mirrored;
        EXPECT_GT(t->posx, left) << mirrored;
    }
}

TEST_F(Erase, on_a_turned_or_mirrored_item_the_corner_wiped_is_the_corner_erased_on_the_work_area) {
    struct Case {
        const char* what;
        int quarterTurns;
        bool flipx, flipy;
        bool topLeft;  // else the top-right corner
        int brush;     // large enough to wipe whole columns or rows: the item is trimmed
    };
    // Radius 12 only takes a bite out of the corner, so no row or column empties. Radius 30 does
    // empty some: across a side of 24 pixels the far end is 23 away, and 23² + 19² = 890 is still
    // under 30² = 900, so about 20 lines go and the item has to shift to make up for the trim.
    const Case cases[] = {
        {"turned 90", 1, false, false, false, 12},         {"turned 180", 2, false, false, false, 12},
        {"turned 270", 3, false, false, false, 12},        {"mirrored left-right", 0, true, false, false, 12},
        {"mirrored top-bottom", 0, false, true, false, 12}, {"turned 90, trimmed", 1, false, false, true, 30},
        {"turned 270, trimmed", 3, false, false, true, 30}, {"turned 180, trimmed", 2, false, false, false, 30},
        {"mirrored left-right, trimmed", 0, true, false, true, 30},
        {"mirrored top-bottom, trimmed", 0, false, true, true, 30},
    };
    for (const Case& c : cases) {
        while (!f->listtp.empty()) f->deletepic(0, false);
        tp* t = load(gradient(40, 24));
        ASSERT_NE(t, nullptr) << c.what;
        for (int i = 0; i < c.quarterTurns; ++i) press("rotatebtn");
        if (c.flipx) press("flipxbtn");
        if (c.flipy) press("flipybtn");
        t->posx = 200;
        t->posy = 100;
        f->showitems();
        // Shares ownership of the picture shown before the erase, which must survive the item
        // getting a new one, since the comparison at the end reads it.
        const PicturePtr before = t->xstexture;
        const int x0 = t->posx, y0 = t->posy, w = before->width(), h = before->height();

        press("erasebtn");
        // A reference into the eraser's own picture, used only while the surface is open; nothing
        // reads it after the confirm.
        const Picture& surface = *tool().eraser.MyTex;
        ASSERT_EQ(surface.width(), w) << c.what << ": the eraser shows the item as it stands";
        ASSERT_EQ(surface.height(), h) << c.what;
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differ += shade(surface, x, y) != shade(*before, x, y);
        EXPECT_EQ(differ, 0) << c.what << ": the eraser shows what the work area shows";

        get<Slider>("erasersizeslider").setValue(c.brush);
        const int cx = c.topLeft ? 0 : w - 1;
        tool().down(cx + 0.5, 0.5);  // the middle of the corner pixel
        tool().up();
        press("eraseokbtn");

        const Picture& after = *t->xstexture;
        int wrongErased = 0, wrongKept = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d = std::hypot(x - cx, y);
                // Goes from the old column to its place on the work area and back into the item
                // where it now stands. If the trim moved posx from 200 to 220, old column 25 is
                // read at column 5.
                const int now = shade(after, x0 + x - t->posx, y0 + y - t->posy);
                // A ring of two pixels either side of the brush's rim is left unjudged, as
                // rounding decides there. For radius 12, pixels up to 10 away must be gone and
                // those from 14 on must be unchanged.
                if (d <= c.brush - 2) wrongErased += now != -1;
                if (d >= c.brush + 2) wrongKept += now != shade(*before, x, y);
            }
        EXPECT_EQ(wrongErased, 0) << c.what << ": pixels under the brush left on the work area";
        EXPECT_EQ(wrongKept, 0) << c.what << ": pixels away from the brush changed or moved";
    }
}

TEST_F(Erase, cancelling_or_wiping_everything_leaves_the_item_as_it_was) {
    tp* t = loadBlock(10, 10);
    const Picture* source = t->yuantexture.get();
    const std::int32_t points = t->yuanpoints;
    // Both answers run on the same item: cancelling must leave it whole, or the second pass would
    // not start from the same source.
    for (const char* answer : {"erasenobtn", "eraseokbtn"}) {
        clearStatus();
        press("erasebtn");
        get<Slider>("erasersizeslider").setValue(50);
        // Radius 50 covers the whole small block with one touch. There is no up() before the
        // answer, so the surface is closed in the middle of a stroke.
        tool().down(6, 6);
        press(answer);
        EXPECT_EQ(t->yuantexture.get(), source) << answer;
        EXPECT_EQ(t->yuanpoints, points);
        EXPECT_FALSE(tool().eraseroj.visible());
    }
    // The status is cleared on each pass, so this message comes from confirming a picture with
    // nothing left on it.
    EXPECT_EQ(status(), "Blank picture");
}

TEST_F(Erase, an_item_deleted_meanwhile_is_not_touched) {
    loadBlock(10, 10);
    press("erasebtn");
    tool().down(6, 6);
    // The item goes while the surface is open and a stroke is under way. The tool remembers it by
    // a plain pointer, so confirming has to notice that it has left the list and just close,
    // without writing through that pointer.
    f->deletepic(0, true);
    press("eraseokbtn");
    EXPECT_TRUE(f->listtp.empty());
    EXPECT_FALSE(tool().eraseroj.visible());
}

}  // namespace
}  // namespace orvex::testing
