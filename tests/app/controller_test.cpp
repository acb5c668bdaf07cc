/*
 * Drives a whole App on fake services and checks start-up, the status line, the back key, the
 * message box, the frame rate and the polling of a machine. Stored preferences and taken ports are
 * put into the fakes before start(), which reads them. Time then moves in explicit steps:
 * periods() counts the status line's 40 ms periods, tick() the slower step, and frame() delivers a
 * back key press or a touch. The outcome is read from the widgets and from what the fakes
 * recorded.
 */
#include <gtest/gtest.h>

#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

TEST(StartUp, FirstRunShowsOnlyTheLanguageChooser) {
    AppHarness h(0);
    App& app = h.start();
    EXPECT_TRUE(app.u.languagebox.visible());
    EXPECT_EQ(app.u.socket(), nullptr);
    app.widgets.get<Button>("languagebtn1").press();
    EXPECT_EQ(h.fake.prefs.getInt("language"), 1);
    EXPECT_EQ(h.fake.lifecycle.restarts, 1);
}

TEST(StartUp, StoredPreferencesAreCheckedOnReading) {
    struct Case {
        const char* key;
        int stored;
        int zdtime;
        int autoscreen;
        int mrnet;
    };
    // Values out of range are mended in two ways: zdtime is pulled to the nearer limit (1000
    // becomes 300, 2 becomes 5), while autoscreen 7 and mrnet 3 fall back to 1 and 0. The rows
    // with autoscreen 3 and mrnet 2 show that valid values are kept.
    const Case cases[] = {
        {"zdtime", 1000, 300, 1, 0}, {"zdtime", 2, 5, 1, 0},        {"autoscreen", 7, 15, 1, 0},
        {"autoscreen", 3, 15, 3, 0}, {"mrnet", 3, 15, 1, 0},        {"mrnet", 2, 15, 1, 2},
    };
    for (const auto& c : cases) {
        AppHarness h;
        h.fake.prefs.setInt(c.key, c.stored);
        App& app = h.start();
        EXPECT_EQ(app.u.zdtime, c.zdtime) << c.key << "=" << c.stored;
        EXPECT_EQ(app.u.vibrationtime.text(), std::to_string(c.zdtime));
        EXPECT_EQ(app.u.autoscreen.value(), c.autoscreen);
        EXPECT_EQ(int(h.fake.screen.orientation), c.autoscreen);
        EXPECT_EQ(app.u.mrnet.value(), c.mrnet);
    }
}

TEST(StartUp, OpensTheSocketOnPort3333OrTheNextFree) {
    AppHarness h;
    h.fake.net.takenPorts = {3333};
    App& app = h.start();
    ASSERT_NE(app.u.socket(), nullptr);
    EXPECT_EQ(app.u.socket()->localEndpoint().port, 3334);
    EXPECT_EQ(app.u.ident.id, 0x60405060u);
    EXPECT_EQ(app.u.netcount % 10000, 0u);
    EXPECT_EQ(h.fake.screen.frameRate, 60);
}

TEST(StartUp, DamagedPreferenceFileIsReportedOnTheStatusLine) {
    AppHarness h;
    // The App is built by hand because prefsSetAside has to be set before start() reports it.
    h.app = std::make_unique<App>(h.fake.services());
    h.app->prefsSetAside = "prefs.damaged-1";
    h.app->start();
    EXPECT_NE(h.app->u.zttext.text().find("damaged"), std::string::npos);
}

TEST(StatusLine, AppendAddsALineOnceAndRenewsTheTime) {
    AppHarness h;
    App& app = h.start();
    app.u.setzttext("one", false, 60);
    app.u.setzttext("two", true, 60);
    // Repeating the last line adds no text, yet the time is replaced even by a shorter one: 60
    // becomes 40.
    app.u.setzttext("two", true, 40);
    EXPECT_EQ(app.u.zttext.text(), "one\ntwo");
    EXPECT_EQ(app.u.zttexttime, 40);
    app.u.setzttext("three", false, 60);
    EXPECT_EQ(app.u.zttext.text(), "three");
}

TEST(StatusLine, AppendOnAnEmptyLineReplacesIt) {
    AppHarness h;
    App& app = h.start();
    // One period uses up the time of 1, so the append that follows must not keep the old text
    // above the new.
    app.u.setzttext("old", false, 1);
    h.periods(1);
    app.u.setzttext("new", true, 60);
    EXPECT_EQ(app.u.zttext.text(), "new");
}

TEST(StatusLine, StaysOpaqueThenFadesAndDisappearsAfter60Periods) {
    AppHarness h;
    App& app = h.start();
    app.u.setzttext("hello", false, 60);
    // Of 60 periods, 40 pass at full opacity. From there the opacity is the remaining periods over
    // 20, so period 41 leaves 19 / 20 = 0.95, period 59 still shows 1 / 20, and period 60 ends at
    // 0.
    h.periods(40);
    EXPECT_DOUBLE_EQ(app.u.zttext.opacity(), 1.0);
    h.periods(1);
    EXPECT_NEAR(app.u.zttext.opacity(), 0.95, 1e-9);
    h.periods(18);
    EXPECT_GT(app.u.zttext.opacity(), 0.0);
    h.periods(1);
    EXPECT_EQ(app.u.zttext.opacity(), 0.0);
    EXPECT_EQ(app.u.zttexttime, 0);
}

TEST(StatusLine, FadesWhileTheWifiTickIsIdle) {
    AppHarness h;
    App& app = h.start();
    app.u.nowisudp = false;
    app.u.setzttext("ble", false, 5);
    const std::uint8_t findtime = app.u.findtime;
    h.fake.net.sent.clear();
    // Two seconds are far more than the message's 5 periods. The unchanged findtime and
    // FrameRateTime and the empty send list show that the tick's own work did not run meanwhile.
    app.advance(2000);
    EXPECT_EQ(app.u.zttexttime, 0);
    EXPECT_EQ(app.u.findtime, findtime);
    EXPECT_TRUE(h.fake.net.sent.empty());
    EXPECT_EQ(app.u.FrameRateTime, 40);
}

TEST(BackKey, ExitNeedsASecondPressBetween0_4And2_4Seconds) {
    AppHarness h;
    App& app = h.start();
    app.frame({true, false});
    EXPECT_EQ(app.u.zttext.text(), "Click again to exit the program");
    // With 60 - 9 = 51 periods left a second press is too early; with 50 left it is accepted. The
    // early press must not renew the time, or the one a period later would be refused as well.
    h.periods(9);  // 0.36 s
    app.frame({true, false});
    EXPECT_EQ(h.fake.lifecycle.quits, 0);
    h.periods(1);  // 0.40 s
    app.frame({true, false});
    EXPECT_EQ(h.fake.lifecycle.quits, 1);
}

TEST(BackKey, AfterTheHintFadesAPressShowsItAgain) {
    AppHarness h;
    App& app = h.start();
    app.frame({true, false});
    h.periods(60);
    app.frame({true, false});
    EXPECT_EQ(h.fake.lifecycle.quits, 0);
    EXPECT_EQ(app.u.zttexttime, 60);
}

TEST(BackKey, AMessageBoxWithoutButtonsIsNotClosedByBack) {
    AppHarness h;
    App& app = h.start();
    app.m.open("wait", 0, 0);
    app.frame({true, false});
    EXPECT_TRUE(app.m.msgbox.visible());
    EXPECT_EQ(h.fake.lifecycle.quits, 0);
    app.m.nobtn();
    EXPECT_FALSE(app.m.isopen);
}

TEST(BackKey, PressesCancelBeforeConfirm) {
    AppHarness h;
    App& app = h.start();
    // This box has two buttons, and confirming it would reset the app, so the missing restart
    // proves that cancel was pressed. With a single button, Back presses confirm instead.
    app.m.open("reset?", 2, 5);
    app.frame({true, false});
    EXPECT_FALSE(app.m.msgbox.visible());
    EXPECT_EQ(h.fake.lifecycle.restarts, 0);
    app.m.open("note", 1, 0);
    EXPECT_EQ(app.m.okpos.x(), 0);
    app.frame({true, false});
    EXPECT_FALSE(app.m.msgbox.visible());
}

TEST(BackKey, ClosesTheFirstOpenMenuThenLeavesTheWorkScreen) {
    AppHarness h;
    App& app = h.start();
    app.u.dk.setVisible(true);
    app.f.editcd.setVisible(true);
    app.f.mycd.setVisible(true);
    app.frame({true, false});
    EXPECT_FALSE(app.f.editcd.visible());
    EXPECT_TRUE(app.f.mycd.visible());
    app.frame({true, false});
    app.frame({true, false});
    EXPECT_FALSE(app.u.dk.visible());
}

TEST(MessageBox, ResetDeletesEveryPreferenceAndRestarts) {
    AppHarness h;
    App& app = h.start();
    h.fake.prefs.setInt("zdtime", 50);
    app.m.open("reset?", 2, 5);
    app.m.okbtn();
    EXPECT_FALSE(h.fake.prefs.hasKey("language"));
    EXPECT_FALSE(h.fake.prefs.hasKey("zdtime"));
    EXPECT_EQ(h.fake.lifecycle.restarts, 1);
    // A second app on emptied preferences plays the part of the restart, which the fake merely
    // counts.
    AppHarness again;
    again.fake.prefs.deleteAll();
    EXPECT_TRUE(again.start().u.languagebox.visible());
}

TEST(MessageBox, ButtonsVibrateForThePreferenceTimeWhenEnabled) {
    AppHarness h;
    h.fake.prefs.setInt("zdtime", 40);
    App& app = h.start();
    app.m.open("x", 1, 0);
    app.m.okbtn();
    EXPECT_EQ(h.fake.vibrator.calls, std::vector<int>{40});
    app.u.needzd = false;
    app.m.open("x", 1, 0);
    app.m.okbtn();
    EXPECT_EQ(h.fake.vibrator.calls.size(), 1u);
}

TEST(FrameRate, DropsTo25FourSecondsAfterTheLastTouchAndReturnsOnTheNext) {
    AppHarness h;
    App& app = h.start();
    // Each tick takes one from a FrameRateTime of 40: after 39 ticks 1 is left and the rate holds,
    // and the fortieth ends it, 4 s at ten ticks a second.
    for (int i = 0; i < 39; ++i) app.tick();
    EXPECT_EQ(h.fake.screen.frameRate, 60);
    app.tick();
    EXPECT_EQ(h.fake.screen.frameRate, 25);
    app.frame({false, true});
    EXPECT_EQ(h.fake.screen.frameRate, 60);
    EXPECT_EQ(app.u.FrameRateTime, 40);
}

TEST(Online, BackButtonColourFollowsTheLinkAndGoingOnlineEndsTryMode) {
    AppHarness h;
    App& app = h.start();
    app.u.isshiyong = true;
    app.u.setNowonline(true);
    EXPECT_EQ(app.u.backbtnimg.source(), "backgreen");
    EXPECT_FALSE(app.u.isshiyong);
    app.u.setNowonline(false);
    EXPECT_EQ(app.u.backbtnimg.source(), "backred");
}

TEST(Backfind, LeavingTheWorkScreenGoesOfflineAndAbandonsRequests) {
    AppHarness h;
    App& app = h.start();
    client m;
    // The app keeps a bare pointer to this local. It is cleared at the end of the test because m
    // is destroyed before h, which still holds the app.
    m.ip = {0x7F000001, 3333};
    app.u.nowclient = &m;
    app.u.setNowonline(true);
    app.u.dk.setVisible(true);
    app.u.finderr = 3;
    ASSERT_TRUE(app.u.sendorder(o::report));
    app.u.setzttext("busy", false, 60);
    app.u.backfind();
    EXPECT_FALSE(app.u.dk.visible());
    EXPECT_FALSE(app.u.nowonline);
    EXPECT_EQ(app.u.replylist.pendingCount(), 0);
    EXPECT_EQ(app.u.zttexttime, 1);
    EXPECT_EQ(app.u.finderr, 0);
    EXPECT_TRUE(h.fake.screen.sleepAllowed);
    app.u.nowclient = nullptr;
}

TEST(Tick, TheFirstTickRunsTheSlowStepAndThenEverySixteenth) {
    AppHarness h;
    App& app = h.start();
    app.tick();
    EXPECT_EQ(app.u.findtime, 0);
    // Tick 1 gives 0, ticks 2 to 16 count up to 15, and tick 17 wraps to 0 again.
    for (int i = 0; i < 15; ++i) app.tick();
    EXPECT_EQ(app.u.findtime, 15);
    app.tick();
    EXPECT_EQ(app.u.findtime, 0);
}

TEST(Tick, PollsTheConnectedMachineUnlessAPollIsPending) {
    AppHarness h;
    App& app = h.start();
    client m;
    m.ip = {0x7F000001, 3333};
    app.u.nowclient = &m;
    app.u.setNowonline(true);
    h.fake.net.sent.clear();
    app.tick();
    EXPECT_EQ(h.fake.net.sent.size(), 1u);
    // These 16 ticks include the next slow step, yet no reply has come, so the first poll is still
    // pending and a second must not be sent.
    for (int i = 0; i < 16; ++i) app.tick();
    EXPECT_EQ(h.fake.net.sent.size(), 1u);
    app.u.nowclient = nullptr;
}
