// The path preview screen on the real work area: built by the preparation's
// own point-list step, scrubbed, played and closed as a user does.
#include <gtest/gtest.h>

#include "app/F.h"
#include "job/clist.h"
#include "job/estimate.h"
#include "protocol/o.h"
#include "wifi/client.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

struct PathScreen : WorkArea {
    PathView& view() { return *f->pathview; }
    Panel& panel() { return get<Panel>("pathviewoj"); }
    Slider& slider() { return get<Slider>("pathviewslider"); }
    // Runs n frames with no input. Work that a button press puts off, such as building the list
    // behind the wait notice, goes forward only when a frame runs, so a test that expects it done
    // has to call this first.
    void frames(int n) {
        for (int i = 0; i < n; ++i) app->frame({});
    }
    // Two pictures apart, so the path has a jump.
    void twoPictures() {
        tp* a = loadBlock(6, 4, 0);
        tp* b = loadBlock(5, 5, 120);
        ASSERT_TRUE(a && b);
        b->posx = 40;
        b->posy = 30;
        f->showitems();
        f->findpo();
        // Marks the kept point list as out of date after the items were moved by hand. Without it
        // the button could take the short way for an up-to-date list and open the screen with no
        // wait notice.
        f->listisok = false;
    }
    // Counts the entries that are real positions. Markers sit in the list but give no preview
    // step, so this number, not the list's size, is what the preview's step count must equal.
    std::size_t positions(const PointList& l) {
        std::size_t n = 0;
        for (std::uint8_t s : l.lists) n += s != pointtype::marker;
        return n;
    }
};

}  // namespace

TEST_F(PathScreen, OpensAfterTheWaitNoticeWithTheListTheJobSendsAndItsFigures) {
    twoPictures();
    press("pathviewbtn");
    EXPECT_TRUE(app->m.isopen) << "ordering the points may take long: the notice comes first";
    EXPECT_FALSE(panel().visible());
    frames(2);
    EXPECT_FALSE(app->m.isopen);
    ASSERT_TRUE(panel().visible());

    // The list the preparation keeps, up to date, and built as the job builds it.
    EXPECT_TRUE(f->listisok);
    // A second list built from the same items with the fill mode currently chosen. Comparing all
    // three arrays shows that the kept list has the same points, order and strengths as a fresh
    // build.
    PointList fresh;
    ClistParams p;
    p.fillmode = f->fscombox.value();
    ASSERT_TRUE(orvex::clist(f->listtp, p, fresh));
    EXPECT_EQ(f->list.listx, fresh.listx);
    EXPECT_EQ(f->list.listy, fresh.listy);
    EXPECT_EQ(f->list.lists, fresh.lists);

    const PathPreview& pv = view().preview();
    ASSERT_EQ(pv.steps.size(), positions(f->list));
    // Walks two indexes: i over the whole list, j over the preview's steps. Only a position moves
    // j on, so with a marker at entry 0, entry 1 is compared with step 0.
    for (std::size_t i = 0, j = 0; i < f->list.size(); ++i) {
        if (f->list.lists[i] == pointtype::marker) continue;
        EXPECT_EQ(pv.steps[j].x, f->list.listx[i]);
        EXPECT_EQ(pv.steps[j].y, f->list.listy[i]);
        ++j;
    }
    EXPECT_GT(pv.travelPoints, 30) << "the jump to the second picture";

    // Its figures are the start menu's count and the clock's estimate.
    const std::string sum = get<Label>("pathviewsumtext").text();
    // A find result of 0 means the text begins with the point count, while the time below may
    // stand anywhere in it.
    EXPECT_EQ(sum.find(f->pointstext.text() + " points"), 0u) << sum;
    const std::string et = "ET " + estimateClock(f->estimatems()).text;
    EXPECT_NE(sum.find(et), std::string::npos) << sum << " / " << et;
    // The slider counts steps and opens at its far end, which shows the whole path.
    EXPECT_EQ(slider().maximum(), double(pv.steps.size()));
    EXPECT_EQ(slider().value(), slider().maximum());
    EXPECT_NE(get<Image>("pathviewimg").picture(), nullptr);
}

TEST_F(PathScreen, TheSliderScrubsThroughTheStepsWithTheTimeSoFar) {
    twoPictures();
    // Building the list beforehand makes it up to date, so the press opens the screen in the same
    // call and no frames are needed.
    ASSERT_TRUE(f->clist());
    press("pathviewbtn");
    EXPECT_FALSE(app->m.isopen) << "an up-to-date list needs no wait";
    ASSERT_TRUE(panel().visible());
    const std::size_t n = view().preview().steps.size();
    const void* before = get<Image>("pathviewimg").picture();
    slider().setValue(10);
    EXPECT_NE(get<Image>("pathviewimg").picture(), before);
    EXPECT_EQ(get<Label>("pathviewtext").text(), "10 / " + std::to_string(n) + " · ET " +
                                                     estimateClock(view().preview().msAfter(10)).text);
    EXPECT_LT(view().preview().msAfter(10), view().preview().msAfter(n));
    // Step 0 is a valid position: nothing is drawn yet and the time so far is 0.0.
    slider().setValue(0);
    EXPECT_EQ(get<Label>("pathviewtext").text(), "0 / " + std::to_string(n) + " · ET 0.0");
}

TEST_F(PathScreen, PlayDrawsThePathProgressivelyAndPausesOnASecondPress) {
    twoPictures();
    press("pathviewbtn");
    frames(2);
    ASSERT_TRUE(panel().visible());
    const double n = slider().maximum();
    press("pathviewplaybtn");
    EXPECT_TRUE(view().playing());
    EXPECT_EQ(slider().value(), 0) << "a full path starts again from its first step";
    frames(1);
    const double one = slider().value();
    EXPECT_GT(one, 0);
    EXPECT_LT(one, n);
    press("pathviewplaybtn");
    EXPECT_FALSE(view().playing());
    // Frames go on running while paused, so an unchanged slider shows that playing really stopped.
    frames(3);
    EXPECT_EQ(slider().value(), one) << "paused";
    press("pathviewplaybtn");
    // Enough frames for a full run with two to spare, so the end is reached wherever play goes on
    // from.
    frames(PathView::playframes + 2);
    EXPECT_EQ(slider().value(), n);
    EXPECT_FALSE(view().playing());
    EXPECT_TRUE(app->routines.empty());
}

TEST_F(PathScreen, TheBackKeyAndTheCloseButtonCloseIt) {
    twoPictures();
    press("pathviewbtn");
    frames(2);
    press("pathviewplaybtn");
    // A frame with the back key pressed, sent while the path is playing: closing must also stop
    // the play and let go of the picture.
    app->frame({true, false});
    EXPECT_FALSE(panel().visible());
    EXPECT_EQ(get<Image>("pathviewimg").picture(), nullptr);
    EXPECT_FALSE(view().playing());
    EXPECT_EQ(status().find("Click again to exit"), std::string::npos) << "the back key went no further";

    // No frames are run here: the list is still up to date from the first opening, so the panel is
    // there at once.
    press("pathviewbtn");
    ASSERT_TRUE(panel().visible());
    press("pathviewclosebtn");
    EXPECT_FALSE(panel().visible());
}

TEST_F(PathScreen, AnEmptyWorkAreaHasNoPath) {
    press("pathviewbtn");
    frames(2);
    EXPECT_FALSE(panel().visible());
    EXPECT_EQ(status(), "No image");
}

TEST_F(PathScreen, WhileAnOnlineJobRunsTheJobsListIsNotRebuiltForAChangedWorkArea) {
    // The running job's list, as the machine pulls it.
    tp* a = loadBlock(6, 4, 0);
    ASSERT_TRUE(f->clist());
    // A copy, not a reference, so the later comparisons would notice a change made to f->list
    // itself.
    const PointList running = f->list;
    client machine;
    machine.zt = zt::ztzxdking;
    app->u.nowclient = &machine;
    app->u.setNowonline(true);

    // Its own path can be looked at: it is the list as it is.
    press("pathviewbtn");
    ASSERT_TRUE(panel().visible());
    EXPECT_EQ(view().preview().steps.size(), positions(running));
    press("pathviewclosebtn");

    // The work area changes meanwhile: the preview shows the new path, the
    // job keeps streaming its own.
    a->posx = 30;
    loadBlock(3, 3, 0);
    f->listisok = false;
    press("pathviewbtn");
    frames(2);
    ASSERT_TRUE(panel().visible());
    // The new 3 x 3 block adds nine positions; moving the first block changes where its points lie
    // but not how many there are.
    EXPECT_EQ(view().preview().steps.size(), positions(running) + 9);
    EXPECT_EQ(f->list.listx, running.listx);
    EXPECT_EQ(f->list.lists, running.lists);
    // The flag must stay false: the kept list is still the running job's, so the next preparation
    // has to rebuild it for the changed work area.
    EXPECT_FALSE(f->listisok);
    // The client lives on this test's stack, so the app must drop its pointer before the function
    // returns.
    app->u.nowclient = nullptr;
    app->u.setNowonline(false);
}
