// Screen-notch margins and the manual screen, through the real App.
#include <gtest/gtest.h>

#include "support/app_harness.h"

namespace orvex::testing {
namespace {

// Holds a plain value that a test may change at any time; insets() returns what it holds at the
// moment of the call, so the App sees a new safe area without being rebuilt.
struct FixedSafeArea final : SafeArea {
    SafeAreaInsets value;
    SafeAreaInsets insets() const override { return value; }
};

// app and n are borrowed from the App that h.app owns, so both are null until start() has run, and
// start() must set them again because it replaces that App.
struct Notch : ::testing::Test {
    AppHarness h;
    FixedSafeArea area;
    App* app = nullptr;
    screeennotch* n = nullptr;
    void start() {
        // The old App is destroyed before the next is built on the same fake services. The fakes
        // in h.fake stay, which is how stored preferences outlive a restart.
        h.app.reset();
        Services s = h.fake.services();
        s.safearea = &area;
        h.app = std::make_unique<App>(s);
        h.app->start();
        app = h.app.get();
        n = app->notch.get();
    }
    void run() { app->advance(400); }
};

TEST_F(Notch, margins_from_the_safe_area_are_truncated_and_clamped) {
    struct Case {
        float top, bottom;
        int up, down;
    };
    // top / 1.1, bottom / 2.5; below 2 is 0, above 300 is 300
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 2.4f, 0, 0}, Case{1.1f * 1.5f, 2.5f, 0, 0},
                          Case{2.2f, 5, 2, 2}, Case{440, 1000, 300, 300}, Case{88, 125, 80, 50}}) {
        // With a top of 88 and a bottom of 125 the sliders become 80 and 50. The third inset, 2
        // here, divides the screen offsets, giving -40 and 25; the tests that pass 1 expect the
        // slider values unchanged.
        area.value = {c.top, c.bottom, 2};
        start();
        app->advance(300);
        EXPECT_EQ(n->screenoffsetmax.y(), 0) << "not before 0.4 s";
        run();
        EXPECT_EQ(n->upslider.value(), c.up) << c.top;
        EXPECT_EQ(n->downslider.value(), c.down) << c.bottom;
        EXPECT_EQ(n->uptext.text(), std::to_string(c.up));
        EXPECT_FLOAT_EQ(float(n->screenoffsetmax.y()), -float(c.up) / 2);
        EXPECT_FLOAT_EQ(float(n->screenoffsetmin.y()), float(c.down) / 2);
        // The input field's offset adds 60 to the upper margin and ignores the divisor: 80 gives
        // -140, not -70.
        EXPECT_FLOAT_EQ(float(n->inputtextoffsetmax.y()), -float(c.up + 60));  // not scaled
        EXPECT_FLOAT_EQ(float(n->inputtextoffsetmin.x()), 10);
    }
}

TEST_F(Notch, moving_a_slider_in_automatic_mode_switches_to_manual_and_stores_both_values) {
    area.value = {110, 0, 1};
    start();
    run();
    EXPECT_EQ(n->upslider.value(), 100);
    // Only the lower slider moves, yet the measured upper value, 110 / 1.1 = 100, must be stored
    // with it, or a restart in manual mode would lose it.
    n->downslider.setValue(40);
    run();
    EXPECT_FALSE(n->autocheckbox.isOn());
    // The fallback differs from the expected value, so a key that was never written fails the
    // check.
    EXPECT_EQ(h.fake.prefs.getInt("screennotch", 1), 0);
    EXPECT_EQ(h.fake.prefs.getInt("screenup", -1), 100);
    EXPECT_EQ(h.fake.prefs.getInt("screendown", -1), 40);
    EXPECT_EQ(n->screenoffsetmin.y(), 40);

    // After a restart in manual mode the stored values apply at the first run.
    area.value = {0, 0, 1};
    // The safe area now reports zero, so offsets of -100 and 40 can come from the stored values
    // alone.
    start();
    EXPECT_FALSE(n->autocheckbox.isOn());
    run();
    EXPECT_EQ(n->screenoffsetmax.y(), -100);
    EXPECT_EQ(n->screenoffsetmin.y(), 40);

    // Back to automatic: the safe area is measured again.
    n->autocheckbox.setValue(true);
    // The mode is stored as soon as the box changes, while the offsets follow after the next
    // run().
    EXPECT_EQ(h.fake.prefs.getInt("screennotch", 0), 1);
    run();
    EXPECT_EQ(n->screenoffsetmax.y(), 0);
    area.value = {55, 0, 1};
    n->screensizechange();
    run();
    EXPECT_EQ(n->upslider.value(), 50);
}

TEST_F(Notch, a_desktop_without_a_safe_area_has_no_margins) {
    h.app = std::make_unique<App>(h.fake.services());
    h.app->start();
    h.app->advance(800);
    EXPECT_EQ(h.app->notch->upslider.value(), 0);
    EXPECT_EQ(h.app->notch->screenoffsetmax.y(), 0);
}

struct Manual : ::testing::Test {
    AppHarness h;
    App* app = nullptr;
    sms* m = nullptr;
    void SetUp() override {
        app = &h.start();
        m = app->manual.get();
    }
    void press(const std::string& b) { app->widgets.get<Button>(b).press(); }
    // Adds up visibility over the two whole manuals and the twelve single pages, so a result of 1
    // means that one is up and the other thirteen are hidden.
    int shownPages() const {
        int n = m->mcn.visible() + m->men.visible();
        for (int i = 0; i < 6; ++i) n += m->img[std::size_t(i)]->visible() + m->imgen[std::size_t(i)]->visible();
        return n;
    }
};

TEST_F(Manual, every_page_opens_alone_at_its_top_left_in_both_languages) {
    // Content heights of pages 1-6, as the manual's layout gives them.
    constexpr int chinese[] = {1400, 2400, 3700, 4150, 2200, 7200};
    // From page 3 on the heights differ between the languages, so a height taken from the wrong
    // table is noticed there: page 3 is 3700 in Chinese and 4000 in English.
    constexpr int english[] = {1400, 2400, 4000, 4200, 2250, 7100};
    app->openmanual();
    ASSERT_TRUE(m->shown());
    EXPECT_TRUE(m->btnview.visible());
    for (bool cn : {true, false})
        for (int page = 1; page <= 6; ++page) {
            // Both scroll bars are moved away first, so that 0 and 1 afterwards are the work of
            // the press and not left over from the page before.
            m->scrollx.setValue(0.7);
            m->scrolly.setValue(0.2);
            press(std::string(cn ? "smscnbtn" : "smsenbtn") + std::to_string(page));
            EXPECT_EQ(m->scrollx.value(), 0);
            EXPECT_EQ(m->scrolly.value(), 1);
            EXPECT_TRUE(m->view.visible());
            EXPECT_FALSE(m->btnview.visible() || m->btnview2.visible());
            EXPECT_EQ(shownPages(), 1);
            // Buttons and picture names count from 1, the arrays from 0: page 3 is button
            // smscnbtn3, img[2] and manual/cn3.png.
            Image& shown = cn ? *m->img[std::size_t(page - 1)] : *m->imgen[std::size_t(page - 1)];
            EXPECT_TRUE(shown.visible());
            EXPECT_EQ(shown.source(), std::string("manual/") + (cn ? "cn" : "en") + std::to_string(page) + ".png");
            EXPECT_EQ(m->tram.height(), (cn ? chinese : english)[page - 1]);
        }
    press("smsmcnbtn");
    EXPECT_TRUE(m->mcn.visible());
    EXPECT_EQ(shownPages(), 1);
    EXPECT_EQ(m->tram.height(), 8500);
    press("smsmenbtn");
    EXPECT_TRUE(m->men.visible());
    EXPECT_EQ(shownPages(), 1);
    EXPECT_EQ(m->tram.height(), 8500);
    m->loadimgcn(7);  // not a page: nothing changes
    EXPECT_TRUE(m->men.visible());
}

TEST_F(Manual, one_press_of_the_manual_button_vibrates_once_and_opens_the_screen) {
    app->u.vibration.setValue(true);
    ASSERT_TRUE(app->u.needzd);
    // Drops whatever was recorded before, so the count below belongs to the one press.
    h.fake.vibrator.calls.clear();
    press("loadsmsbtn");
    EXPECT_TRUE(m->shown());
    EXPECT_EQ(h.fake.vibrator.calls.size(), 1u);
}

TEST_F(Manual, the_back_key_leaves_a_page_then_the_screen) {
    app->openmanual();
    press("smsenbtn3");
    app->frame({.back = true});
    EXPECT_TRUE(m->shown());
    EXPECT_FALSE(m->view.visible());
    EXPECT_TRUE(m->btnview.visible());
    app->frame({.back = true});
    EXPECT_FALSE(m->shown());
}

}  // namespace
}  // namespace orvex::testing
