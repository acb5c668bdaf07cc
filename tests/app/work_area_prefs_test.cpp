/*
 * Checks how the work screen's settings travel between the stored preferences and the controls,
 * and how its tick drives delayed work. Values are put into fake preferences before the app
 * starts, or into controls afterwards, and are then read back on the other side. Changes are saved
 * after a countdown in ticks, at once by saveconfig, or on leaving the screen. The later tests use
 * the same tick for deferred picture processing and for the time estimate, which shares its label
 * with the machine's own clock.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;
using orvex::testing::FakeServices;

namespace {

// Adds an item with nothing but its point counts, which is enough for the estimate. The list owns
// the item, so the reference holds until the item is removed; it is taken from the list because
// the local pointer is empty after the move.
tp& addItem(F& f, bool gcode, int nowpoints, int nowpoints255) {
    auto t = std::make_unique<tp>(gcode);
    t->nowpoints = nowpoints;
    t->nowpoints255 = nowpoints255;
    f.listtp.push_back(std::move(t));
    return *f.listtp.back();
}

// Calls tick directly, so the tests count ticks and no real time passes. Ten ticks stand for a
// second.
void ticks(F& f, int n) {
    for (int i = 0; i < n; ++i) f.tick();
}

const Label& clock(App& app) { return app.widgets.get<Label>("nowtimelabel"); }

}  // namespace

TEST(WorkAreaPrefs, StartRestoresTheStoredControlsWithoutCountingAsAChange) {
    AppHarness h;
    auto& p = h.fake.prefs;
    // The preferences must be filled before the start, which is when the controls read them. Keys
    // left out on purpose, such as the cutting time, show the defaults below.
    p.setInt("lastmodel", 7);
    p.setString("dktime", "4.5");
    p.setString("cuta", "60");
    p.setString("cutci", "3");
    p.setInt("fs", 1);
    p.setInt("epreview", 12);
    p.setFloat("edktime", 7.5f);
    p.setFloat("edka", 40);
    p.setInt("jdzb", 1);
    p.setInt("dkoversound", 1);
    p.setInt("zdjtext", 0);
    p.setString("fonttext", "Hi");
    App& app = h.start();
    F& f = app.f;
    EXPECT_EQ(f.lastmodel, 7);
    // The last model is only remembered: no model is in use until readconfig is called.
    EXPECT_EQ(f.nowmodel, 0);
    EXPECT_EQ(f.dktimenum.text(), "4.5");
    EXPECT_EQ(f.cuttimenum.text(), "10");
    EXPECT_EQ(f.cutlaserAnum.text(), "60");
    EXPECT_EQ(f.cutcinum.text(), "3");
    EXPECT_EQ(f.fscombox.value(), 1);
    EXPECT_EQ(f.epreviewcombox.value(), 12);
    EXPECT_DOUBLE_EQ(f.edktimeslider.value(), 7.5);
    EXPECT_EQ(f.edktimetext.text(), "7.5");
    EXPECT_EQ(f.edklasertext.text(), "40");
    EXPECT_TRUE(f.jdzbcheckbox.isOn());
    EXPECT_TRUE(app.widgets.get<Toggle>("dkoversoundcheckbox").isOn());
    EXPECT_FALSE(app.widgets.get<Toggle>("zdjtextcheckbox").isOn());
    EXPECT_EQ(app.widgets.get<Dropdown>("zdjwhitecombox").value(), 2);
    EXPECT_EQ(app.widgets.get<Input>("inputfield").text(), "Hi");
    EXPECT_EQ(app.widgets.get<Input>("fontsize").text(), "50");
    // Filling the controls must not look like a user's change, or each start would set off a save.
    EXPECT_EQ(f.needsavesetting, 0);
    EXPECT_EQ(app.u.needdkconfigtime, 0);
}

TEST(WorkAreaPrefs, StoredValuesOutsideTheirControlsLoadAsDefaults) {
    AppHarness h;
    h.fake.prefs.setInt("fs", 3);
    h.fake.prefs.setInt("zdjwhite", 7);
    h.fake.prefs.setInt("preview", 16);
    // Unlike the dropdowns, which fall back to a default, the slider keeps to its range, so 500
    // ends at its maximum.
    h.fake.prefs.setFloat("edktime", 500);
    App& app = h.start();
    EXPECT_EQ(app.f.fscombox.value(), 0);
    EXPECT_EQ(app.widgets.get<Dropdown>("zdjwhitecombox").value(), 2);
    EXPECT_EQ(app.f.previewcombox.value(), 0);
    EXPECT_DOUBLE_EQ(app.f.edktimeslider.value(), app.f.edktimeslider.maximum());
}

TEST(WorkAreaPrefs, TheTextToolAppliesEachRestoredValue) {
    FakeServices fake;
    fake.prefs.setInt("language", 2);
    fake.prefs.setInt("fontindex", 12);
    fake.prefs.setString("fontsize", "80");
    // The app is built without the harness because the handlers below must be in place between
    // construction and start.
    App app(fake.services());
    auto& fontindex = app.widgets.get<Dropdown>("fontindex");
    // Ten options make 9 the last valid index. The stored 12 lies beyond it, and the handler is
    // expected to see 5 instead.
    fontindex.setOptions({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    // No dropdown position is -1, so this value would show that the handler never ran.
    int indexApplied = -1;
    std::string sizeApplied;
    fontindex.onChange = [&] { indexApplied = fontindex.value(); };
    auto& fontsize = app.widgets.get<Input>("fontsize");
    fontsize.onEnd = [&] { sizeApplied = fontsize.text(); };
    app.start();
    EXPECT_EQ(indexApplied, 5);
    EXPECT_EQ(sizeApplied, "80");
}

TEST(WorkAreaPrefs, ThreeChangesWithinASecondSaveOnce31TicksAfterTheLast) {
    AppHarness h;
    App& app = h.start();
    F& f = app.f;
    // Counts from here, so that saves made during the start do not matter.
    const int before = h.fake.prefs.saveCount();
    f.dktimenum.setValue("4");
    ticks(f, 4);
    f.dktimenum.setValue("5");
    ticks(f, 4);
    f.dktimenum.setValue("6");
    // Each change starts the countdown again. Counted from the first change, the save would fall
    // 23 ticks into this run, as 8 have passed already; counted from the last, it is still one
    // tick away after 30.
    ticks(f, 30);
    EXPECT_EQ(h.fake.prefs.saveCount(), before);
    // Until the countdown ends the value is not even set in the preferences, so nothing half done
    // is left there.
    EXPECT_FALSE(h.fake.prefs.hasKey("dktime"));
    ticks(f, 1);
    EXPECT_EQ(h.fake.prefs.saveCount(), before + 1);
    EXPECT_EQ(h.fake.prefs.getString("dktime"), "6");
    ticks(f, 100);
    EXPECT_EQ(h.fake.prefs.saveCount(), before + 1);
}

TEST(WorkAreaPrefs, SavedSettingsComeBackOnTheNextRun) {
    FakeServices fake;
    fake.prefs.setInt("language", 2);
    {
        App app(fake.services());
        app.start();
        F& f = app.f;
        // The model is chosen first, because its number becomes part of the keys: with 5, the
        // engraving time is stored under q5dktime.
        f.readconfig(5);
        f.dktimenum.setValue("6.5");
        f.cuttimenum.setValue("2");
        f.edktimeslider.setValue(4.5);
        f.dkcinum.setValue("3");
        f.fscombox.setValue(2);
        f.easystartcheckbox.setValue(true);
        app.widgets.get<Toggle>("singlepiccheckbox").setValue(true);
        app.widgets.get<Input>("inputfield").setValue("Orvex");
        f.saveconfig();
        EXPECT_EQ(f.needsavesetting, 0);
    }
    EXPECT_EQ(fake.prefs.getString("q5dktime"), "6.5");
    EXPECT_EQ(fake.prefs.getString("q5cuttime"), "2");
    EXPECT_FLOAT_EQ(fake.prefs.getFloat("q5edktime"), 4.5f);
    EXPECT_EQ(fake.prefs.getInt("lastmodel"), 5);

    // A second app on the same preferences, built after the first has been destroyed at the end of
    // its block, so only stored values can reach it.
    App app(fake.services());
    app.start();
    F& f = app.f;
    EXPECT_EQ(f.lastmodel, 5);
    EXPECT_EQ(f.dktimenum.text(), "6.5");
    EXPECT_EQ(f.dkcinum.text(), "3");
    EXPECT_EQ(f.fscombox.value(), 2);
    EXPECT_TRUE(f.easystartcheckbox.isOn());
    EXPECT_TRUE(app.widgets.get<Toggle>("singlepiccheckbox").isOn());
    EXPECT_EQ(app.widgets.get<Input>("inputfield").text(), "Orvex");
    // The controls above are right straight after the start; the slider is checked once the
    // model's own parameters have been loaded.
    f.readconfig(5);
    EXPECT_DOUBLE_EQ(f.edktimeslider.value(), 4.5);
}

TEST(WorkAreaPrefs, LeavingTheWorkScreenSavesAPendingChangeAtOnce) {
    AppHarness h;
    App& app = h.start();
    app.f.cutcinum.setValue("2");
    // Taken after the change, so the one save counted below is due to leaving the screen. No tick
    // runs in this test, and the countdown cannot have caused it.
    const int before = h.fake.prefs.saveCount();
    app.u.backfind();
    EXPECT_EQ(h.fake.prefs.saveCount(), before + 1);
    EXPECT_EQ(h.fake.prefs.getString("cutci"), "2");
    EXPECT_EQ(app.f.needsavesetting, 0);
}

namespace {
// Holds and returns values as usual and fails only when asked to save, so the app starts normally
// and meets the failure in saveconfig.
class RefusingPrefs final : public MemoryPrefs {
public:
    bool save() override { return false; }
};
}  // namespace

TEST(WorkAreaPrefs, ASaveTheStoreRefusesIsReported) {
    FakeServices fake;
    RefusingPrefs prefs;
    // The language goes into this store, not the fake's own, because it replaces the fake's in the
    // services below.
    prefs.setInt("language", 2);
    Services s = fake.services();
    s.prefs = &prefs;
    App app(s);
    app.start();
    app.f.saveconfig();
    EXPECT_EQ(app.u.zttext.text(), "The settings could not be saved");
}

TEST(WorkAreaPrefs, DeferredPictureProcessingRunsOnceWhenItsCountdownEnds) {
    AppHarness h;
    F& f = h.start().f;
    int runs = 0;
    // The hook takes the place of the real processing, so an item without a picture will do and
    // the runs can be counted.
    f.hooks.reprocessSelected = [&] { ++runs; };
    f.nowtp = &addItem(f, false, 0, 0);
    f.needcqtime = 3;
    ticks(f, 2);
    EXPECT_EQ(runs, 0);
    ticks(f, 1);
    EXPECT_EQ(runs, 1);
    ticks(f, 10);
    EXPECT_EQ(runs, 1);

    // The countdown may end after the selection has gone; then there is nothing to process and the
    // hook must not be called.
    f.nowtp = nullptr;
    f.needcqtime = 1;
    ticks(f, 1);
    EXPECT_EQ(runs, 1);
}

TEST(WorkAreaPrefs, EstimateShowsAtTheNextTickInTheLanguageOfTheApp) {
    struct Case {
        int language;
        const char* text;
    };
    const Case cases[] = {{2, "ET 15.8"}, {1, "预计15.8"}};
    for (const Case& c : cases) {
        AppHarness h(c.language);
        App& app = h.start();
        F& f = app.f;
        // Loading a model fills the controls with its parameters, so the test's own values are set
        // after it.
        f.readconfig(1);
        f.dktimenum.setValue("2");  // 7.9 ms a point on a Q1
        f.dkcinum.setValue("2");
        EXPECT_EQ(clock(app).text(), "") << c.language;
        addItem(f, false, 1000, 0);
        ticks(f, 1);
        // 1000 points at 7.9 ms in 2 passes take 15800 ms, shown as 15.8 and split below into 15
        // whole seconds and 8 tenths.
        EXPECT_EQ(clock(app).text(), c.text);
        EXPECT_EQ(f.miao, 15);
        EXPECT_EQ(f.haomiao, 8);
        // A change is followed at once, not 2.1 s later.
        f.dkcinum.setValue("1");
        ticks(f, 1);
        EXPECT_EQ(clock(app).text(), std::string(c.language == 1 ? "预计" : "ET ") + "7.9");
    }
}

TEST(WorkAreaPrefs, EstimateCountsPicturesByDarknessAndGcodePoints) {
    AppHarness h;
    App& app = h.start();
    F& f = app.f;
    f.readconfig(2);
    f.dktimenum.setValue("10");   // 11.5 ms a point
    f.cuttimenum.setValue("5");   // 7.4 ms a point
    f.cutcinum.setValue("3");
    addItem(f, false, 150, 50);   // 100 points of full darkness
    addItem(f, true, 50, 0);
    ticks(f, 21);
    // The picture has 150 - 50 = 100 points at 11.5 ms, which is 1150 ms. The G-code has 50 points
    // at 7.4 ms in 3 passes, which is 1110 ms. The sum of 2260 ms is shown rounded as 2.3.
    EXPECT_EQ(f.yugutime, 2260);
    EXPECT_EQ(clock(app).text(), "ET 2.3");

    f.easystartcheckbox.setValue(true);  // the slider's time for both, one pass each
    f.edktimeslider.setValue(2);
    ticks(f, 21);
    // With the slider at 2 the times per point are 3.5 and 4.4 ms, and the 3 cutting passes no
    // longer count: 350 + 220 = 570 ms.
    EXPECT_EQ(f.yugutime, int(3.5f * 100 + 4.4f * 50));
}

TEST(WorkAreaPrefs, AnEmptyWorkAreaClearsTheEstimateAndTheNextCompositionShowsAgain) {
    AppHarness h;
    App& app = h.start();
    F& f = app.f;
    f.readconfig(1);
    addItem(f, false, 1000, 0);
    ticks(f, 1);
    const std::string shown = clock(app).text();
    EXPECT_EQ(shown, "ET 15.9");  // 1000 black points at a Q1's default 10 ms, 5.9 ms added to each
    f.listtp.clear();
    ticks(f, 1);
    EXPECT_EQ(clock(app).text(), "") << "no estimate of a composition that is gone";
    EXPECT_EQ(f.yugutime, 0);
    // The remembered estimate has to go back to 0 as well: the same job gives the same figure, and
    // compared with the old one it would look unchanged and leave the label blank.
    EXPECT_EQ(f.lastyugutime, 0);

    // The same job again is shown again.
    addItem(f, false, 1000, 0);
    ticks(f, 1);
    EXPECT_EQ(clock(app).text(), shown);
}

TEST(WorkAreaPrefs, AnEmptyWorkAreaLeavesAMachinesOwnClockAlone) {
    AppHarness h;
    App& app = h.start();
    F& f = app.f;
    f.readconfig(1);
    // No estimate has been shown in this test, so the text in the label is not the estimate's to
    // clear, although the list is empty just as in the test above.
    app.widgets.get<Label>("nowtimelabel").setText("0:3:10.0");  // the last job's time, from the machine
    ticks(f, 1);
    EXPECT_EQ(clock(app).text(), "0:3:10.0");
}

TEST(WorkAreaPrefs, EstimateGivesWayToABusyMachinesClock) {
    AppHarness h;
    App& app = h.start();
    F& f = app.f;
    f.readconfig(1);
    addItem(f, false, 1000, 0);
    // The list takes ownership, but the object stays where it is on the heap, so the plain pointer
    // taken before the move remains valid while the list holds it.
    auto c = std::make_unique<client>();
    c->zt = 1;
    app.u.nowclient = c.get();
    app.u.listclient.push_back(std::move(c));
    app.u.setNowonline(true);
    // There is an item to estimate, so only the machine's state can keep the label blank. The 21
    // ticks leave time for a periodic refresh as well as an immediate one.
    ticks(f, 21);
    EXPECT_EQ(clock(app).text(), "");
    app.u.nowclient->zt = 0;
    ticks(f, 21);
    EXPECT_NE(clock(app).text(), "");
}
