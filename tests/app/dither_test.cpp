// The picture mode of the tone panel on the real work area: the dropdown,
// the item that keeps it, what the job and the estimate make of the dots.
#include <gtest/gtest.h>

#include "app/F.h"
#include "job/estimate.h"
#include "job/model_table.h"
#include "work_area_fixture.h"
#include "workspace/dither.h"

using namespace orvex;
using orvex::testing::levelAt;
using orvex::testing::WorkArea;

namespace {

struct DitherMenu : WorkArea {
    // Pixels of the displayed picture: dots (level 0) and blanks, anything else.
    struct Tally {
        int dots = 0, blanks = 0, other = 0;
    };
    // levelAt gives -1 for a blank pixel, so a fully dithered picture is one whose other count is
    // 0.
    static Tally tally(const Picture& p) {
        Tally t;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const int v = levelAt(p, x, y);
                (v == 0 ? t.dots : v == -1 ? t.blanks : t.other) += 1;
            }
        return t;
    }
    // Setting the value runs the dropdown's handler at once, as a user's choice would.
    void choose(DitherMode m) { f->dithercombox.setValue(int(m)); }
};

}  // namespace

TEST_F(DitherMenu, TheDropdownDithersTheSelectedPictureAtOnceAndTheJobEngravesDotsAtFullLevel) {
    tp* t = loadBlock(16, 16, 200);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(f->dithercombox.options().size(), std::size_t(kDitherModes));
    choose(DitherMode::ordered);
    EXPECT_EQ(t->dither, DitherMode::ordered);
    const Tally d = tally(*t->xstexture);
    EXPECT_EQ(d.other, 0);
    // Level 200 under Bayer: entries 50..63 of each tile, 14 of 64.
    EXPECT_EQ(d.dots, 4 * 14);
    // A 16 x 16 picture holds four 8 x 8 tiles, so 4 x 14 = 56 dots are expected. They all have
    // level 0, hence the sum of levels below is 0.
    EXPECT_EQ(t->nowpoints, d.dots);
    EXPECT_EQ(t->nowpoints255, 0);

    ASSERT_TRUE(f->clist());
    // Entry 0 of the list is not one of the dots, so 56 dots make 57 entries and the check of the
    // levels starts at 1.
    ASSERT_EQ(f->list.size(), std::size_t(1 + d.dots));
    for (std::size_t i = 1; i < f->list.size(); ++i) EXPECT_EQ(f->list.lists[i], pointtype::darkest);

    // The estimate counts each dot as a black point.
    const EstimateParams params = f->estimateparams();
    EXPECT_EQ(f->estimatems(), estimateMs(m::info(f->nowmodel), params, d.dots, 0));
    f->updateEstimate();
    EXPECT_EQ(f->yugutime, f->estimatems());
}

TEST_F(DitherMenu, GreyLevelsBringTheGreyPictureBack) {
    tp* t = loadBlock(12, 9, 90);
    // A copy by value, since choosing a mode changes what the item shows. Getting the same bytes
    // back proves that the grey picture is made from a kept source and not from the dots, which
    // have lost the levels.
    const Picture before = *t->xstexture;
    const std::int32_t points = t->nowpoints, levels = t->nowpoints255;
    choose(DitherMode::floydsteinberg);
    EXPECT_EQ(tally(*t->xstexture).other, 0);
    choose(DitherMode::grey);
    EXPECT_EQ(std::vector<std::uint8_t>(t->xstexture->data(), t->xstexture->data() + t->xstexture->byteSize()),
              std::vector<std::uint8_t>(before.data(), before.data() + before.byteSize()));
    EXPECT_EQ(t->nowpoints, points);
    EXPECT_EQ(t->nowpoints255, levels);
}

TEST_F(DitherMenu, TheModeStaysThroughToneAndGeometryAndIsCopiedWithTheItem) {
    tp* t = loadBlock(20, 20, 150);
    choose(DitherMode::atkinson);
    f->ldslider.setValue(40);
    // The slider's change is worked out during the ticks, and its result has to be dithered before
    // it is shown.
    ticks(3);
    EXPECT_EQ(t->ld, 40);
    EXPECT_EQ(tally(*t->xstexture).other, 0) << "the tone pass is dithered again";
    press("rotatebtn");
    EXPECT_EQ(tally(*t->xstexture).other, 0);

    f->copy();
    ASSERT_EQ(f->listtp.size(), 2u);
    tp* c = f->listtp.back().get();
    ASSERT_NE(c, t);
    EXPECT_EQ(c->dither, DitherMode::atkinson);
    EXPECT_EQ(tally(*c->xstexture).other, 0);
    // Selects the copy so that the flip acts on it; the mode must survive a redraw of the copied
    // item too.
    f->dragup(*c);
    press("flipxbtn");
    EXPECT_EQ(c->dither, DitherMode::atkinson);
    EXPECT_EQ(tally(*c->xstexture).other, 0);
}

TEST_F(DitherMenu, TheDropdownShowsTheSelectedItemsMode) {
    tp* a = loadBlock(10, 10, 100);
    choose(DitherMode::stucki);
    tp* b = loadBlock(10, 10, 100);
    EXPECT_EQ(f->dithercombox.value(), int(DitherMode::grey)) << "a new picture starts in grey levels";
    // Loading b put the dropdown on grey, so finding Stucki here shows that the mode is kept by
    // the item and not by the dropdown.
    f->dragup(*a);
    EXPECT_EQ(f->dithercombox.value(), int(DitherMode::stucki));
    f->dragup(*b);
    EXPECT_EQ(f->dithercombox.value(), int(DitherMode::grey));
}

TEST_F(DitherMenu, WithoutAPictureSelectedTheDropdownExplainsAndStaysOnGrey) {
    choose(DitherMode::ordered);
    EXPECT_EQ(status(), "No picture selected");
    // A refused choice puts the dropdown back to 0, so it does not show a mode that was not
    // applied.
    EXPECT_EQ(f->dithercombox.value(), 0);
    clearStatus();
    tp& g = addGcode(0, 0, 10, 10);
    f->dragup(g);
    choose(DitherMode::ordered);
    EXPECT_EQ(status(), "gcode does not have this function");
    EXPECT_EQ(f->dithercombox.value(), 0);
}
