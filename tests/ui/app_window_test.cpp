// The application window driven the way a user drives it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "window_harness.h"

using namespace orvex;
using orvex::testing::WindowHarness;

namespace {

// A returning user: the language is stored, so the machine list comes up.
void storeLanguage(WindowHarness& h, int language) {
    // Writes through its own FilePrefs to the path the harness uses, so it has to run before
    // h.open() for the app to start with the language set. The ASSERT leaves just this helper on
    // failure, not the calling test.
    FilePrefs p(h.prefsPath().toStdString());
    p.setInt("language", language);
    ASSERT_TRUE(p.save());
}

}  // namespace

// With no stored language the chooser is up and neither other screen is. Picking English stores 2
// and restarts the app, and the second start goes straight to the machine list.
TEST(AppWindow, FirstRunChoosesEnglishAndArrivesAtTheMachineList) {
    WindowHarness h;
    ASSERT_TRUE(h.open());
    EXPECT_TRUE(h.app().u.languagebox.visible());
    EXPECT_TRUE(h.shown("languageChooser"));
    EXPECT_FALSE(h.shown("machineList"));
    EXPECT_FALSE(h.shown("workScreen"));
    h.screenshot(QStringLiteral("language.png"));

    h.click("languageEnglish");
    ASSERT_TRUE(h.waitForRestart(0));
    EXPECT_EQ(h.driver->prefs().getInt("language"), 2);
    // The count reads 2 after one restart, which shows that the bridge was built anew for the
    // second start.
    EXPECT_EQ(h.driver->bridge().generation(), 2);

    // Asked for after the restart, so that the reference belongs to the app now running and not to
    // the one that showed the chooser.
    App& app = h.app();
    EXPECT_FALSE(app.u.languagebox.visible());
    EXPECT_FALSE(app.m.msgbox.visible());
    EXPECT_TRUE(h.shown("machineList"));
    EXPECT_FALSE(h.shown("languageChooser"));
    EXPECT_FALSE(h.shown("messageBox"));
    EXPECT_EQ(h.textOf("machineListTitle"), QStringLiteral("Machines"));
    // The search labels show whatever the core holds, now and after it moves.
    for (int i = 0; i < 20; ++i) h.driver->runTick();
    // The label's wording is left open here: the core has to hold some text, and the screen has to
    // show that same text.
    EXPECT_FALSE(app.u.findtext.text().empty());
    EXPECT_EQ(h.textOf("findtext"), QString::fromStdString(app.u.findtext.text()));
    EXPECT_TRUE(h.shown("findtext"));
    // No frame or render follows the change, so the label has to follow the core's text at once,
    // line break included.
    app.u.findtext.setText("WIFI searching...\n10.0.0.255");
    EXPECT_EQ(h.textOf("findtext"), QStringLiteral("WIFI searching...\n10.0.0.255"));
    h.screenshot(QStringLiteral("machine-list.png"));
}

// Language 1 is Chinese, as 2 is English. The title is a text of the screens and the exit hint is
// one of the core's, so the test covers both sources of wording.
TEST(AppWindow, ChineseChoiceShowsChineseTextsFromTheCoreAndTheScreens) {
    WindowHarness h;
    ASSERT_TRUE(h.open());
    h.click("languageChinese");
    ASSERT_TRUE(h.waitForRestart(0));
    App& app = h.app();
    ASSERT_EQ(app.u.language, 1);
    EXPECT_EQ(h.driver->bridge().language(), 1);
    EXPECT_EQ(h.textOf("machineListTitle"), QStringLiteral("机器列表"));

    // The phone's back key on the machine list asks for a second press, in Chinese.
    QTest::keyClick(&h.window(), Qt::Key_Back);
    // The key event by itself is not enough: the core deals with the back key when a frame runs,
    // and the hint is there to read after that.
    h.driver->runFrame();
    ASSERT_EQ(app.u.zttext.text(), "再按一次退出程序");
    EXPECT_EQ(h.textOf("statusText"), QStringLiteral("再按一次退出程序"));
    EXPECT_TRUE(h.shown("statusLine"));
    app.u.findtext.setText("WIFI 搜索中...\n192.168.1.255");
    h.screenshot(QStringLiteral("machine-list-cn.png"));
}

TEST(AppWindow, BackKeyReachesTheCoreOncePerPressAndASecondPressQuits) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    // The spy is connected before the first key goes out, so that a quit asked for too early would
    // be counted as well.
    QSignalSpy quits(h.driver.get(), &AppDriver::quitRequested);
    App& app = h.app();

    // Esc is the desktop's: on the machine list it neither hints nor quits.
    for (int i = 0; i < 2; ++i) {
        // Pressed twice because two presses are what quits with the back key. If Esc were taken
        // for that key, the hint would show after the first press and quits would be 1 after the
        // second.
        QTest::keyClick(&h.window(), Qt::Key_Escape);
        h.driver->runFrame();
    }
    EXPECT_NE(app.u.zttext.text(), "Click again to exit the program");
    EXPECT_EQ(quits.count(), 0);

    QTest::keyClick(&h.window(), Qt::Key_Back);
    h.driver->runFrame();
    EXPECT_EQ(app.u.zttext.text(), "Click again to exit the program");
    // The count is 60 runRe steps. The 12 steps below use up a part of it, so the second press
    // comes while the hint still stands.
    EXPECT_EQ(app.u.zttexttime, 60);
    // The press is used up: later frames see no back key.
    for (int i = 0; i < 12; ++i) h.driver->runRe();
    h.driver->runFrame();
    // A back key still held as pressed would make this frame look like the second press and quit
    // the app.
    EXPECT_EQ(quits.count(), 0);

    QTest::keyClick(&h.window(), Qt::Key_Back);
    h.driver->runFrame();
    EXPECT_EQ(quits.count(), 1);
}

TEST(AppWindow, TouchesRaiseTheFrameRateThatIdleTicksLowered) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    // These are whole milliseconds by integer division: 1000 / 60 gives 16, and 1000 / 25 gives 40
    // once the idle ticks have slowed the frames.
    EXPECT_EQ(h.driver->frameInterval(), 1000 / 60);
    for (int i = 0; i < 40; ++i) h.driver->runTick();
    EXPECT_EQ(h.driver->frameInterval(), 1000 / 25);

    // A click shorter than a frame still counts as a touch for the next frame.
    QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 40));
    // Press and release have both happened by the time this frame runs. Looking just at whether a
    // button is down now would miss the click, so the touch has to be remembered until the frame.
    h.driver->runFrame();
    EXPECT_EQ(h.driver->frameInterval(), 1000 / 60);
    // The touch sets the idle count to 40 again, the same number of ticks the loop above ran to
    // reach the slow rate.
    EXPECT_EQ(h.app().u.FrameRateTime, 40);
}

TEST(AppWindow, StatusLineShowsAndFadesWithTheCore) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();
    EXPECT_FALSE(h.shown("statusLine"));

    // The last argument is how many runRe steps the message lasts. After 50 of the 60 it is
    // already fading, and the ten steps that follow take it off the screen.
    app.u.setzttext("Connected", false, 60);
    EXPECT_TRUE(h.shown("statusLine"));
    EXPECT_EQ(h.textOf("statusText"), QStringLiteral("Connected"));
    EXPECT_DOUBLE_EQ(h.item("statusLine")->opacity(), 1.0);

    for (int i = 0; i < 50; ++i) h.driver->runRe();
    const double fading = h.item("statusLine")->opacity();
    EXPECT_LT(fading, 1.0);
    // Compared with the core's own opacity rather than a fixed figure, so the fade curve can
    // change in the core without breaking this test, as long as the screen follows it.
    EXPECT_NEAR(fading, app.u.zttext.opacity(), 1e-9);
    for (int i = 0; i < 10; ++i) h.driver->runRe();
    EXPECT_FALSE(h.shown("statusLine"));
}

TEST(AppWindow, MessageBoxButtonsFollowTheCoreLayoutAndPressTheCoreButtons) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();

    // The second argument chooses the buttons: 2 gives confirm and cancel, 1 gives confirm alone,
    // and 0 gives none. The three boxes in this test go through these cases in turn.
    app.m.open("The APP will be reset to default settings,Do you want to continue", 2, 0);
    h.render();
    ASSERT_TRUE(h.shown("messageBox"));
    EXPECT_EQ(h.textOf("messageText"),
              QStringLiteral("The APP will be reset to default settings,Do you want to continue"));
    QQuickItem* ok = h.item("msgOk");
    QQuickItem* no = h.item("msgNo");
    ASSERT_TRUE(ok && no);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(no->isVisible());
    // Just the order and the shared height are checked, not pixel positions, so the card may be
    // restyled freely while confirm stays on the right.
    EXPECT_GT(h.centreOf(ok).x(), h.centreOf(no).x()) << "confirm sits right of cancel";
    EXPECT_EQ(h.centreOf(ok).y(), h.centreOf(no).y());
    h.screenshot(QStringLiteral("message-box.png"));
    h.click(no);
    EXPECT_FALSE(app.m.msgbox.visible());
    EXPECT_FALSE(app.m.isopen);
    EXPECT_FALSE(h.shown("messageBox"));

    app.m.open("Offline engraving has been completed", 1, 0);
    h.render();
    EXPECT_TRUE(h.item("msgOk")->isVisible());
    EXPECT_FALSE(h.item("msgNo")->isVisible());
    QQuickItem* card = h.item("messageCard");
    // A single button sits in the middle of the card. Centres are whole-pixel points, so rounding
    // can set the two apart by one.
    EXPECT_NEAR(h.centreOf(h.item("msgOk")).x(), h.centreOf(card).x(), 1);
    h.click("msgOk");
    EXPECT_FALSE(app.m.msgbox.visible());

    // A wait notice has no buttons; a tap on it changes nothing.
    app.m.open("Please wait", 0, 0);
    h.render();
    EXPECT_FALSE(h.item("msgOk")->isVisible());
    EXPECT_FALSE(h.item("msgNo")->isVisible());
    h.click("messageCard");
    EXPECT_TRUE(app.m.msgbox.visible());
}

TEST(AppWindow, PreferenceControlsChangeTheCoreWidgetsWithTheirChangeEvents) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();
    int toggled = 0, typed = 0, ended = 0;
    // These assignments take the place of any handlers set before, so the counters show exactly
    // which events the screen's controls raise.
    app.u.vibration.onChange = [&] { ++toggled; };
    app.u.vibrationtime.onChange = [&] { ++typed; };
    app.u.vibrationtime.onEnd = [&] { ++ended; };
    ASSERT_TRUE(app.u.vibration.isOn());

    h.click("vibration");
    EXPECT_FALSE(app.u.vibration.isOn());
    EXPECT_EQ(toggled, 1);

    // The core changing a value without its event shows on screen too.
    app.u.vibration.setValueWithoutNotify(true);
    EXPECT_TRUE(h.item("vibration")->property("checked").toBool());
    // The control on screen changed because the core did. If it reported that change back as a
    // user's, the count would now be 2.
    EXPECT_EQ(toggled, 1);

    QQuickItem* field = h.item("vibrationtime");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("15"));
    // Simulated keys go to the item with focus, so the window is activated and the field focused
    // before typing.
    h.window().requestActivate();
    field->forceActiveFocus();
    // Selecting the old text first makes the typing replace it: 15 becomes 2 and then 25. Without
    // this the new digits would be added to the old ones.
    QTest::keyClick(&h.window(), Qt::Key_A, Qt::ControlModifier);
    for (char c : {'2', '5'}) QTest::keyClick(&h.window(), c);
    QTest::keyClick(&h.window(), Qt::Key_Return);
    EXPECT_EQ(app.u.vibrationtime.text(), "25");
    EXPECT_EQ(typed, 2) << "one change event per typed character";
    // Return closes the edit and raises the end event once, apart from the two change events the
    // digits raised.
    EXPECT_EQ(ended, 1);

    EXPECT_EQ(h.item("autoconnect")->property("count").toInt(), 3);
    app.u.autoconnect.setValueWithoutNotify(2);
    // Indexes count from 0, so 2 is the last of the three choices, and its text is Never.
    EXPECT_EQ(h.item("autoconnect")->property("currentIndex").toInt(), 2);
    EXPECT_EQ(h.item("autoconnect")->property("currentText").toString(), QStringLiteral("Never"));
    EXPECT_EQ(h.item("autoscreen")->property("currentText").toString(), QStringLiteral("Portrait"));
}

TEST(AppWindow, MachineEntriesDrawTheirPartsAndTapTheirButton) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();
    auto& w = app.widgets;
    int pressed = 0;
    // Each row gives a prefix and the contents of the widgets under it. The third row is the odd
    // one out: it has an empty battery text, a long message for a name, and a tinted background.
    const struct {
        const char* prefix;
        const char* name;
        const char* battery;
        const char* signal;
        const char* power;
        const char* model;
        Color bg;
    } machines[] = {
        {"client.1.", "Orvex L1", "85%", "xinhao5sprite", "usbdisconnectsprite", "q1c_1", {250, 250, 250, 255}},
        {"client.2.", "Workshop", "4.12v", "xinhao2sprite", "usbcdgsprite", "q1c_5", {250, 250, 250, 255}},
        {"client.3.", "Not supported, please upgrade the software", "", "xinhao0", "usbconnectsprite",
         "modeunknowblksprite", {255, 240, 240, 255}},
    };
    std::vector<std::string> entries;
    for (const auto& m : machines) {
        // A part is found by prefix plus part name, so the first machine's battery label is
        // client.1.battery. The prefixes gathered here are what the list takes as its entries, in
        // this order.
        const std::string p = m.prefix;
        w.get<Label>(p + "name").setText(m.name);
        w.get<Label>(p + "battery").setText(m.battery);
        w.get<Image>(p + "signal").setSource(m.signal);
        w.get<Image>(p + "power").setSource(m.power);
        w.get<Image>(p + "model").setSource(m.model);
        w.get<Image>(p + "bg").setTint(m.bg);
        // The three buttons share one counter. One click on the list must leave it at 1, so a tap
        // that pressed two entries would show.
        w.get<Button>(p + "btn").onPress = [&pressed] { ++pressed; };
        entries.push_back(p);
    }
    w.get<Label>("client.1.battery").setColor(colors::red);
    app.u.clientbtnparent.setEntries(entries);
    h.render();

    auto* list = h.item("machines");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->property("count").toInt(), 3);
    EXPECT_FALSE(h.shown("findtext"));
    h.screenshot(QStringLiteral("machine-list-entries.png"));

    // The first entry sits at the top of the list.
    QTest::mouseClick(&h.window(), Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(list->width() / 2, 40)).toPoint());
    EXPECT_EQ(pressed, 1);

    // Clearing the list removes its entries and their parts.
    for (const auto& m : machines) w.removePrefix(m.prefix);
    app.u.clientbtnparent.setEntries({});
    h.render();
    EXPECT_EQ(list->property("count").toInt(), 0);
    EXPECT_FALSE(h.driver->bridge().adapter(QStringLiteral("client.1.name"))->exists());
}

TEST(AppWindow, AccessCodeBoxFeedsTheCoreAndMovesWithItsOffset) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();
    auto& input = app.widgets.get<Input>("pswinput");
    std::vector<std::string> seen;
    // Stores the whole text at each change, so the list shows both how many events came and what
    // the core could read at each one.
    input.onChange = [&] { seen.push_back(input.text()); };
    EXPECT_FALSE(h.shown("accessCodeBox"));
    app.u.pswbox.setVisible(true);
    h.render();
    ASSERT_TRUE(h.shown("accessCodeBox"));

    h.window().requestActivate();
    h.item("pswinput")->forceActiveFocus();
    for (char c : {'1', '2'}) QTest::keyClick(&h.window(), c);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "12"}));

    // The resting place is measured rather than assumed. Moving the core's rectangle by 7 then has
    // to move the card by exactly 7 pixels, with no render in between.
    const QPoint rest = h.centreOf(h.item("accessCodeCard"));
    app.widgets.get<Rect>("pswtram").setPos(7, 0);
    EXPECT_EQ(h.centreOf(h.item("accessCodeCard")).x(), rest.x() + 7);

    QTest::keyClick(&h.window(), Qt::Key_Escape);
    // Here Esc does act, unlike on the bare machine list: with the box open it closes it, once a
    // frame has run.
    h.driver->runFrame();
    EXPECT_FALSE(app.u.pswbox.visible());
    EXPECT_FALSE(h.shown("accessCodeBox"));
}

TEST(AppWindow, SearchButtonPressesTheCoreSearch) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    auto& search = h.app().widgets.get<Button>("intfindbtn");
    int pressed = 0;
    // Puts a counter in place of the button's own action, so the click is checked without
    // depending on what a search does.
    search.onPress = [&] { ++pressed; };
    h.render();
    ASSERT_TRUE(h.shown("searchButton"));
    h.click("searchButton");
    EXPECT_EQ(pressed, 1);
    search.setVisible(false);
    EXPECT_FALSE(h.shown("searchButton"));
}

TEST(AppWindow, WorkScreenShowsWhileDkIsVisibleAndItsArrowGoesBack) {
    WindowHarness h;
    storeLanguage(h, 2);
    ASSERT_TRUE(h.open());
    App& app = h.app();
    // The visibility of dk alone decides which of the two screens is shown, so no machine has to
    // be connected for this test.
    app.u.dk.setVisible(true);
    h.render();
    EXPECT_TRUE(h.shown("workScreen"));
    EXPECT_FALSE(h.shown("machineList"));
    EXPECT_EQ(h.item("backArrow")->property("source").toString(), QStringLiteral("backred"));
    app.u.setNowonline(true);
    // The arrow's picture tells the connection state: red while offline and green once nowonline
    // is set.
    EXPECT_EQ(h.item("backArrow")->property("source").toString(), QStringLiteral("backgreen"));
    h.screenshot(QStringLiteral("work-empty.png"));

    h.click("backArrow");
    // The click is carried out by the next frame, which hides dk and also clears nowonline, so
    // going back ends the online state too.
    h.driver->runFrame();
    EXPECT_FALSE(app.u.dk.visible());
    EXPECT_FALSE(app.u.nowonline);
    EXPECT_TRUE(h.shown("machineList"));
}

TEST(AppWindow, ProbesFromTheCommandLineServeThisRunWithoutReplacingTheStoredList) {
    WindowHarness h;
    {
        // The inner block ends the life of this FilePrefs before the app opens the same file.
        FilePrefs p(h.prefsPath().toStdString());
        p.setInt("language", 2);
        p.setString("probeaddrs", "192.168.8.20");
        ASSERT_TRUE(p.save());
    }
    auto o = h.options();
    o.probes = {QStringLiteral("127.0.0.1:40333"), QStringLiteral("10.0.0.2:3333")};
    ASSERT_TRUE(h.open(o));
    // The app's preferences answer with the two probes joined by a comma in the order given,
    // although the file holds 192.168.8.20.
    EXPECT_EQ(h.app().services.prefs->getString("probeaddrs"), "127.0.0.1:40333,10.0.0.2:3333");
    // Other preferences are written as usual, the stored list with them.
    h.click("vibration");
    ASSERT_TRUE(h.app().services.prefs->save());
    // A new FilePrefs reads the file itself. Asking the running app would give the command-line
    // list again and prove nothing about what was stored.
    EXPECT_EQ(FilePrefs(h.prefsPath().toStdString()).getString("probeaddrs"), "192.168.8.20");

    // A reset clears the file; this run goes on with its probes.
    h.app().m.open("The APP will be reset to default settings,Do you want to continue", 2, 5);
    h.render();
    h.click("msgOk");
    ASSERT_TRUE(h.waitForRestart(0));
    // The driver's prefs show what is stored, and the app's services lay the probes of this run
    // over it. After the reset the first has no probe list, while the second still answers with
    // both addresses.
    EXPECT_FALSE(h.driver->prefs().hasKey("language"));
    EXPECT_TRUE(h.shown("languageChooser"));
    EXPECT_EQ(h.app().services.prefs->getString("probeaddrs"), "127.0.0.1:40333,10.0.0.2:3333");
    EXPECT_FALSE(h.driver->prefs().hasKey("probeaddrs"));
}

TEST(AppWindow, ProbeListTheUserEntersIsStoredEvenAfterCommandLineProbes) {
    WindowHarness h;
    storeLanguage(h, 2);
    auto o = h.options();
    o.probes = {QStringLiteral("127.0.0.1:40333")};
    ASSERT_TRUE(h.open(o));
    h.app().services.prefs->setString("probeaddrs", "10.1.1.1");
    ASSERT_TRUE(h.app().services.prefs->save());
    EXPECT_EQ(h.app().services.prefs->getString("probeaddrs"), "10.1.1.1");
    EXPECT_EQ(FilePrefs(h.prefsPath().toStdString()).getString("probeaddrs"), "10.1.1.1");
}

TEST(AppWindow, DamagedPreferenceFileIsReportedOnceTheMachineListComesUp) {
    WindowHarness h;
    {
        // The block closes the file, and so flushes the text, before the app starts and tries to
        // read it.
        QFile f(h.prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a preference file\n");
    }
    ASSERT_TRUE(h.open());
    EXPECT_FALSE(h.driver->prefs().setAsidePath().empty());
    // A first run again (the language went with the damaged file).
    EXPECT_TRUE(h.app().u.languagebox.visible());
    h.click("languageEnglish");
    ASSERT_TRUE(h.waitForRestart(0));
    // The damage is found at the first start, but the language choice restarts the app before the
    // list appears. The path therefore has to be carried over to the app that shows the message.
    EXPECT_EQ(h.app().prefsSetAside, h.driver->prefs().setAsidePath());
    EXPECT_NE(h.app().u.zttext.text().find("damaged"), std::string::npos);

    // One more rebuild gives an app with no path to report, so the message does not come back at
    // each restart.
    h.driver->rebuild();
    EXPECT_TRUE(h.app().prefsSetAside.empty());
}

TEST(AppWindow, APreferencePathThatIsAFolderIsReportedAndNeverMoved) {
    WindowHarness h;
    // The inner folder makes the preference path a folder with something in it, whose survival can
    // be checked at the end.
    ASSERT_TRUE(QDir().mkpath(h.prefsPath() + "/inside"));
    ASSERT_TRUE(h.open());
    // A folder is refused, which is a different outcome from a damaged file: that one is set aside
    // and leaves a setAsidePath.
    EXPECT_FALSE(h.driver->prefs().refusal().empty());
    h.click("languageEnglish");
    ASSERT_TRUE(h.waitForRestart(0));
    // The run goes on with the choice held in memory.
    EXPECT_FALSE(h.app().u.languagebox.visible());
    EXPECT_NE(h.app().u.zttext.text().find("is a folder"), std::string::npos) << h.app().u.zttext.text();
    EXPECT_TRUE(QFileInfo(h.prefsPath()).isDir());
    EXPECT_TRUE(QFileInfo(h.prefsPath() + "/inside").isDir());
    // The folder must still be in its place, and no renamed copy may stand beside it.
    EXPECT_FALSE(QFileInfo::exists(h.prefsPath() + ".damaged-1"));
}
