// The application's preferences on the machine list, through the real App:
// each control stores its value at once and says what it did.
#include <gtest/gtest.h>

#include "job/model_table.h"
#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

const std::string& status(App& app) { return app.u.zttext.text(); }

TEST(Preferences, AutoConnectAndOrientationAreStoredAndTold) {
    AppHarness h;
    App& app = h.start();
    // Taken after the start, so saves made while starting up do not count towards the total
    // checked at the end.
    const int saves = h.fake.prefs.saveCount();
    const char* autoTexts[] = {"Automatically connect to the last connected machine",
                               "Automatically connect to the first searched machine",
                               "Do not connect automatically"};
    // Each value differs from the one before it, so each step is a real change. The texts are
    // indexed by the value and not by the order of the loop: the first pass sets 1 and expects the
    // second text.
    for (int v : {1, 2, 0}) {
        app.u.autoconnect.setValue(v);
        EXPECT_EQ(h.fake.prefs.getInt("autoconnect", -1), v);
        EXPECT_EQ(status(app), autoTexts[v]);
    }
    struct Case {
        int value;
        Orientation o;
        const char* text;
    };
    const Case cases[] = {
        {0, Orientation::Automatic, "Set the display direction to Auto Rotation"},
        {2, Orientation::PortraitUpsideDown, "Set the display direction to PortraitUpsideDown"},
        {3, Orientation::LandscapeRight, "Set the display direction to LandscapeRight"},
        {4, Orientation::LandscapeLeft, "Set the display direction to LandscapeLeft"},
        {1, Orientation::Portrait, "Set the display direction to Portrait"},
    };
    for (const Case& c : cases) {
        app.u.autoscreen.setValue(c.value);
        EXPECT_EQ(h.fake.prefs.getInt("autoscreen", -1), c.value);
        EXPECT_EQ(h.fake.screen.orientation, c.o);
        EXPECT_EQ(status(app), c.text);
    }
    // Three connection choices and five orientations make eight saves, one for each change.
    EXPECT_EQ(h.fake.prefs.saveCount() - saves, 8) << "written at once";
}

TEST(Preferences, OrientationOptionsFollowTheLanguage) {
    // The harness argument is the language: 1 gives the Chinese texts and 2 the English ones.
    // Option 3 is the entry that the test above ties to LandscapeRight.
    AppHarness cn(1);
    EXPECT_EQ(cn.start().u.autoscreen.options()[3], "右横屏");
    AppHarness en(2);
    EXPECT_EQ(en.start().u.autoscreen.options()[3], "Landscape R");
}

TEST(Preferences, VibrationToggleAndTime) {
    AppHarness h;
    App& app = h.start();
    app.u.vibration.setValue(false);
    EXPECT_FALSE(app.u.needzd);
    EXPECT_EQ(h.fake.prefs.getInt("needzd", -1), 0);
    EXPECT_EQ(status(app), "Turn off vibration");
    // Drops calls recorded so far, so that the press below is the only thing that could fill the
    // list.
    h.fake.vibrator.calls.clear();
    app.widgets.get<Button>("resAPPsettingbtn").press();
    EXPECT_TRUE(h.fake.vibrator.calls.empty()) << "vibration off";
    // The press opened the reset question. Answering no closes it and keeps the preferences that
    // the rest of this test reads.
    app.m.nobtn();
    app.u.vibration.setValue(true);
    EXPECT_EQ(h.fake.prefs.getInt("needzd", -1), 1);
    EXPECT_EQ(status(app), "Turn on Vibration");

    struct Case {
        const char* typed;
        int stored;
    };
    // Values under 10 are raised to 10 and text that is no number also ends as 10, while 25 and
    // 1000 are kept as typed. The value in use and the stored one must agree.
    for (const Case& c : {Case{"25", 25}, Case{"3", 10}, Case{"abc", 10}, Case{"1000", 1000}}) {
        app.u.vibrationtime.setValue(c.typed);
        EXPECT_EQ(app.u.zdtime, c.stored) << c.typed;
        EXPECT_EQ(h.fake.prefs.getInt("zdtime", -1), c.stored) << c.typed;
    }
    EXPECT_EQ(status(app), "Vibration time:1000millisecond");
    // The next start reads the stored 1000 back as 300.
    AppHarness next;
    // The preferences are copied before start(), because that is when they are read.
    next.fake.prefs = h.fake.prefs;
    EXPECT_EQ(next.start().u.zdtime, 300);
}

TEST(Preferences, DefaultNetworkZeroRecordsTheActiveLink) {
    AppHarness h;
    // The two keys number the links differently. In mrnet 0 is automatic, 1 WiFi and 2 Bluetooth;
    // in lastmrnet 0 is WiFi and 1 Bluetooth. Here the last link was Bluetooth but the chosen
    // default is WiFi, and the default wins at the start.
    h.fake.prefs.setInt("lastmrnet", 1);
    h.fake.prefs.setInt("mrnet", 1);
    App& app = h.start();
    ASSERT_TRUE(app.u.nowisudp) << "WiFi is the default network";
    app.u.mrnet.setValue(0);
    EXPECT_EQ(h.fake.prefs.getInt("mrnet", -1), 0);
    // Going to automatic writes down the link in use now. That is WiFi, so the stored 1 becomes 0.
    EXPECT_EQ(h.fake.prefs.getInt("lastmrnet", -1), 0);
    EXPECT_EQ(app.u.lastmrnet, 0);
    EXPECT_EQ(status(app), "Change the default network to automatically last");
}

TEST(Preferences, DefaultNetworkWifiSearchesAndBluetoothGoesToItsLink) {
    AppHarness h;
    App& app = h.start();
    // Datagrams already sent by the start are counted first, so only the search set off by the new
    // choice can raise the number.
    const std::size_t sent = h.fake.net.sent.size();
    app.u.mrnet.setValue(1);
    EXPECT_EQ(status(app), "Change the default network to wifi");
    EXPECT_GT(h.fake.net.sent.size(), sent) << "the search probes at once";

    app.u.mrnet.setValue(2);
    // Only the beginning of the message is looked for, so more text may follow it in the status
    // line.
    EXPECT_NE(status(app).find("Change the default network to bluetooth"), std::string::npos);
    EXPECT_FALSE(app.u.nowisudp) << "the Bluetooth LE link takes over and searches";
    app.u.mrnet.setValue(0);
    EXPECT_EQ(app.u.lastmrnet, 1) << "automatic: the link in use now is the last one";
}

TEST(Preferences, BluetoothAsLastLinkStartsItsSearchAtStart) {
    AppHarness h;
    // No default network is stored by this test, so the last link decides, and it has to be set
    // before the app starts.
    h.fake.prefs.setInt("lastmrnet", 1);
    h.app = std::make_unique<App>(h.fake.services());
    h.app->start();
    EXPECT_FALSE(h.app->u.nowisudp) << "the Bluetooth LE search runs from the start";
}

TEST(Preferences, SearchAllAddressesRebuildsTheBroadcastList) {
    AppHarness h;
    // The mask leaves seven host bits, a range of 128 addresses. This gives the full search more
    // to cover than the usual one.
    h.fake.interfaces.interfaces.push_back({"eth1", {1, 2, 3, 4, 5, 6}, {{0xC0A80705, 0xFFFFFF80}}});
    App& app = h.start();
    app.u.intfind(false, 0);
    // The length of the ordinary list, used below both as the lower bound for the full search and
    // as the exact value to return to.
    const int usual = app.u.boadiplen;
    app.u.findallip.setValue(true);
    EXPECT_EQ(status(app), "Search all IP addresses");
    EXPECT_GT(app.u.boadiplen, usual);
    app.u.findallip.setValue(false);
    EXPECT_EQ(status(app), "Only search the local area network ip address");
    EXPECT_EQ(app.u.boadiplen, usual);
}

TEST(Preferences, FullScreenButtonEntersAndLeaves) {
    AppHarness h;
    App& app = h.start();
    auto& b = app.widgets.get<Button>("fullscreenbtn");
    b.press();
    EXPECT_TRUE(h.fake.screen.fullScreen);
    // Hidden by hand, so the last check can pass only if leaving full screen shows the bar again.
    h.fake.screen.statusBarVisible = false;
    b.press();
    EXPECT_FALSE(h.fake.screen.fullScreen);
    EXPECT_TRUE(h.fake.screen.statusBarVisible);
}

TEST(Preferences, ResetAsksThenDeletesEverythingAndTheRestartAsksTheLanguage) {
    AppHarness h;
    // A stored setting that must outlive a cancelled reset and be gone after a confirmed one.
    h.fake.prefs.setInt("zdtime", 40);
    App& app = h.start();
    app.widgets.get<Button>("resAPPsettingbtn").press();
    EXPECT_EQ(app.m.text.text(), "The APP will be reset to default settings,Do you want to continue");
    EXPECT_TRUE(app.m.no.visible());
    app.m.nobtn();
    EXPECT_TRUE(h.fake.prefs.hasKey("zdtime")) << "cancel keeps everything";
    app.widgets.get<Button>("resAPPsettingbtn").press();
    app.m.okbtn();
    EXPECT_TRUE(h.fake.prefs.values().empty());
    EXPECT_EQ(h.fake.lifecycle.restarts, 1);
    AppHarness again(0);
    // Replaces the new harness's preferences with the emptied ones before the start. With no
    // language stored, the language box comes up.
    again.fake.prefs = h.fake.prefs;
    EXPECT_TRUE(again.start().u.languagebox.visible());
}

TEST(Preferences, LanguageButtonsStoreTheChoiceAndRestart) {
    AppHarness h;
    App& app = h.start();
    app.widgets.get<Button>("languagebtn1").press();
    EXPECT_EQ(h.fake.prefs.getInt("language"), 1);
    EXPECT_EQ(h.fake.lifecycle.restarts, 1);
}

TEST(Preferences, ManualButtonOpensTheManualScreen) {
    AppHarness h;
    App& app = h.start();
    ASSERT_FALSE(app.manual->shown());
    app.widgets.get<Button>("loadsmsbtn").press();
    EXPECT_TRUE(app.manual->shown());
}

TEST(Preferences, TryModeShowsTheLastModelsWorkScreenUntilLeft) {
    AppHarness h;
    h.fake.prefs.setInt("lastmodel", q2);
    App& app = h.start();
    // Moved away from 0 first, so the later check shows that entering the try mode scrolls back.
    app.f.scrollx.setValue(0.5);
    app.widgets.get<Button>("shiyongbtn").press();
    EXPECT_TRUE(app.u.isshiyong);
    EXPECT_TRUE(app.u.dk.visible());
    EXPECT_EQ(app.widgets.get<Label>("versiontext").text(), m::mname(q2) + " TEST");
    EXPECT_EQ(app.f.nowmodel, q2) << "the model's parameters are loaded";
    EXPECT_EQ(app.f.scrollx.value(), 0) << "scrolled to the top-left corner";
    app.u.backfind();
    EXPECT_FALSE(app.u.isshiyong);
    EXPECT_FALSE(app.u.dk.visible());
}

}  // namespace
