/*
 * Drives the tone, rotation, mirror, inversion, size and frame controls of the work screen and
 * checks what they do to the selected item. A test loads a block, which becomes the selected item,
 * operates a widget by name or through f, and reads the result from the item's fields and from the
 * pixels of xstexture. Slider changes wait for a countdown that ticks() must run out, while the
 * buttons process at once. Expected sizes are two points larger than the block asked for, because
 * its one-pixel blank border stays. One millimetre is ten points throughout.
 */
#include <gtest/gtest.h>

#include "app/F.h"
#include "gcode/loadgcode.h"
#include "job/lenient_number.h"
#include "workspace/sizing.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::levelAt;
using orvex::testing::WorkArea;

namespace {

struct ToneAndGeometry : WorkArea {
    // Counts every picture the item's image widget is given.
    int passes = 0;
    // Call it after loading: the image widget is found by the item's prefix, and the picture set
    // by the load itself is then not counted.
    void watch(tp& t) {
        get<Image>(t.widgetPrefix + "img").observe([this] { ++passes; });
    }
    std::vector<std::uint8_t> bytes(const Picture& p) { return {p.data(), p.data() + p.byteSize()}; }
};

}  // namespace

TEST_F(ToneAndGeometry, SliderMovementsAreCoalescedIntoOnePassAfterTheLast) {
    tp* t = loadBlock(10, 10, 100);
    watch(*t);
    // Each movement restarts a countdown of three ticks. The last one comes two ticks after the
    // first, so two further ticks still give no pass and the third gives the single one, with the
    // final value 30.
    f->ldslider.setValue(10);
    ticks(1);
    f->ldslider.setValue(20);
    ticks(1);
    f->ldslider.setValue(30);
    // The label follows the slider at once, while the item's ld stays 0 until the pass.
    EXPECT_EQ(f->ldtext.text(), "30");
    ticks(2);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(t->ld, 0);
    ticks(1);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(t->ld, 30);
    // Brightness 30 darkens level 100 to 100 - 30 = 70.
    EXPECT_EQ(levelAt(*t->xstexture, 5, 5), 70);
    ticks(10);
    EXPECT_EQ(passes, 1);
}

TEST_F(ToneAndGeometry, TheThreeSlidersGoIntoTheItemTogether) {
    tp* t = loadBlock(10, 10, 100);
    f->dbdslider.setValue(-100);
    f->whiteslider.setValue(150);
    app->advance(400);  // the work area ticks on the application's timers
    EXPECT_EQ(t->dbd, -100);
    EXPECT_EQ(t->white, 150);
    // Contrast -100 makes every level 127; white removal 150 cuts above 105.
    EXPECT_EQ(levelAt(*t->xstexture, 0, 0), -1);
    // The input is the block with its border, 10 + 2 = 12 points wide, so the blank result is 12 +
    // 2 = 14.
    EXPECT_EQ(t->xstexture->width(), 14) << "a fully blank result is the input's size plus 2";
}

TEST_F(ToneAndGeometry, SlidersWithoutAPictureSelectedOnlyExplain) {
    struct Case {
        bool gcode;
        bool busyline;
        const char* message;
    };
    const Case cases[] = {
        {false, false, "No picture selected"},
        {true, false, "gcode does not have this function"},
        {true, true, "busy"},
    };
    for (const Case& c : cases) {
        // A fresh screen for each row, so that neither a selection nor a message carries over from
        // the row before.
        start(1);
        if (c.gcode) f->selectitem(addGcode(0, 0, 10, 10));
        clearStatus();
        // A message already on show is not replaced by the explanation, so this row expects "busy"
        // although the item is G-code.
        if (c.busyline) app->u.setzttext("busy", false, 60);
        f->whiteslider.setValue(40);
        // With nothing to process, the countdown must stay unarmed.
        EXPECT_EQ(f->needcqtime, 0);
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(f->whitetext.text(), "40");
    }
}

TEST_F(ToneAndGeometry, StepAndResetButtonsToggleBetweenZeroAndTheLastSetting) {
    tp* t = loadBlock(10, 10, 100);
    struct Step {
        const char* button;
        double slider;  // after the press
        int ld;
    };
    // A reset away from zero remembers the value and goes to 0; a reset at zero brings the
    // remembered value back. Here 10 is remembered and restored, then cleared again. The next step
    // starts from 0 and gives 5, and the following reset remembers 5 in place of 10.
    const Step steps[] = {
        {"ldaddbtn", 5, 5},      {"ldaddbtn", 10, 10},   {"ldresetbtn", 0, 0},
        {"ldresetbtn", 10, 10},  {"ldresetbtn", 0, 0},   {"ldaddbtn", 5, 5},
        {"ldresetbtn", 0, 0},    {"ldresetbtn", 5, 5},
    };
    for (const Step& s : steps) {
        press(s.button);
        EXPECT_EQ(f->ldslider.value(), s.slider) << s.button;
        EXPECT_EQ(t->ld, s.ld) << s.button;
        EXPECT_EQ(levelAt(*t->xstexture, 5, 5), 100 - s.ld);
    }
    EXPECT_EQ(f->needcqtime, 0) << "the buttons process at once";
    // At the maximum the step holds.
    f->dbdslider.setValueWithoutNotify(98);
    press("dbdaddbtn");
    EXPECT_EQ(f->dbdslider.value(), 100);
    // Watched from here on, so the pass of the press above is not counted.
    watch(*t);
    press("dbdaddbtn");
    EXPECT_EQ(passes, 0) << "no change, no pass";
    EXPECT_EQ(t->dbd, 100);
}

TEST_F(ToneAndGeometry, AResetWithNothingRememberedDoesNothing) {
    tp* t = loadBlock(10, 10, 100);
    watch(*t);
    press("whiteresetbtn");
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(f->whiteslider.value(), 0);
}

TEST_F(ToneAndGeometry, TheBackgroundToggleTonesTheBlankPartsToo) {
    // A 10 x 10 ring of level 0 round a blank middle.
    auto pic = block(10, 10, 0);
    // The solid part covers columns and rows 2 to 11, so clearing alpha in 4 to 9 leaves a ring
    // two pixels wide. The hole's colour bytes stay 0; just its alpha makes it blank.
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 10; ++x) pic->pixel(x, y)[3] = 0;
    tp* t = load(std::move(pic));
    f->ldslider.setValue(30);
    ticks(3);
    EXPECT_EQ(levelAt(*t->xstexture, 6, 6), -1);
    f->lddbdbaicheckbox.setValue(true);
    ticks(3);
    // Blank counts as white whatever colour lies under it: 255 - 30 = 225. Position 6, 6 is pixel
    // 7, 7 before trimming, well inside the hole.
    EXPECT_EQ(levelAt(*t->xstexture, 6, 6), 225);
}

TEST_F(ToneAndGeometry, RotatingFourTimesTurnsThePictureBack) {
    tp* t = loadBlock(3, 2, 60);  // shown 5 x 4
    // Copied, because each rotation gives the item another picture. The comparison at the end
    // covers every byte, alpha included.
    const auto original = bytes(*t->xstexture);
    const char* labels[] = {"90°", "180", "270", " 0°"};
    for (int i = 0; i < 4; ++i) {
        press("rotatebtn");
        EXPECT_EQ(t->rotate, (i + 1) * 90 % 360);
        EXPECT_EQ(f->rotatetext.text(), labels[i]);
        // Odd numbers of quarter turns swap the sides: 4 x 5 after the first and third, 5 x 4
        // after the second and fourth.
        EXPECT_EQ(t->width(), i % 2 == 0 ? 4 : 5);
        EXPECT_EQ(t->height(), i % 2 == 0 ? 5 : 4);
        EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").width(), t->width());
        EXPECT_TRUE(t->selected);
    }
    EXPECT_EQ(bytes(*t->xstexture), original);
}

TEST_F(ToneAndGeometry, MirrorsAndInversionToggleAndShowTheirMarks) {
    // Dark left column, light right: a mirror swaps them.
    auto pic = block(4, 2, 200);
    // Column 2 and rows 2 and 3 are the block's left edge before trimming. Three bytes are
    // written, so alpha stays 255. Trimming moves the column to 1, and a mirror in the six-wide
    // picture moves it to 5 - 1 = 4.
    for (int y : {2, 3}) std::fill_n(pic->pixel(2, y), 3, std::uint8_t(10));
    tp* t = load(std::move(pic));
    EXPECT_EQ(levelAt(*t->xstexture, 1, 1), 10);
    press("flipxbtn");
    EXPECT_TRUE(t->flipx);
    EXPECT_TRUE(f->checkfilpx.visible());
    EXPECT_EQ(levelAt(*t->xstexture, 4, 1), 10);
    press("flipxbtn");
    EXPECT_FALSE(f->checkfilpx.visible());
    press("flipybtn");
    EXPECT_TRUE(f->checkfilpy.visible());
    press("inverbtn");
    EXPECT_TRUE(t->invert);
    EXPECT_TRUE(f->checkinver.visible());
    EXPECT_EQ(levelAt(*t->xstexture, 1, 1), 0) << "the blank border turns black";
}

TEST_F(ToneAndGeometry, InversionIsRefusedForGcode) {
    tp& g = addGcode(0, 0, 10, 10);
    f->selectitem(g);
    press("inverbtn");
    EXPECT_FALSE(g.invert);
    EXPECT_EQ(status(), "gcode does not have this function");
    // Adding a frame is refused in the same way, and the width stays at the 10 it was created
    // with.
    press("caijiankuangbtn1");
    EXPECT_EQ(status(), "gcode does not have this function");
    EXPECT_EQ(g.width(), 10);
}

TEST_F(ToneAndGeometry, ZoomButtonsStepTheFactorsAndHintAtBlur) {
    struct Case {
        double from;
        int lx;
        std::int16_t dbd;
        double to;
        bool hint;
    };
    // An lx of 2 steps up, 0 steps down and 1 returns to factor 1. The hint appears for enlarging
    // with dbd at 0, but not with dbd at 50. The last row shows that kZoomStep is also the
    // smallest factor: a step down from it stays there and does not reach 0.
    const Case cases[] = {
        {1, 2, 0, 1 + kZoomStep, true},    {1, 2, 50, 1 + kZoomStep, false},
        {1.5, 1, 0, 1, false},             {1, 0, 0, 1 - kZoomStep, false},
        {kZoomStep, 0, 0, kZoomStep, false},
    };
    for (const Case& c : cases) {
        start(1);
        tp* t = loadBlock(98, 48);
        t->zoomx = t->zoomy = c.from;
        t->dbd = c.dbd;
        clearStatus();
        f->zoombtn(c.lx);
        EXPECT_EQ(t->zoomx, c.to) << c.from << " " << c.lx;
        EXPECT_EQ(t->zoomy, c.to);
        // The starting factors are assigned without a pass, so where the button changes nothing
        // the picture's width need not match them.
        if (c.to != c.from) {
            EXPECT_EQ(t->width(), int(c.to * 100)) << c.from << " " << c.lx;
        }
        EXPECT_EQ(status().rfind("The picture will become blurry", 0) == 0, c.hint) << c.from << " " << c.lx;
    }
}

TEST_F(ToneAndGeometry, ATypedSizeScalesTheItem) {
    struct Case {
        int w, h;  // shown size in points
        bool lock;
        int rotate;
        bool width;
        const char* text;
        double zoomx, zoomy;
    };
    // A 200 x 100 item is 20 x 10 mm, so a typed width of 30 gives 30 / 20 = 1.5 and a typed
    // height of 30 gives 3. The range is 102 mm: the locked 50 mm high item stops at 102 / 50, and
    // a width of 500 at 102 / 20 = 5.1. Text that is no number leaves the factors alone.
    const Case cases[] = {
        {200, 100, true, 0, true, "30", 1.5, 1.5},
        {200, 100, false, 0, true, "30", 1.5, 1},
        {200, 100, false, 0, false, "30", 1, 3},
        {100, 500, true, 0, true, "30", 102.0 / 50, 102.0 / 50},  // the height would pass the range
        {200, 100, false, 0, true, "abc", 1, 1},
        {200, 100, false, 0, true, "20", 1, 1},
        {200, 100, true, 0, true, "500", 5.1, 5.1},               // limited to the range
    };
    for (const Case& c : cases) {
        start(1);
        // Two points less each way, since the blank border is part of the shown size.
        tp* t = loadBlock(c.w - 2, c.h - 2);
        f->zoomblcheckbox.setValue(c.lock);
        (c.width ? f->widthnum : f->heightnum).setValue(c.text);
        (c.width ? f->widthnum : f->heightnum).end();
        // Sizes are in single-precision millimetres.
        EXPECT_NEAR(t->zoomx, c.zoomx, 1e-6) << c.w << " " << c.text;
        EXPECT_NEAR(t->zoomy, c.zoomy, 1e-6) << c.w << " " << c.text;
        // The fields show the size the item has now.
        EXPECT_EQ(f->widthnum.text(), formatTenths(0.1 * t->width(), true)) << c.text;
    }
}

TEST_F(ToneAndGeometry, OneMillimetreStepsFollowTheShownWidth) {
    tp* t = loadBlock(198, 98);  // 20 x 10 mm
    press("zxzoomxaddbtn");
    EXPECT_NEAR(t->zoomx, 21.0 / 20, 1e-6);
    EXPECT_EQ(t->zoomy, 1);
    // The resampled width truncates a single-precision product: 21 mm or a
    // tenth short of it.
    EXPECT_NEAR(parseDecimal(f->widthnum.text()), 21, 0.11);
    f->zoomblcheckbox.setValue(true);
    press("zxzoomysubbtn");
    EXPECT_NEAR(t->zoomy, 9.0 / 10, 1e-6);
    // With the lock on, both factors take the value of the side that was stepped: zoomx drops from
    // 1.05 to 0.9 and does not keep its ratio to zoomy.
    EXPECT_DOUBLE_EQ(t->zoomx, t->zoomy);
}

TEST_F(ToneAndGeometry, ASolidFrameSurroundsTheContentUntilTheNextPass) {
    tp* t = loadBlock(10, 10, 120);  // 12 x 12 with its blank border
    t->posx = 50, t->posy = 60;
    // Ending the common field copies its value into the fields of the single sides, which the
    // frame button reads.
    f->addkallnum.setValue("0.2");
    f->addkallnum.end();
    EXPECT_EQ(f->addkupnum.text(), "0.2");
    EXPECT_EQ(f->addkrightnum.text(), "0.2");
    press("caijiankuangbtn1");
    // 0.2 mm is 2 points a side, and the frame takes the place of the blank border: 10 + 2 + 2 =
    // 14, not 12 + 4.
    EXPECT_EQ(t->width(), 14);
    EXPECT_EQ(t->height(), 14);
    EXPECT_EQ(levelAt(*t->xstexture, 0, 0), 0);
    EXPECT_EQ(levelAt(*t->xstexture, 1, 13), 0);
    EXPECT_EQ(levelAt(*t->xstexture, 2, 2), 120);
    // The content began one border point in, at 51. With two points of frame before it, the item
    // has to begin at 49.
    EXPECT_EQ(std::pair(t->posx, t->posy), std::pair(49, 59)) << "the content stays in place";
    EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").width(), 14);

    // A frame one point wide is blank.
    f->addkallnum.setValue("0.1");
    f->addkallnum.end();
    press("caijiankuangbtn1");
    EXPECT_EQ(t->width(), 12);
    EXPECT_EQ(levelAt(*t->xstexture, 0, 0), -1);

    press("caijiankuangbtn1");
    f->addkallnum.setValue("0.3");
    f->addkallnum.end();
    press("caijiankuangbtn1");
    // Frames do not add up: 10 + 3 + 3 = 16, whatever frames were there before.
    EXPECT_EQ(t->width(), 16);
    press("ldaddbtn");
    EXPECT_EQ(t->width(), 12) << "re-processing drops the frame";
}

TEST_F(ToneAndGeometry, MarginInputsAreLimitedAndRewritten) {
    tp* t = loadBlock(10, 10);
    f->addkupnum.setValue("250");
    f->addkdownnum.setValue("x");
    f->addkleftnum.setValue("-3");
    f->addkrightnum.setValue("1.26");
    // Pressing the button corrects the fields first: 250 is cut to 100, text and negative numbers
    // become 0, and 1.26 is rounded to 1.3.
    press("caijiankuangbtn2");
    EXPECT_EQ(f->addkupnum.text(), "100");
    EXPECT_EQ(f->addkdownnum.text(), "0");
    EXPECT_EQ(f->addkleftnum.text(), "0");
    EXPECT_EQ(f->addkrightnum.text(), "1.3");
    EXPECT_EQ(t->kup, 1000);
    EXPECT_EQ(t->kright, 13);
    // A margin of 0 still leaves one blank point, which is why the width below begins with 1.
    EXPECT_EQ(t->kleft, 1);
    EXPECT_EQ(t->width(), 1 + 10 + 13);
    press("caijiankuangbtn0");
    EXPECT_EQ(t->width(), 12);
}

TEST_F(ToneAndGeometry, GeometryCommandsRedrawAGcodeItem) {
    const GcodeMachine machine{0.1f, 102, 102, 500, 500, false};
    GcodeLoadResult r = loadgcodeitem("G0 X0 Y0\nG1 X20 Y5\n", machine);
    // X20 Y5 makes the drawing wider than it is high, so that a quarter turn can be seen in its
    // size.
    ASSERT_TRUE(r.ok());
    f->listtp.push_back(std::move(r.item));
    tp& g = *f->listtp.back();
    f->selectitem(g);
    const int w = g.width();
    const int hgt = g.height();
    ASSERT_GT(w, hgt);
    press("rotatebtn");
    EXPECT_EQ(g.rotate, 90);
    EXPECT_EQ(g.width(), hgt);
    EXPECT_EQ(g.height(), w);
    // The item was pushed straight into the list, not through the loading path, so this checks
    // that it has widgets by now and that its frame follows the turn.
    EXPECT_FALSE(g.widgetPrefix.empty());
    EXPECT_EQ(get<Rect>(g.widgetPrefix + "tram").width(), hgt);
    press("zoombtn2");
    EXPECT_GT(g.height(), w);
}
