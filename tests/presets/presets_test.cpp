// The material presets panel on the real App: per-model values, defaults,
// reset, close and choosing a preset into the job parameters.
#include <gtest/gtest.h>

#include "job/model_table.h"
#include "presets/preset_defaults.h"
#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

// Starts the app on a chosen model and reaches the panel's widgets by name. Stored values must be
// put into the fake preferences before start(), which runs the app on them.
class Presets : public ::testing::Test {
protected:
    AppHarness h;
    App* app = nullptr;

    void start(int lastmodel) {
        // A negative model leaves the key unset, as on a first run before any machine was
        // connected.
        if (lastmodel >= 0) h.fake.prefs.setInt("lastmodel", lastmodel);
        app = &h.start();
    }
    dkcanshu& panel() { return app->dkcan; }
    Input& input(const std::string& name) { return app->widgets.get<Input>(name); }
    void press(const std::string& name) { app->widgets.get<Button>(name).press(); }
    // Builds the preference key: "1_", the model's name, then the input's name, so the same input
    // is stored separately for each model.
    std::string key(int model, const std::string& name) { return "1_" + m::mname(model) + name; }
};

TEST_F(Presets, FreshQ2ShowsItsDefaults) {
    start(q2);
    press("dkcanshubtn");
    EXPECT_TRUE(panel().me.visible());
    EXPECT_EQ(panel().modename, "1_" + m::mname(q2));
    EXPECT_EQ(input("ct4").text(), "7") << "paper on a Q2";
    EXPECT_EQ(input("ca4").text(), "100");
    EXPECT_EQ(app->widgets.get<Label>("cs4").text(), "纸  paper");
    EXPECT_EQ(app->widgets.get<Label>("cs9").text(), "");
    EXPECT_EQ(input("ct9").text(), "60") << "the ninth material has its own values";
    EXPECT_EQ(input("uct1").text(), "5");
    EXPECT_EQ(input("uca5").text(), "100");
    EXPECT_EQ(input("ucs3").text(), "");
}

// Reads the default table directly, without starting the app. Model 0 and the unknown 77 get the
// same times as q1, so an unlisted model still has usable values.
TEST_F(Presets, DefaultTimesByModelColumn) {
    struct Case {
        int model;
        const char* t2;
        const char* t8;
    };
    for (const Case& c : {Case{q1, "5", "100"}, Case{0, "5", "100"}, Case{q2, "4", "60"}, Case{q3, "3", "30"},
                          Case{q4, "2", "10"}, Case{q10, "2", "10"}, Case{77, "5", "100"}}) {
        EXPECT_STREQ(presetDefaultTime(c.model, 2), c.t2) << c.model;
        EXPECT_STREQ(presetDefaultTime(c.model, 8), c.t8) << c.model;
    }
    EXPECT_EQ(presetPrefix(77), "1_?");
}

TEST(PresetDefaults, AFreshPanelShowsEveryCellOfTheDefaultTableForItsModel) {
    // Materials 1-9 by column: Q1 (and models outside the table), Q2, Q3, Q4-Q10.
    const char* const q1col[] = {"1", "5", "8", "10", "10", "12", "14", "100", "100"};
    const char* const q2col[] = {"1", "4", "6", "7", "6", "8", "6", "60", "60"};
    const char* const q3col[] = {"1", "3", "3", "3", "3", "4", "4", "30", "30"};
    const char* const q4col[] = {"1", "2", "2", "2", "2", "2", "3", "10", "10"};
    struct Case {
        int model;
        const char* const* times;
    };
    for (const Case& c : {Case{q1, q1col}, Case{q2, q2col}, Case{q3, q3col}, Case{q4, q4col}, Case{q5, q4col},
                          Case{q7, q4col}, Case{q10, q4col}}) {
        AppHarness h;
        h.fake.prefs.setInt("lastmodel", c.model);
        App& app = h.start();
        app.widgets.get<Button>("dkcanshubtn").press();
        for (int i = 1; i <= 9; ++i) {
            EXPECT_EQ(app.widgets.get<Input>("ct" + std::to_string(i)).text(), c.times[i - 1])
                << "model " << c.model << " material " << i;
            EXPECT_EQ(app.widgets.get<Input>("ca" + std::to_string(i)).text(), "100") << c.model << " " << i;
        }
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(app.widgets.get<Input>("uct" + std::to_string(i)).text(), "5");
            EXPECT_EQ(app.widgets.get<Input>("uca" + std::to_string(i)).text(), "100");
            EXPECT_EQ(app.widgets.get<Input>("ucs" + std::to_string(i)).text(), "");
        }
    }
    for (int i = 1; i <= 9; ++i) EXPECT_STREQ(presetDefaultTime(77, i), q1col[i - 1]) << "outside the table";
}

TEST_F(Presets, BeforeAnyMachineThePanelHoldsTheUnknownModel) {
    start(-1);
    press("dkcanshubtn");
    EXPECT_EQ(panel().mode, 0);
    EXPECT_EQ(panel().modename, "1_?");
    EXPECT_EQ(input("ct2").text(), "5");
}

TEST_F(Presets, EditsAreStoredOnCloseUnderTheModelsKeysAndReadBack) {
    start(q1);
    press("dkcanshubtn");
    // setValue() runs the change handlers, which is what raises havechange; closing writes the
    // inputs because of that flag.
    input("ct3").setValue("9.5");
    input("ucs1").setValue("Slate");
    EXPECT_TRUE(panel().havechange);
    press("dkcanshuclosebtn");
    EXPECT_FALSE(panel().me.visible());
    EXPECT_EQ(h.fake.prefs.getString(key(q1, "ct3")), "9.5");
    EXPECT_EQ(h.fake.prefs.getString(key(q1, "ucs1")), "Slate");
    EXPECT_EQ(h.fake.prefs.getString(key(q1, "ca9")), "100") << "all 33 inputs are stored";

    AppHarness next;
    // A second harness with a copy of the preferences stands for a restart: the values can only
    // come from storage, not from widgets still alive.
    next.fake.prefs = h.fake.prefs;
    App& again = next.start();
    again.widgets.get<Button>("dkcanshubtn").press();
    EXPECT_EQ(again.widgets.get<Input>("ct3").text(), "9.5");
    EXPECT_EQ(again.widgets.get<Input>("ucs1").text(), "Slate");
}

TEST_F(Presets, CloseWithoutChangesStoresNothing) {
    start(q1);
    press("dkcanshubtn");
    press("dkcanshuclosebtn");
    // The inputs show defaults, but opening and closing must not write them; otherwise they would
    // become stored values.
    EXPECT_FALSE(h.fake.prefs.hasKey(key(q1, "ct1")));
}

TEST_F(Presets, ResetRestoresTheMaterialsNotTheUserPresetsAndCloseStoresThem) {
    h.fake.prefs.setString(key(q3, "ct2"), "44");
    h.fake.prefs.setString(key(q3, "ca2"), "12");
    h.fake.prefs.setString(key(q3, "uct2"), "8");
    start(q3);
    press("dkcanshubtn");
    ASSERT_EQ(input("ct2").text(), "44");
    press("dkcanshuresbtn");
    // 3 is the q3 default for material 2. The user's own preset, uct2, has no default to return to
    // and keeps its 8.
    EXPECT_EQ(input("ct2").text(), "3");
    EXPECT_EQ(input("ca2").text(), "100");
    EXPECT_EQ(input("uct2").text(), "8");
    press("dkcanshuclosebtn");
    // Reset alone counts as a change, so closing replaces the stored 44.
    EXPECT_EQ(h.fake.prefs.getString(key(q3, "ct2")), "3");
    EXPECT_EQ(h.fake.prefs.getString(key(q3, "uct2")), "8");
}

TEST_F(Presets, ResetThenChoosingAPresetStoresTheDefaultsToo) {
    h.fake.prefs.setString(key(q1, "ct7"), "30");
    start(q1);
    press("dkcanshubtn");
    press("dkcanshuresbtn");
    press("dkcanshuselect7");
    // Choosing a preset closes the panel by another path than the close button, and that path must
    // store the reset values too.
    EXPECT_EQ(h.fake.prefs.getString(key(q1, "ct7")), "14");
    EXPECT_FALSE(panel().me.visible());
}

TEST_F(Presets, SwitchingModelsShowsTheNewModelsSet) {
    h.fake.prefs.setString(key(q1, "ct1"), "3");
    start(q1);
    press("dkcanshubtn");
    EXPECT_EQ(input("ct1").text(), "3");
    press("dkcanshuclosebtn");
    // The model changes while the panel is closed, so the inputs have to be refilled on the next
    // opening; 1 and 10 are q8's defaults, not the 3 stored for q1.
    app->f.readconfig(q8);
    press("dkcanshubtn");
    EXPECT_EQ(panel().modename, "1_" + m::mname(q8));
    EXPECT_EQ(input("ct1").text(), "1");
    EXPECT_EQ(input("ct8").text(), "10");
}

TEST_F(Presets, ChoosingFillsTheJobParameters) {
    struct Case {
        int lx;
        const char* time;
        const char* power;
    };
    // Material 5 for 5 and for anything out of range; 10..14 the user's own.
    h.fake.prefs.setString(key(q1, "uct2"), "2.5");
    h.fake.prefs.setString(key(q1, "uca2"), "40");
    h.fake.prefs.setString(key(q1, "ca5"), "77");
    start(q1);
    app->f.readconfig(q1);
    // Selection 11 is the second user preset (11 - 9 = 2), so it yields the 2.5 and 40 stored
    // above. 0 and 15 fall back to material 5, whose stored power is 77 and whose time is still
    // the default 10.
    for (const Case& c : {Case{4, "10", "100"}, Case{5, "10", "77"}, Case{0, "10", "77"}, Case{15, "10", "77"},
                          Case{8, "100", "100"}, Case{11, "2.5", "40"}}) {
        press("dkcanshubtn");
        // Puts in values that differ from every expected one without running the change handlers,
        // then clears the counter. What is found afterwards can only come from the selection.
        app->f.dktimenum.setValueWithoutNotify("0.5");
        app->f.dklaserAnum.setValueWithoutNotify("1");
        app->u.needdkconfigtime = 0;
        if (c.lx >= 1 && c.lx <= 14)
            press("dkcanshuselect" + std::to_string(c.lx));
        else
            panel().select(c.lx);
        EXPECT_EQ(app->f.dktimenum.text(), c.time) << c.lx;
        EXPECT_EQ(app->f.dklaserAnum.text(), c.power) << c.lx;
        EXPECT_FALSE(panel().me.visible());
        EXPECT_GT(app->u.needdkconfigtime, 0) << "the change events ran: " << c.lx;
    }
}

TEST_F(Presets, EasyStartSetsTheSliders) {
    start(q1);
    app->f.readconfig(q1);
    // With easy start on, the choice has to reach the two sliders as well.
    app->f.easystartcheckbox.setValue(true);
    press("dkcanshubtn");
    // Text that is not a number must not break the selection: it counts as 0, which lies below the
    // slider's minimum.
    input("ct6").setValue("abc");
    input("ca6").setValue("60");
    press("dkcanshuselect6");
    EXPECT_EQ(app->f.edklaserslider.value(), 60);
    EXPECT_EQ(app->f.edktimeslider.value(), app->f.edktimeslider.minimum()) << "a non-number is 0, raised to the minimum";
}

TEST_F(Presets, BackKeyClosesAndStores) {
    start(q1);
    // Shows a second page beneath the panel, so that a back press handled twice would be noticed.
    app->u.dk.setVisible(true);
    press("dkcanshubtn");
    input("ct1").setValue("2");
    app->frame({.back = true});
    EXPECT_FALSE(panel().me.visible());
    EXPECT_EQ(h.fake.prefs.getString(key(q1, "ct1")), "2");
    EXPECT_TRUE(app->u.dk.visible()) << "one back press closes only the panel";
}

}  // namespace
