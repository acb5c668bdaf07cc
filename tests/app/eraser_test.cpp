// The edit menu's eraser on the selected picture item.
#include <gtest/gtest.h>

#include "work_area_fixture.h"

namespace orvex::testing {
namespace {

struct Erase : WorkArea {
    xiangpitool& tool() { return *f->eraser; }
};

TEST_F(Erase, needs_a_selected_picture) {
    press("erasebtn");
    EXPECT_EQ(status(), "No picture selected");
    addGcode(0, 0, 10, 10);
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
    EXPECT_EQ(get<Image>("eraserimg").picture(), tool().eraser.MyTex.get());
    // Wipe the right half: a stroke down the picture's right part.
    get<Slider>("erasersizeslider").setValue(12);
    // With size 12 the stroke runs down near the right edge, so a strip there goes and the larger
    // part of the block remains.
    tool().down(w - 6, 0);
    tool().move(w - 6, 2);
    tool().move(w - 6, h);
    tool().up();
    press("eraseokbtn");
    EXPECT_FALSE(tool().eraseroj.visible());
    ASSERT_EQ(f->listtp.size(), 1u);
    EXPECT_EQ(f->listtp.front().get(), t);
    // The two bounds show that something was wiped, but less than half of the points.
    EXPECT_LT(t->yuanpoints, before);
    EXPECT_GT(t->yuanpoints, before / 2);
    EXPECT_LT(t->yuantexture->width(), w);  // trimmed to what is left
    EXPECT_EQ(t->nowpoints, t->yuanpoints);
    EXPECT_EQ(t->xstexture->width(), t->yuantexture->width());
    // A point list built from the old picture no longer matches the item, so it has to be marked
    // stale.
    EXPECT_FALSE(f->listisok);
}

TEST_F(Erase, what_is_left_stays_where_it_was_on_the_work_area) {
    // Wiping the source's left part: an upright item's left edge moves right
    // by what was wiped; a mirrored one shows that part on its right.
    for (bool mirrored : {false, true}) {
        // Removes the item of the previous round; the first round has none.
        f->deletepic(0, false);
        tp* t = loadBlock(60, 20);
        ASSERT_NE(t, nullptr);
        if (mirrored) press("flipxbtn");
        t->posx = 200;
        t->posy = 100;
        f->showitems();
        // The edges as they lie on the work area, taken before the picture is trimmed: one of them
        // must not move, or what is left would be engraved in another place.
        const int left = t->posx, right = t->posx + t->width(), top = t->posy;
        press("erasebtn");
        get<Slider>("erasersizeslider").setValue(10);
        // Seven strokes, 4 apart from y 0 to 24 with size 10, overlap and reach past the 20 high
        // block. The left part is thus wiped over its full height, which leaves blank columns to
        // trim.
        for (int y = 0; y <= 24; y += 4) {
            tool().down(2, y);
            tool().move(20, y);
            tool().move(21, y);
            tool().up();
        }
        press("eraseokbtn");
        ASSERT_LT(t->width(), right - left) << mirrored;
        EXPECT_EQ(t->posy, top) << mirrored;
        if (mirrored) {
            EXPECT_EQ(t->posx, left);
        } else {
            EXPECT_EQ(t->posx + t->width(), right);
            EXPECT_GT(t->posx, left);
        }
    }
}

TEST_F(Erase, cancelling_or_wiping_everything_leaves_the_item_as_it_was) {
    tp* t = loadBlock(10, 10);
    const Picture* source = t->yuantexture.get();
    const std::int32_t points = t->yuanpoints;
    // Size 50 around (6, 6) covers the whole 10 x 10 block. Both answers must keep the very same
    // picture object, not just an equal one. The status is cleared in each round, so the last
    // check sees what confirming a blank picture said.
    for (const char* answer : {"erasenobtn", "eraseokbtn"}) {
        clearStatus();
        press("erasebtn");
        get<Slider>("erasersizeslider").setValue(50);
        tool().down(6, 6);
        press(answer);
        EXPECT_EQ(t->yuantexture.get(), source) << answer;
        EXPECT_EQ(t->yuanpoints, points);
        EXPECT_FALSE(tool().eraseroj.visible());
    }
    EXPECT_EQ(status(), "Blank picture");
}

TEST_F(Erase, an_item_deleted_meanwhile_is_not_touched) {
    loadBlock(10, 10);
    press("erasebtn");
    tool().down(6, 6);
    // The item goes while the eraser is still open on it, so confirming must not reach through a
    // pointer to the old item.
    f->deletepic(0, true);
    press("eraseokbtn");
    EXPECT_TRUE(f->listtp.empty());
    EXPECT_FALSE(tool().eraseroj.visible());
}

}  // namespace
}  // namespace orvex::testing
