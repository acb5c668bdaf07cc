/*
 * Checks how the work screen turns its parameter controls into engraving values, on the real App
 * with fake services. The model passed to readconfig() decides the ranges, defaults and step
 * sizes, so many tests call it before they touch a control. updkconfig() then converts the inputs
 * to pointtime, cuttime and the powers, while cminmax() measures the items against the model's
 * range. Changes leave their marks in shared state: needdkconfigtime for a live update,
 * needsavesetting for a save, and listisok, which turns false when the point list is out of date.
 * Table tests build a new harness for each row so that this state does not carry over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

// A work screen on fakes, with the item editor's moves recorded.
struct Parameters : ::testing::Test {
    AppHarness h;
    App* app = nullptr;
    F* f = nullptr;
    std::vector<int> centred;
    int guides = 0;

    void SetUp() override {
        app = &h.start();
        f = &app->f;
        f->hooks.centertp = [this](int lx) { centred.push_back(lx); };
        f->hooks.setxsline = [this] { ++guides; };
    }
    // listtp takes ownership. The returned reference stays valid when more pictures are added,
    // since the list holds pointers, but not after that picture is popped.
    tp& addPicture(int x, int y, int w, int hgt) {
        auto t = std::make_unique<tp>(false);
        t->posx = x;
        t->posy = y;
        t->xstexture = makePicture(w, hgt, PixelLayout::RGBA32);
        f->listtp.push_back(std::move(t));
        return *f->listtp.back();
    }
};

}  // namespace

TEST_F(Parameters, ReadconfigLoadsTheModelsStoredTimesOrItsDefaults) {
    struct Case {
        int model;
        const char* storedDk;  // nullptr: nothing stored
        float storedEdk;       // < 0: nothing stored
        const char* dktime;
        const char* cuttime;
        double slider;
        const char* sliderText;
        float rangemm;
        int centre;
        float step;
    };
    // Missing keys give the model's defaults. A stored easy-start time is brought into the model's
    // range: 150 becomes 100 for Q1 and 0.05 becomes 0.1 for Q9.
    const Case cases[] = {
        {1, nullptr, -1, "10", "10", 10, "10", 102, 500, 1},
        {7, nullptr, -1, "3", "3", 3, "3", 62, 300, 0.5f},
        {10, nullptr, -1, "2", "2", 2, "2", 62, 300, 0.5f},
        {2, "12.5", 2.5f, "12.5", "8", 2.5, "2.5", 102, 500, 1},
        {1, nullptr, 150, "10", "10", 100, "100", 102, 500, 1},   // above Q1's range
        {9, nullptr, 0.05f, "2", "2", 0.1, "0.1", 62, 300, 0.5f}, // below Q9's range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The preferences must be in place before start() and readconfig(), and a fresh harness
        // keeps one row's keys and model from reaching the next.
        AppHarness hh;
        const std::string q = "q" + std::to_string(c.model);
        if (c.storedDk) hh.fake.prefs.setString(q + "dktime", c.storedDk);
        if (c.storedEdk >= 0) hh.fake.prefs.setFloat(q + "edktime", c.storedEdk);
        F& ff = hh.start().f;
        ff.readconfig(std::uint8_t(c.model));
        EXPECT_EQ(ff.nowmodel, c.model);
        EXPECT_EQ(ff.dktimenum.text(), c.dktime);
        EXPECT_EQ(ff.cuttimenum.text(), c.cuttime);
        EXPECT_NEAR(ff.edktimeslider.value(), c.slider, 1e-6);
        EXPECT_EQ(ff.edktimetext.text(), c.sliderText);
        EXPECT_FLOAT_EQ(ff.maxhcxmm, c.rangemm);
        EXPECT_FLOAT_EQ(ff.maxhcymm, c.rangemm);
        EXPECT_EQ(ff.centerpointx, c.centre);
        EXPECT_EQ(ff.centerpointy, c.centre);
        EXPECT_FLOAT_EQ(ff.edktimeinterva, c.step);
        EXPECT_EQ(hh.fake.prefs.getInt("lastmodel"), c.model);
    }
}

TEST_F(Parameters, ReadconfigOfTheSameModelKeepsTheUsersInputs) {
    f->readconfig(3);
    f->dktimenum.setValue("17");
    // Model 3 is already current, so its times must not be loaded over the typed 17; the switch to
    // model 4 then brings that model's 5.
    f->readconfig(3);
    EXPECT_EQ(f->dktimenum.text(), "17");
    f->readconfig(4);
    EXPECT_EQ(f->dktimenum.text(), "5");
}

TEST_F(Parameters, ReadconfigOfAnUnknownModelKeepsTheInputsAndTakesTenForTheSlider) {
    f->dktimenum.setValue("17");
    // For model 11 the picture time is left alone, while the slider and the range still get
    // values: 10 out of at most 100, and 102 mm.
    f->readconfig(11);
    EXPECT_EQ(f->dktimenum.text(), "17");
    EXPECT_DOUBLE_EQ(f->edktimeslider.value(), 10);
    EXPECT_DOUBLE_EQ(f->edktimeslider.maximum(), 100);
    EXPECT_FLOAT_EQ(f->maxhcxmm, 102);
}

TEST_F(Parameters, ReadconfigCancelsAPendingUpdateAndInvalidatesThePointList) {
    f->listisok = true;
    app->u.needdkconfigtime = 4;
    f->readconfig(2);
    EXPECT_FALSE(f->listisok);
    EXPECT_EQ(app->u.needdkconfigtime, 0);
    EXPECT_EQ(guides, 1);
    EXPECT_TRUE(centred.empty());
}

TEST_F(Parameters, ReadconfigCentresItemsInAbsoluteMode) {
    addPicture(0, 0, 10, 10);
    // Set without notifying, because the checkbox's own handler would centre the picture as well
    // and record a second 5.
    f->jdzbcheckbox.setValueWithoutNotify(true);
    f->readconfig(7);
    EXPECT_EQ(centred, std::vector<int>{5});
}

TEST_F(Parameters, OnlyQ1HasAdjustablePowerAndABatteryButton) {
    // Distinct places let the test see the fan button take the spot of the hidden battery button,
    // moving from x 200 to 40.
    f->batnobtnoj.setPos(40, -300);
    f->fanbtnoj.setPos(200, -300);
    f->dklaserAnum.setValue("40");
    f->readconfig(2);
    EXPECT_EQ(f->dklaserAnum.text(), "100");
    EXPECT_EQ(f->cutlaserAnum.text(), "100");
    EXPECT_FALSE(f->dklaserAnum.enabled());
    EXPECT_FALSE(f->cutlaserAnum.enabled());
    EXPECT_TRUE(f->restartbtnoj.visible());
    EXPECT_TRUE(f->fanbtnoj.visible());
    EXPECT_FALSE(f->batnobtnoj.visible());
    EXPECT_DOUBLE_EQ(f->fanbtnoj.x(), 40);
    EXPECT_DOUBLE_EQ(f->fanbtnoj.y(), -300);

    f->readconfig(1);
    EXPECT_TRUE(f->dklaserAnum.enabled());
    EXPECT_TRUE(f->cutlaserAnum.enabled());
    EXPECT_TRUE(f->batnobtnoj.visible());
    EXPECT_FALSE(f->fanbtnoj.visible());
}

TEST_F(Parameters, UpdkconfigClampsTheInputsAndCancelsThePendingUpdate) {
    f->dktimenum.setValue("1001");
    f->cuttimenum.setValue("2.5");
    f->dklaserAnum.setValue("120");
    f->cutlaserAnum.setValue("30");
    app->u.needdkconfigtime = 3;
    // Times are converted at 64 units for 1 in the input: 1001 is first cut to 1000, giving 64000,
    // and 2.5 gives 160. The clamped text is written back to the input.
    EXPECT_TRUE(f->updkconfig(false));
    EXPECT_EQ(f->pointtime, 64000);
    EXPECT_EQ(f->dktimenum.text(), "1000");
    EXPECT_EQ(f->cuttime, 160);
    EXPECT_EQ(f->dkA, 100);
    EXPECT_EQ(f->dklaserAnum.text(), "100");
    EXPECT_EQ(f->cutA, 30);
    EXPECT_EQ(app->u.needdkconfigtime, 0);
}

TEST_F(Parameters, AnEmptyPowerWaitsWhileTypingAndBecomesZeroOtherwise) {
    f->dklaserAnum.setValue("");
    // With true, as while typing, an empty power is left for the user to finish and the call
    // returns false; with false it is rewritten as 0.
    EXPECT_FALSE(f->updkconfig(true));
    EXPECT_EQ(f->dklaserAnum.text(), "");
    app->u.needdkconfigtime = 0;
    EXPECT_TRUE(f->updkconfig(false));
    EXPECT_EQ(f->dklaserAnum.text(), "0");
    EXPECT_EQ(f->dkA, 0);
    // Rewriting is not a user change: no new live update is scheduled.
    EXPECT_EQ(app->u.needdkconfigtime, 0);
}

TEST_F(Parameters, EasyStartUsesTheSliderAtFullPower) {
    f->readconfig(8);
    f->easystartcheckbox.setValue(true);
    // The 20 in the normal input must be neither used nor overwritten: easy start takes power 100
    // and the slider's 1.5, which gives 1.5 * 64 = 96.
    f->dklaserAnum.setValueWithoutNotify("20");
    f->edktimeslider.setValue(1.5);
    EXPECT_TRUE(f->updkconfig(true));
    EXPECT_EQ(f->pointtime, 96);
    EXPECT_EQ(f->cuttime, 32);
    EXPECT_EQ(f->dkA, 100);
    EXPECT_EQ(f->cutA, 100);
    EXPECT_EQ(f->dklaserAnum.text(), "20");
}

TEST_F(Parameters, PreviewValueFollowsTheDropdownOfTheCurrentMode) {
    f->previewcombox.setValue(3);
    // Easy start is still off, so the 9 must wait; ticking the checkbox then switches previewvalue
    // from 3 to 9.
    f->epreviewcombox.setValue(9);
    EXPECT_EQ(f->previewvalue, 3);
    f->easystartcheckbox.setValue(true);
    EXPECT_EQ(f->previewvalue, 9);
    EXPECT_EQ(f->needsavesetting, F::needsavesettingtime);
}

TEST_F(Parameters, CminmaxReportsAnEmptyWorkArea) {
    // Stands for a stale extent, which must be reset to 0 even though the call fails.
    f->maxx = 50;
    EXPECT_FALSE(f->cminmax());
    EXPECT_EQ(app->u.zttext.text(), "No image");
    EXPECT_EQ(app->u.zttexttime, 60);
    EXPECT_EQ(f->maxx, 0);
    EXPECT_EQ(f->minx, 0);
}

TEST_F(Parameters, CminmaxMeasuresTheItemsAndClearsItsEarlierWarnings) {
    f->readconfig(7);
    EXPECT_FALSE(f->cminmax());
    // One pixel wide at x 5, so maxmmx comes to 0.1 and the middle to 5.
    addPicture(5, 0, 1, 10);
    EXPECT_TRUE(f->cminmax());
    EXPECT_EQ(app->u.zttexttime, 1);  // "No image" goes on the next fade step
    EXPECT_FLOAT_EQ(f->maxmmx, 0.1f);
    EXPECT_EQ(f->middlex, 5);

    // At that 0.1 mm per pixel, 700 pixels make 70 mm, more than the 62 mm of Q7.
    addPicture(0, 0, 700, 10);
    EXPECT_FALSE(f->cminmax());
    EXPECT_EQ(app->u.zttext.text(), "The size exceeds the range of machine engraving");
    EXPECT_EQ(app->u.zttexttime, 60);
    f->listtp.pop_back();
    EXPECT_TRUE(f->cminmax());
    EXPECT_EQ(app->u.zttexttime, 1);
}

TEST_F(Parameters, CminmaxLeavesOtherStatusTextsAlone) {
    addPicture(5, 0, 10, 10);
    // cminmax() may end only its own warnings early, so this text must keep its full 60.
    app->u.setzttext("Connected", false, 60);
    EXPECT_TRUE(f->cminmax());
    EXPECT_EQ(app->u.zttexttime, 60);
}

TEST_F(Parameters, CminmaxWarnsInChineseToo) {
    AppHarness cn(1);
    App& a = cn.start();
    EXPECT_FALSE(a.f.cminmax());
    EXPECT_EQ(a.u.zttext.text(), "没有图片");
}

TEST_F(Parameters, EasyStartTimeButtonsWalkTheHalfStepGrid) {
    f->readconfig(5);
    // 3.26 lies between two steps. Adding goes to the next multiple of 0.5, which is 3.5 and not
    // 3.76; the second press then gives 4.0.
    f->edktimeslider.setValue(3.26);
    f->needsavesetting = 0;
    app->u.needdkconfigtime = 0;
    const std::size_t vibrations = h.fake.vibrator.calls.size();
    f->edktimebtn(true);
    EXPECT_DOUBLE_EQ(f->edktimeslider.value(), 3.5);
    EXPECT_EQ(f->edktimetext.text(), "3.5");
    f->edktimebtn(true);
    EXPECT_DOUBLE_EQ(f->edktimeslider.value(), 4.0);
    EXPECT_EQ(f->edktimetext.text(), "4.0");
    EXPECT_EQ(f->needsavesetting, F::needsavesettingtime);
    EXPECT_EQ(app->u.needdkconfigtime, 5);
    EXPECT_EQ(h.fake.vibrator.calls.size(), vibrations + 2);

    // 30 is the upper end for this model, so the press changes nothing and must not ask for a
    // save.
    f->edktimeslider.setValue(30);
    f->needsavesetting = 0;
    app->widgets.get<Button>("edktimeaddbtn").press();
    EXPECT_DOUBLE_EQ(f->edktimeslider.value(), 30);
    EXPECT_EQ(f->needsavesetting, 0);
}

TEST_F(Parameters, TheSliderClampsATimeSetFromOutside) {
    f->readconfig(7);
    f->edktimeslider.setValue(200);  // as a material preset would
    EXPECT_DOUBLE_EQ(f->edktimeslider.value(), 30);
    EXPECT_EQ(f->edktimetext.text(), "30.0");
}

TEST_F(Parameters, TimeButtonsStepTheInputsByTheModelsStep) {
    struct Case {
        int model;
        const char* before;
        bool add;
        const char* after;
    };
    // Results stay within 0 and 1000: 999.5 + 1 stops at 1000 and 0.2 - 0.5 at 0.0. An input
    // already at 0 keeps its text, which is why that row expects 0 and not 0.0. Text that is no
    // number counts as 0, so abc steps to 0.5.
    const Case cases[] = {
        {1, "9.5", true, "10.5"}, {1, "9", false, "8"},     {1, "1000", true, "1000"}, {1, "999.5", true, "1000"},
        {5, "3", true, "3.5"},    {5, "0.2", false, "0.0"}, {5, "0", false, "0"},      {5, "abc", true, "0.5"},
    };
    for (const Case& c : cases) {
        AppHarness hh;
        F& ff = hh.start().f;
        ff.readconfig(std::uint8_t(c.model));
        ff.dktimenum.setValue(c.before);
        ff.cuttimenum.setValue(c.before);
        ff.dktimebtn(c.add);
        ff.cuttimebtn(c.add);
        EXPECT_EQ(ff.dktimenum.text(), c.after) << "Q" << c.model << " " << c.before << (c.add ? " +" : " -");
        EXPECT_EQ(ff.cuttimenum.text(), c.after) << "Q" << c.model << " " << c.before << (c.add ? " +" : " -");
    }
}

TEST_F(Parameters, AStepReachesTheMachineAndTheStore) {
    f->readconfig(1);
    f->needsavesetting = 0;
    app->u.needdkconfigtime = 0;
    app->widgets.get<Button>("dktimeaddbtn").press();
    EXPECT_EQ(app->u.needdkconfigtime, 6);
    EXPECT_EQ(f->needsavesetting, F::needsavesettingtime);
}

TEST_F(Parameters, PowerButtonGoesToFullPower) {
    f->readconfig(1);
    f->dklaserAnum.setValue("55");
    // The button sets 100 whatever the input held, even text that is no number.
    f->cutlaserAnum.setValue("x");
    f->dklaserbtn(true);
    f->cutlaserbtn(true);
    EXPECT_EQ(f->dklaserAnum.text(), "100");
    EXPECT_EQ(f->cutlaserAnum.text(), "100");
    f->dktimenum.setValue("5");
    f->dklaserbtn(false);
    EXPECT_EQ(f->dklaserAnum.text(), "100");
    EXPECT_EQ(f->dktimenum.text(), "5");
}

TEST_F(Parameters, EasyStartPowerButtonsMoveByFiveWithinTheSlider) {
    // 97 + 5 would be 102, so the slider stops at 100; the next step down starts from there and
    // gives 95.
    f->edklaserslider.setValue(97);
    f->edklaserbtn(true);
    EXPECT_DOUBLE_EQ(f->edklaserslider.value(), 100);
    EXPECT_EQ(f->edklasertext.text(), "100");
    f->edklaserbtn(false);
    EXPECT_DOUBLE_EQ(f->edklaserslider.value(), 95);
    EXPECT_EQ(f->edklasertext.text(), "95");
}

TEST_F(Parameters, RepeatToggleSwitchesBetweenOneAndTheLastCount) {
    f->dkcinum.setValue("3");
    f->dkcibtn();
    EXPECT_EQ(f->dkcinum.text(), "1");
    f->dkcibtn();
    EXPECT_EQ(f->dkcinum.text(), "3");

    // The 3 remembered for the picture count must not appear here: the cutting count has its own
    // memory, which is still empty.
    f->cutcinum.setValue("1");
    f->cutcibtn();  // no other count remembered yet
    EXPECT_EQ(f->cutcinum.text(), "1");
    f->cutcinum.setValue("4");
    f->listisok = true;
    f->cutcibtn();
    EXPECT_EQ(f->cutcinum.text(), "1");
    EXPECT_FALSE(f->listisok);
    f->cutcibtn();
    EXPECT_EQ(f->cutcinum.text(), "4");
}

TEST_F(Parameters, ControlsRaiseTheirChangeNotifications) {
    struct Case {
        const char* name;
        std::function<void(F&)> change;
        int needdkconfigtime;
        bool listisok;
    };
    // Times and powers ask for a live update but keep the point list; repeats and fill mode do the
    // opposite. Easy-start mode does both and preview mode neither, yet each row must ask for a
    // save.
    const Case cases[] = {
        {"picture time", [](F& ff) { ff.dktimenum.setValue("7"); }, 6, true},
        {"cutting power", [](F& ff) { ff.cutlaserAnum.setValue("70"); }, 6, true},
        {"picture repeats", [](F& ff) { ff.dkcinum.setValue("2"); }, 0, false},
        {"fill mode", [](F& ff) { ff.fscombox.setValue(2); }, 0, false},
        {"easy-start time", [](F& ff) { ff.edktimeslider.setValue(12); }, 5, true},
        {"easy-start mode", [](F& ff) { ff.easystartcheckbox.setValue(true); }, 6, false},
        {"preview mode", [](F& ff) { ff.previewcombox.setValue(4); }, 0, true},
    };
    for (const Case& c : cases) {
        AppHarness hh;
        App& a = hh.start();
        a.f.listisok = true;
        c.change(a.f);
        EXPECT_EQ(a.u.needdkconfigtime, c.needdkconfigtime) << c.name;
        EXPECT_EQ(a.f.listisok, c.listisok) << c.name;
        EXPECT_EQ(a.f.needsavesetting, F::needsavesettingtime) << c.name;
    }
}

TEST_F(Parameters, AbsoluteCoordinatesMoveTheItems) {
    f->jdzbcheckbox.setValue(true);
    EXPECT_TRUE(centred.empty());  // nothing to move
    EXPECT_EQ(guides, 1);
    addPicture(30, 40, 10, 10);
    f->listisok = true;
    // The checkbox is already on, so it has to go off before it can change to on again; off
    // records 1 and on records 5.
    f->jdzbcheckbox.setValue(false);
    f->jdzbcheckbox.setValue(true);
    EXPECT_EQ(centred, (std::vector<int>{1, 5}));
    EXPECT_FALSE(f->listisok);
    EXPECT_EQ(f->needsavesetting, F::needsavesettingtime);
}
