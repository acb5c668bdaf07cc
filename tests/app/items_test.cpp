/*
 * Drives the work area as a user would, loading pictures and G-code, pressing buttons and
 * dragging, and then checks the item list, the widgets, the labels and the status line against
 * each other. Three pieces of state recur: listtp owns the items in job order, tpparent holds
 * their widget prefixes in drawing order, and nowtp points at the selected item. Positions are
 * kept in points of 0.1 mm with y growing downward, while the widgets' y has the opposite sign.
 * Tests that loop over cases mostly call start() per row, which gives them an empty work area for
 * that machine model.
 */
#include <gtest/gtest.h>

#include "app/F.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::WorkArea;
using orvex::testing::levelAt;

namespace {

struct Items : WorkArea {};

}  // namespace

// A picture over the limit gets one scale for both axes, taken from its longer side. With 1100
// points across on a 102 mm machine that is 102 / 110, about 0.927, which leaves roughly 1020
// points.
TEST_F(Items, LoadtpShrinksOnlyPicturesLargerThanTheMachineRange) {
    // The scale is single precision, of the size in millimetres at 0.1 mm
    // (itself single precision); the resampled size truncates.
    auto scale = [](double range, int points) { return double(float(range / (double(0.1f) * points))); };
    // The sizes name the content, so the scale must be worked out from two points more: 998
    // becomes a 1000-point item, 100 mm wide.
    struct Case {
        int model;
        int w, h;  // content; the item is 2 larger each way
        double zoom;
    };
    // The limit lies half a millimetre above the range, but the scale aims at the range itself. So
    // 1024 points (102.4 mm) stay at scale 1, while 1025 points drop to about 0.995.
    const Case cases[] = {
        {1, 998, 398, 1},                         // 100 mm fits 102 mm
        {1, 1022, 98, 1},                         // 102.4 mm still fits
        {1, 1023, 98, scale(102, 1025)},          // 102.5 mm (just above, in single precision) does not
        {1, 1098, 398, scale(102, 1100)},         // wider: by the width
        {1, 398, 1198, scale(102, 1200)},         // taller: by the height
        {7, 998, 398, scale(62, 1000)},           // a 62 mm machine
    };
    for (const Case& c : cases) {
        start(c.model);
        tp* t = loadBlock(c.w, c.h);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->zoomx, c.zoom) << c.w << "x" << c.h;
        EXPECT_EQ(t->zoomy, c.zoom);
        EXPECT_EQ(t->width(), int(c.zoom * (c.w + 2))) << c.w << "x" << c.h;
        EXPECT_EQ(t->height(), int(c.zoom * (c.h + 2))) << c.w << "x" << c.h;
        // The same half millimetre of slack applies here, since the row kept at scale 1 is 102.4
        // mm wide and would fail against a bound of 102.
        EXPECT_LE(t->width() * 0.1, c.model == 7 ? 62.5 : 102.5);
        // The source picture keeps its full size even when the item is reduced; only the shown
        // picture is resampled.
        EXPECT_EQ(t->yuantexture->width(), c.w + 2);
    }
}

// A refusal has to come before any change to the list, the selection or the widgets. An item
// loaded beforehand shows this, because it must still be the only one and still be selected.
TEST_F(Items, RefusedPicturesLeaveTheWorkAreaAsItWas) {
    tp* first = loadBlock(10, 10);
    ASSERT_NE(first, nullptr);
    struct Case {
        const char* what;
        PicturePtr pic;
        std::string message;
    };
    // One side past 8192 is enough for a refusal, so each of the first two rows keeps the other
    // side at 1.
    Case cases[] = {
        {"wider than 8192", makePicture(8193, 1, PixelLayout::RGBA32), "Image size>8192, unable to load"},
        {"taller than 8192", makePicture(1, 8193, PixelLayout::RGB24), "Image size>8192, unable to load"},
        {"blank", block(0, 0), "Blank picture"},
        {"unsupported layout", makePicture(4, 4, PixelLayout::RGB565), "Image format not supported"},
    };
    for (Case& c : cases) {
        clearStatus();
        // The second argument hands the picture over. The loader takes it by reference and must
        // leave the pointer null on the refusing paths too.
        EXPECT_EQ(f->loadtp(c.pic, true, true, false), nullptr) << c.what;
        EXPECT_EQ(c.pic, nullptr) << c.what << ": a handed-over picture is released";
        EXPECT_EQ(items(), std::vector<tp*>{first}) << c.what;
        EXPECT_EQ(f->nowtp, first) << c.what;
        // Only the start of the status line is compared, so text after the message does not
        // matter.
        EXPECT_EQ(status().substr(0, c.message.size()), c.message) << c.what;
        EXPECT_EQ(f->tpparent.entries().size(), 1u) << c.what;
    }
}

// With false as the second argument the caller keeps the picture, so loading must work on pixels
// of its own.
TEST_F(Items, APictureLentToLoadtpIsLeftUnchanged) {
    PicturePtr sample = block(5, 3, 40);
    // The bytes are copied out first; comparing the picture with its own buffer afterwards would
    // prove nothing.
    const std::vector<std::uint8_t> before(sample->data(), sample->data() + sample->byteSize());
    ASSERT_NE(f->loadtp(sample, false, true, false), nullptr);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(sample->data(), sample->data() + sample->byteSize()), before);
}

// Two items of different kinds are present before the last load, so the count must fall to 1 and
// the old widget entry must go as well.
TEST_F(Items, SinglePictureModeReplacesEverythingIncludingGcodeItems) {
    loadBlock(10, 10);
    addGcode(0, 0, 20, 20);
    f->singlepiccheckbox.setValue(true);
    tp* t = loadBlock(6, 6);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(items(), std::vector<tp*>{t});
    EXPECT_EQ(f->tpparent.entries(), std::vector<std::string>{t->widgetPrefix});
    EXPECT_EQ(f->tpcount.text(), "1");
}

// In these rows the contrast is 25 times its list index and the white removal 50 times its own:
// indices 4 and 2 give 100 and 100. Without the automatic flag both stay 0, whatever the lists
// say.
TEST_F(Items, AutomaticToneAppliesTheChosenContrastAndWhiteRemoval) {
    struct Case {
        int dbdindex, whiteindex;
        bool zdj;
        int dbd, white;
    };
    const Case cases[] = {
        {0, 0, true, 0, 0},    {1, 0, true, 25, 0},   {4, 2, true, 100, 100},
        {0, 4, true, 0, 200},  {3, 3, false, 0, 0},   {7, 9, true, 0, 0},  // out of the list: nothing
    };
    for (const Case& c : cases) {
        f->zdjdbdcombox.setValue(c.dbdindex);
        f->zdjwhitecombox.setValue(c.whiteindex);
        tp* t = load(block(8, 8, 100), c.zdj);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dbd, c.dbd) << c.dbdindex;
        EXPECT_EQ(t->white, c.white) << c.whiteindex;
    }
    // Contrast 100 turns level 100 into 17 (a processed picture).
    f->zdjdbdcombox.setValue(4);
    // White removal is switched off here so that contrast alone accounts for the level measured
    // below.
    f->zdjwhitecombox.setValue(0);
    tp* t = load(block(8, 8, 100), true);
    EXPECT_EQ(levelAt(*t->xstexture, 4, 4), 17);
}

// The position is the machine centre less half the item. Model 1 has its centre at 500, so a 100 x
// 50 item lands at 500 - 50 = 450 and 500 - 25 = 475; model 7 has it at 300, which gives 250 and
// 275.
TEST_F(Items, AbsoluteCoordinatesCentreANewItemOnTheMachineCentre) {
    struct Case {
        int model;
        int w, h;
        int x, y;
    };
    const Case cases[] = {
        {1, 98, 48, 450, 475},
        {7, 98, 48, 250, 275},
        {1, 998, 998, 0, 0},  // larger than twice the centre: held at the origin
    };
    for (const Case& c : cases) {
        start(c.model);
        f->jdzbcheckbox.setValue(true);
        tp* t = loadBlock(c.w, c.h);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->posx, c.x) << c.model << " " << c.w;
        EXPECT_EQ(t->posy, c.y) << c.model << " " << c.w;
        EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").y(), -c.y);
    }
}

// Content of 20 x 10 becomes an item of 22 x 12, and its frame is another two points larger at 24
// x 14. The size labels show the item in millimetres, hence 2.2 and 1.2.
TEST_F(Items, ALoadedItemShowsAsWidgetsTheUiCanDraw) {
    tp* a = loadBlock(8, 4);
    // The view is moved between the two loads so that the second one has a scroll position to
    // reset.
    f->scrollx.setValue(0.5);
    tp* b = loadBlock(20, 10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(f->tpparent.entries(), (std::vector<std::string>{a->widgetPrefix, b->widgetPrefix}));
    const std::string& p = b->widgetPrefix;
    EXPECT_EQ(get<Image>(p + "img").picture(), b->xstexture.get());
    EXPECT_EQ(get<Rect>(p + "tram").width(), 22);
    EXPECT_EQ(get<Rect>(p + "tram").height(), 12);
    EXPECT_EQ(get<Rect>(p + "kuangtram").width(), 24);
    EXPECT_EQ(get<Rect>(p + "kuangtram").height(), 14);
    // Only the new item's frame shows; it is the selected one.
    EXPECT_TRUE(get<Panel>(p + "kuang").visible());
    // Loading selects the new item, which has to take the frame away from the one loaded before
    // it.
    EXPECT_FALSE(get<Panel>(a->widgetPrefix + "kuang").visible());
    EXPECT_EQ(f->nowtp, b);
    EXPECT_EQ(f->tpcount.text(), "2");
    EXPECT_EQ(f->widthnum.text(), "2.2");
    EXPECT_EQ(f->heightnum.text(), "1.2");
    EXPECT_EQ(f->scrollx.value(), 0) << "the view goes back to the top-left corner";
    EXPECT_FALSE(f->listisok);
}

// The argument picks what goes: 1 the pictures, 2 the G-code, 3 the framed items. The other values
// tried, 0 and 9, remove everything.
TEST_F(Items, DeletepicRemovesExactlyTheMatchingItems) {
    struct Case {
        int lx;
        std::vector<int> kept;  // indices of a (picture, framed), b (picture), c (G-code)
    };
    const Case cases[] = {{1, {2}}, {2, {0, 1}}, {3, {1, 2}}, {0, {}}, {9, {}}};
    for (const Case& c : cases) {
        start(1);
        tp* b = loadBlock(4, 4);
        tp* a = loadBlock(4, 4);
        tp& g = addGcode(50, 50, 10, 10);
        // Framing a explicitly matters because other items were added around it, and the row for
        // lx 3 depends on a being the framed one.
        f->selectitem(*a);
        const std::vector<tp*> all{a, b, &g};
        std::vector<std::string> prefixes;
        // The prefixes are copied before the deletion, since a removed item can no longer be asked
        // for its own. After it the item pointers are only compared, not followed.
        for (tp* t : all) prefixes.push_back(t->widgetPrefix);

        f->deletbtn(c.lx);
        std::vector<tp*> want;
        for (int i : c.kept) want.push_back(all[std::size_t(i)]);
        std::vector<tp*> got = items();
        // Both lists are sorted by address because a was loaded after b, so the order in all is
        // not the list order.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << "lx " << c.lx;
        // The selection is dropped even when the selected item survives, as a does for lx 2.
        EXPECT_EQ(f->nowtp, nullptr) << "lx " << c.lx;
        EXPECT_EQ(f->tpparent.entries().size(), c.kept.size()) << "lx " << c.lx;
        EXPECT_EQ(f->tpcount.text(), std::to_string(c.kept.size()));
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), int(i)) != c.kept.end();
            EXPECT_EQ(widget(prefixes[i] + "img") != nullptr, kept) << "lx " << c.lx << " item " << i;
        }
    }
}

// Each row lacks exactly the kind its argument asks for. An empty work area answers a delete-all
// with the same message as a missing picture.
TEST_F(Items, DeletingWhatIsNotThereSaysSoAndKeepsEverything) {
    struct Case {
        bool picture, gcode, framed;
        int lx;
        const char* message;
    };
    const Case cases[] = {
        {false, true, false, 1, "No image"},
        {true, false, false, 2, "No gocde file"},
        {true, true, false, 3, "No picture selected"},
        {false, false, false, 0, "No image"},
    };
    for (const Case& c : cases) {
        start(1);
        if (c.picture) loadBlock(4, 4);
        if (c.gcode) addGcode(0, 0, 10, 10);
        // Adding an item may leave it framed, so the frames are cleared to make sure lx 3 finds
        // nothing.
        f->clearkuang();
        const auto before = items();
        clearStatus();
        f->deletbtn(c.lx);
        EXPECT_EQ(items(), before) << c.lx;
        EXPECT_EQ(status(), c.message) << c.lx;
    }
}

// Each copy becomes the selected item, so the second press copies the first copy rather than the
// original. The offsets therefore add up: 100, 110, 120 across and 200, 210, 220 down.
TEST_F(Items, CopyingTwicePlacesTheCopiesTenAndTwentyPointsAway) {
    tp* a = loadBlock(6, 4, 30);
    a->posx = 100;
    a->posy = 200;
    f->rotatebtn();
    // The slider is set silently so that the value changes once, through the button, which adds 5
    // to the 20.
    f->ldslider.setValueWithoutNotify(20);
    f->ldbtn(true);  // 25
    press("copybtn");
    press("copybtn");
    ASSERT_EQ(f->listtp.size(), 3u);
    tp* c1 = f->listtp[1].get();
    tp* c2 = f->listtp[2].get();
    EXPECT_EQ(f->nowtp, c2);
    EXPECT_EQ(std::pair(c1->posx, c1->posy), std::pair(110, 210));
    EXPECT_EQ(std::pair(c2->posx, c2->posy), std::pair(120, 220));
    for (tp* c : {c1, c2}) {
        EXPECT_EQ(c->rotate, 90);
        EXPECT_EQ(c->ld, 25);
        // A copy owns both of its pictures: the pointers must differ while the pixels match.
        // Sharing them would let an edit of one item show up in the other.
        EXPECT_NE(c->xstexture.get(), a->xstexture.get());
        EXPECT_EQ(c->width(), a->width());
        ASSERT_NE(c->yuantexture, nullptr);
        EXPECT_NE(c->yuantexture.get(), a->yuantexture.get());
        EXPECT_EQ(std::vector<std::uint8_t>(c->xstexture->data(), c->xstexture->data() + c->xstexture->byteSize()),
                  std::vector<std::uint8_t>(a->xstexture->data(), a->xstexture->data() + a->xstexture->byteSize()));
    }
    EXPECT_TRUE(c2->selected);
    EXPECT_FALSE(c1->selected);
    EXPECT_EQ(status(), "copy paste image");
}

TEST_F(Items, CopyingAGcodeItemCopiesItsRecordsAndPoints) {
    // This reference stays valid while the list grows, because the list holds owning pointers and
    // the items themselves do not move.
    tp& g = addGcode(5, 6, 30, 20);
    g.haveg23 = true;
    f->selectitem(g);
    f->copy();
    ASSERT_EQ(f->listtp.size(), 2u);
    const tp& c = *f->listtp[1];
    EXPECT_TRUE(c.isgc);
    EXPECT_TRUE(c.haveg23);
    EXPECT_EQ(c.gd.size(), g.gd.size());
    EXPECT_EQ(c.x, g.x);
    EXPECT_EQ(c.lx, g.lx);
    EXPECT_EQ(c.nowpoints, 7);
    // G-code items are offset by the same ten points as pictures: 5 and 6 become 15 and 16.
    EXPECT_EQ(std::pair(c.posx, c.posy), std::pair(15, 16));
}

TEST_F(Items, CommandsOnTheSelectedItemNeedOne) {
    loadBlock(4, 4);
    // An item stays in the list while the selection is cleared, so the message must come from the
    // missing selection and not from an empty work area. The size check below also catches a copy
    // made regardless.
    f->nowtp = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> commands{
        {"copy", [&] { f->copy(); }},
        {"updowntp", [&] { f->updowntp(true); }},
        {"rotate", [&] { f->rotatebtn(); }},
        {"flipx", [&] { f->flipxbtn(); }},
        {"invert", [&] { f->inverbtn(); }},
        {"zoom", [&] { f->zoombtn(2); }},
        {"frame", [&] { f->caijiankuang(1); }},
        {"crop", [&] { f->crop(); }},
        {"1 mm", [&] { f->zxzoomx1mm(true); }},
    };
    for (const auto& [what, run] : commands) {
        clearStatus();
        run();
        EXPECT_EQ(status(), "No picture selected") << what;
        EXPECT_EQ(f->listtp.size(), 1u) << what;
    }
}

// The first entry is drawn at the bottom. Starting from a, b, c, sending c down gives c, a, b, and
// raising a then gives c, b, a. The item list keeps its loading order throughout.
TEST_F(Items, UpdowntpChangesTheDrawingOrderNotTheJobOrder) {
    tp* a = loadBlock(4, 4);
    tp* b = loadBlock(4, 4);
    tp* c = loadBlock(4, 4);
    f->selectitem(*c);
    f->updowntp(true);
    EXPECT_EQ(f->tpparent.entries(), (std::vector<std::string>{c->widgetPrefix, a->widgetPrefix, b->widgetPrefix}));
    EXPECT_EQ(status(), "move image to bottom");
    f->selectitem(*a);
    f->updowntp(false);
    EXPECT_EQ(f->tpparent.entries(), (std::vector<std::string>{c->widgetPrefix, b->widgetPrefix, a->widgetPrefix}));
    EXPECT_EQ(items(), (std::vector<tp*>{a, b, c}));
}

// The group moves as one, so the distances between items hold. Its top-left corner is (30, 40),
// and taking that off puts b at 230 - 30 = 200 and 140 - 40 = 100.
TEST_F(Items, CentertpMovesTheGroupToTheOriginOrTheMachineCentre) {
    tp* a = loadBlock(98, 48);  // 100 x 50
    tp* b = loadBlock(98, 48);
    a->posx = 30, a->posy = 40;
    b->posx = 230, b->posy = 140;
    f->centertp(1);
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(0, 0));
    EXPECT_EQ(std::pair(b->posx, b->posy), std::pair(200, 100));
    EXPECT_EQ(get<Rect>(b->widgetPrefix + "tram").x(), 200);

    // The box 0..299 x 0..149 centred on (500, 500).
    clearStatus();
    f->centertpbtn();
    // The group is 300 x 150 points, so its corner goes to 500 - 150 = 350 and 500 - 75 = 425.
    // With relative coordinates the items still move, and the status line adds its remark.
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(350, 425));
    EXPECT_EQ(status(), "Relative coordinate mode placement center is meaningless");
    // The box is ticked silently because a notified change centres the items by itself, which
    // would hide what centertp(5) does.
    f->jdzbcheckbox.setValueWithoutNotify(true);
    clearStatus();
    f->centertp(5);
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(350, 425));
    EXPECT_EQ(status(), "");
}

TEST_F(Items, TurningAbsoluteCoordinatesOnCentresTheItemsAndShowsTheGuides) {
    tp* a = loadBlock(98, 48);
    f->jdzbcheckbox.setValue(true);
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(450, 475));
    EXPECT_TRUE(f->xsline.visible());
    f->jdzbcheckbox.setValue(false);
    // Switching back moves the items to the origin rather than to where they stood before.
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(0, 0));
    EXPECT_FALSE(f->xsline.visible());
    EXPECT_FALSE(f->xskuang.visible());
}

TEST_F(Items, FindpoShowsTheJobSizeAndAsksJobControlOnlyForAJobInRange) {
    int asked = 0;
    // A counter takes the place of the hook set by the application, so each request for a new
    // preview can be counted.
    f->hooks.refreshpreview = [&] { ++asked; };
    f->findpo();
    EXPECT_EQ(asked, 0) << "no items";
    tp* a = loadBlock(98, 48);
    EXPECT_EQ(f->maxxtext.text(), "10");
    EXPECT_EQ(f->maxytext.text(), "5");
    EXPECT_EQ(asked, 1);
    a->posx = 5000;  // still one item: its size counts, not where it is
    tp* b = loadBlock(98, 48);
    b->posx = 0;
    // The count is read after the load, which may itself ask for a preview; only the findpo call
    // below is judged. The items now span 5100 points, or 510 mm.
    const int before = asked;
    f->findpo();
    EXPECT_EQ(asked, before) << "out of the machine's range";
    EXPECT_EQ(status(), "The size exceeds the range of machine engraving");
}

// The percentage is the change from yuanpoints to nowpoints: 800 against 1000 is -20%, and 2
// against 3 is -33%. It is left out when both are equal or nowpoints is 0, and a yuanpoints of 0
// shows as 00 without a division. An angle outside the four quarter turns is labelled as 0.
TEST_F(Items, TheLabelsShowTheSelectedItemsSettings) {
    tp* t = loadBlock(48, 18);  // 50 x 20 points
    struct Case {
        int rotate;
        std::int32_t yuan, now;
        const char* rotatetext;
        const char* points;
    };
    const Case cases[] = {
        {0, 1000, 0, " 0°", "1000"},
        {90, 1000, 1000, "90°", "1000"},
        {180, 0, 5, "180", "00"},
        {270, 1000, 800, "270", "1000:800 -20%"},
        {45, 1000, 1250, " 0°", "1000:1250 +25%"},
        {0, 3, 2, " 0°", "3:2 -33%"},
    };
    for (const Case& c : cases) {
        // The fields are written directly and the picture is not processed again, so the size
        // labels stay at 5 and 2 in every row, whatever the angle and the zoom.
        t->rotate = std::int16_t(c.rotate);
        t->yuanpoints = c.yuan;
        t->nowpoints = c.now;
        t->ld = -7;
        t->white = 200;
        // The nearest binary value to 1.005 lies just below it, so two decimals give 1.00 and not
        // 1.01.
        t->zoomx = 1.005;
        t->flipy = true;
        f->upxssetting();
        EXPECT_EQ(f->rotatetext.text(), c.rotatetext);
        EXPECT_EQ(f->nowpointtext.text(), c.points);
        EXPECT_EQ(f->ldtext.text(), "-7");
        EXPECT_EQ(f->ldslider.value(), -7);
        EXPECT_EQ(f->whitetext.text(), "200");
        EXPECT_EQ(f->zoomtext.text(), "1.00");
        EXPECT_TRUE(f->checkfilpy.visible());
        EXPECT_FALSE(f->checkfilpx.visible());
        EXPECT_EQ(f->widthnum.text(), "5");
        EXPECT_EQ(f->heightnum.text(), "2");
    }
    // A G-code item's size leaves out its last point.
    tp& g = addGcode(0, 0, 31, 11);
    // The 31 x 11 item counts as 30 x 10 points, which is 3 by 1 mm.
    f->selectitem(g);
    f->upxssetting();
    EXPECT_EQ(f->widthnum.text(), "3");
    EXPECT_EQ(f->heightnum.text(), "1");
}

TEST_F(Items, TheGuidesFollowTheMachineRangeAndTheLastModel) {
    struct Case {
        int model;
        double linexX, lineyY, rightX, downY, downW;
        double upX, upY, upW, leftW, rightSideX;
    };
    // The far lines sit on the last point of the range, 999 of 1000 or 599 of 600, and the middle
    // ones at 499 and 299. The frame's right side starts where its top ends: 155 + 500 = 655, and
    // 0 + 525 = 525.
    const Case cases[] = {
        {1, 499, -499, 999, -999, 1000, 155, -345, 500, 1, 655},
        {8, 299, -299, 599, -599, 600, 0, -145, 525, 0, 525},
    };
    for (const Case& c : cases) {
        start(c.model);
        f->jdzbcheckbox.setValue(true);
        EXPECT_TRUE(f->xsline.visible());
        EXPECT_TRUE(f->xskuang.visible());
        EXPECT_EQ(f->xslinex.x(), c.linexX);
        EXPECT_EQ(f->xsliney.y(), c.lineyY);
        EXPECT_EQ(f->xslineright.x(), c.rightX);
        EXPECT_EQ(f->xslinedown.y(), c.downY);
        EXPECT_EQ(f->xslinedown.width(), c.downW);
        EXPECT_EQ(f->xskuangup.x(), c.upX);
        EXPECT_EQ(f->xskuangup.y(), c.upY);
        EXPECT_EQ(f->xskuangup.width(), c.upW);
        EXPECT_EQ(f->xskuangleft.width(), c.leftW);
        EXPECT_EQ(f->xskuangright.x(), c.rightSideX);
    }
}

// The final position is rounded to the nearest point, with halves going up, and then held at 0 on
// the left and top: 12.5 ends as 13, 4.49 as 4 and -30 as 0.
TEST_F(Items, ADraggedItemEndsOnWholePointsInsideTheTopLeftEdges) {
    struct Case {
        double x, y;  // pointer at the end, work-area points, y downward
        int posx, posy;
    };
    const Case cases[] = {
        {12.5, 7.0, 13, 7},     {-0.4, 3.0, 0, 3}, {-30, -30, 0, 0},     {200.2, 12.5, 200, 13},
        {4.49, 7.6, 4, 8},      {3, -0.4, 3, 0},   {5000, 9000, 5000, 9000},  // no bound right or below
    };
    for (const Case& c : cases) {
        start(1);
        tp* t = loadBlock(10, 10);
        f->dragdown(*t);
        f->dragbegin(*t, 0, 0);
        // The halfway step shows that a move places the item from the pointer's position. If moves
        // were added up, the item would end at one and a half times the distance.
        f->dragmove(c.x / 2, c.y / 2);
        f->dragmove(c.x, c.y);
        // While the drag lasts the widget takes the raw position, fractions and negative values
        // included; rounding and the edges apply only on release.
        EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").x(), c.x) << "the item follows the finger";
        // The flag is raised just before the release so that dragend is what has to clear it.
        f->listisok = true;
        f->dragend();
        EXPECT_EQ(t->posx, c.posx) << c.x;
        EXPECT_EQ(t->posy, c.posy) << c.y;
        EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").y(), -c.posy);
        EXPECT_FALSE(f->listisok);
    }
}

// The offset between pointer and item is fixed at the start: 45 - 40 = 5 and 65 - 60 = 5. A
// pointer at (145, 165) therefore puts the item at (140, 160).
TEST_F(Items, ADragKeepsTheGrabOffsetAndAPointerUpSelects) {
    tp* a = loadBlock(10, 10);
    tp* b = loadBlock(10, 10);
    a->posx = 40, a->posy = 60;
    f->dragdown(*a);
    EXPECT_TRUE(a->selected);
    EXPECT_FALSE(b->selected);
    f->dragbegin(*a, 45, 65);  // grabbed 5 points inside
    f->dragmove(145, 165);
    f->dragend();
    EXPECT_EQ(std::pair(a->posx, a->posy), std::pair(140, 160));
    f->dragup(*a);
    EXPECT_EQ(f->nowtp, a);
    EXPECT_EQ(f->itemof(a->widgetPrefix), a);
}

// A drag refers to an item the list owns, so removing the item must end the drag. Otherwise the
// move and the release below would reach into a destroyed object.
TEST_F(Items, AnItemRemovedDuringADragIsLetGo) {
    tp* a = loadBlock(10, 10);
    f->dragbegin(*a, 0, 0);
    f->deletepic(0, false);
    f->dragmove(50, 50);
    f->dragend();
    EXPECT_TRUE(f->listtp.empty());
}

// The frame flag and the selection are separate state. A tap on the background clears the flag on
// the item, yet commands that work on nowtp still have their target.
TEST_F(Items, TappingTheBackgroundHidesEveryFrameButKeepsTheSelection) {
    tp* a = loadBlock(10, 10);
    press("clickpanel");
    EXPECT_FALSE(a->selected);
    EXPECT_FALSE(get<Panel>(a->widgetPrefix + "kuang").visible());
    EXPECT_EQ(f->nowtp, a);
}

// Code that pushes straight into listtp creates no widgets. They appear with the next findpo, and
// showitems removes those whose item has gone.
TEST_F(Items, ItemsAddedByOtherPartsGetTheirWidgetsAndLoseThemWhenRemoved) {
    auto g = std::make_unique<tp>(true);
    g->xstexture = makePicture(12, 8, PixelLayout::RGBA32);
    tp* raw = g.get();
    f->listtp.push_back(std::move(g));
    f->findpo();
    ASSERT_FALSE(raw->widgetPrefix.empty());
    // The prefix is taken as a copy because clearing the list destroys the item that raw points
    // to.
    const std::string p = raw->widgetPrefix;
    EXPECT_EQ(get<Rect>(p + "tram").width(), 12);
    f->listtp.clear();
    f->showitems();
    EXPECT_EQ(widget(p + "img"), nullptr);
    EXPECT_TRUE(f->tpparent.entries().empty());
}

// All 49 ordered pairs are tried. Opening a menu closes the one before it, and asking for the menu
// already open closes it, leaving none.
TEST_F(Items, TheSevenMenusAreMutuallyExclusive) {
    struct Case {
        const char* button;
        bool single, easy;
        const char* opens;
    };
    const Case cases[] = {
        {"openpiccdbtn", false, false, "openpiccd"}, {"openpiccdbtn", true, false, "eopenpiccd"},
        {"startcdbtn", false, false, "startcd"},     {"startcdbtn", false, true, "estartcd"},
        {"editcdbtn", false, false, "editcd"},       {"mycdbtn", false, false, "mycd"},
        {"addkuangbtn", false, false, "addkuangcd"},
    };
    const char* menus[] = {"openpiccd", "eopenpiccd", "startcd", "estartcd", "editcd", "mycd", "addkuangcd"};
    for (const Case& open : cases) {
        for (const Case& before : cases) {
            start(1);
            f->singlepiccheckbox.setValueWithoutNotify(before.single);
            f->easystartcheckbox.setValueWithoutNotify(before.easy);
            press(before.button);
            // The boxes change silently between the presses, so one button can lead to a different
            // menu the second time. With openpiccd open and single mode then ticked, the same
            // button must switch to eopenpiccd and not merely close.
            f->singlepiccheckbox.setValueWithoutNotify(open.single);
            f->easystartcheckbox.setValueWithoutNotify(open.easy);
            const bool same = std::string(before.opens) == open.opens;
            press(open.button);
            for (const char* m : menus)
                EXPECT_EQ(get<Panel>(m).visible(), !same && std::string(m) == open.opens)
                    << before.opens << " then " << open.opens << ": " << m;
        }
    }
}

// The library panel toggles on its own button and stays outside the exclusive group, so the open
// edit menu survives.
TEST_F(Items, TheSampleLibraryButtonLeavesTheMenusAlone) {
    press("editcdbtn");
    press("sckbtn");
    EXPECT_TRUE(f->sckoj.visible());
    EXPECT_TRUE(f->editcd.visible());
    press("sckbtn");
    EXPECT_FALSE(f->sckoj.visible());
}

TEST_F(Items, TheViewZoomsWithItsSliderAndResetsToOne) {
    f->viewslider.setValue(2.5);
    EXPECT_EQ(f->viewtram.scale(), 2.5);
    // The count is taken after the slider was moved, so the single extra vibration belongs to the
    // button.
    const auto vibrations = h.fake.vibrator.calls.size();
    press("viewbtn");
    EXPECT_EQ(f->viewslider.value(), 1);
    EXPECT_EQ(f->viewtram.scale(), 1);
    EXPECT_EQ(h.fake.vibrator.calls.size(), vibrations + 1);
    f->scrollx.setValue(0.3);
    f->scrolly.setValue(0.2);
    f->scroll0();
    EXPECT_EQ(f->scrollx.value(), 0);
    EXPECT_EQ(f->scrolly.value(), 1);
}

TEST_F(Items, TheAutomaticChoicesAreLabelledInTheAppsLanguage) {
    EXPECT_EQ(f->zdjdbdcombox.options().at(4), "Add contrast 100");
    EXPECT_EQ(f->zdjwhitecombox.options().at(2), "Add grayscale 100");
    // The language is set before the restart because the list texts are read again only from the
    // newly started work area.
    language = 1;
    start(1);
    EXPECT_EQ(f->zdjdbdcombox.options().at(1), "自动加对比度25");
    EXPECT_EQ(f->zdjwhitecombox.options().at(3), "自动去除灰度150");
    EXPECT_EQ(f->zdjwhitecombox.value(), 2) << "the stored default";
}
