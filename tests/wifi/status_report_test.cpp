/*
 * Connects the application to one simulated machine over a fake network and checks what that
 * machine's reports do to labels, pictures, hints, sound and screen sleep. The first fixture sends
 * the status poll and then answers it with a packed payload, so a report arrives as the reply to
 * an open request. The second builds on the same connection but delivers state-change datagrams
 * that nobody asked for. Tests that depend on time step the application with tick(), and the hint
 * tests look both one tick early and on the tick where the text is due.
 */
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};

class StatusReports : public LinkTest {
protected:
    void SetUp() override {
        startApp();
        connectTo(q1id(3), kM1);
    }
    // The application polls; the machine answers with this report.
    void report(const Report& r) {
        // A failed ASSERT in a void helper leaves only the helper, so the calling test would go on
        // without a report.
        ASSERT_TRUE(app->u.sendorder(o::report));
        answer(o::report, kM1, reportPayload(r));
    }
    // Dereferences the current client, so it needs the connection made in SetUp.
    client& machine() { return *app->u.nowclient; }
};

TEST_F(StatusReports, ReportFillsTheWorkScreensStatusArea) {
    Report r;
    r.status.zt = 1;
    r.status.netstate = 9;
    r.status.power = 0;
    r.status.dianya = 1205;
    r.status.batv = 398;
    // The top bit turns the battery label red and the low seven bits are the percentage: 0x85
    // gives 5%.
    r.status.dianliang = 0x85;
    // The top bit turns the label red. The rest is tenths of a degree with an offset of 200:
    // 0x0190 is 400, and (400 - 200) / 10 gives 20.0.
    r.status.wendu = 0x8190;
    r.status.xinhao = 56;
    // Progress travels in hundredths of a percent, so 1234 is shown as 12.34%.
    r.ibfb = 1234;
    // Elapsed time is in tenths of a second. The sum is 37257, which reads as 1 hour, 2 minutes, 5
    // seconds and 7 tenths.
    r.dktime = 36000 + 2 * 600 + 5 * 10 + 7;
    // Remaining time is in whole seconds, unlike dktime: 3600 + 2 * 60 + 5.
    r.sytime = 3725;
    r.speed = 850;
    report(r);
    EXPECT_EQ(image("nowztpic").source(), "ztlxdksprite");
    EXPECT_EQ(label("nowbfblabel").text(), "12.34%");
    EXPECT_EQ(label("nowtimelabel").text(), "1:2:5.7");
    EXPECT_EQ(label("nowwendulabel").text(), "20.0℃");
    EXPECT_EQ(label("nowwendulabel").color(), colors::red);
    EXPECT_EQ(image("nowxinhaopic").source(), "xinhao4sprite");
    EXPECT_EQ(label("nowdianlianglabel").text(), "5%");
    EXPECT_EQ(label("nowdianlianglabel").color(), colors::red);
    EXPECT_EQ(image("nowdianyapic").source(), "usbdisconnectsprite");
    EXPECT_EQ(label("speedtext").text(), "Speed:850P/S  1:2:5");
    EXPECT_EQ(label("speedtext2").text(), "Speed:850P/S  1:2:5");
    EXPECT_EQ(label("inputvtext").text(), "12.05V");
    EXPECT_EQ(label("batvtext").text(), "3.98V");
    EXPECT_EQ(label("netstatetext").text(), "WIFI2-L");
    EXPECT_TRUE(app->widgets.get<Panel>("speedoj").visible());
    EXPECT_EQ(machine().zt, 1);
    EXPECT_EQ(machine().xinhao, 56);
    EXPECT_FLOAT_EQ(machine().lswendu, 20.0f);
    EXPECT_FLOAT_EQ(app->u.fbfb, 12.34f);
    EXPECT_EQ(app->u.statusReports, 1);
}

TEST_F(StatusReports, BatterySignalAndTemperatureEdgeCases) {
    struct Case {
        std::uint8_t dianliang;
        std::uint8_t xinhao;
        std::uint16_t wendu;
        const char* battery;
        Color batteryColor;
        const char* bars;
        Color tempColor;
    };
    // The rows sit on the borders. Signal 55 still shows picture 5 while 56 shows 4, and 95 shows
    // 1 while 96 shows 0. A low battery part of 0x7F reads "NO" instead of 127%, and the top bit
    // alone decides the colour, so 0xFF is a red "NO" and 0x7F a black one.
    const Case cases[] = {
        {0x85, 55, 0x8190, "5%", colors::red, "xinhao5sprite", colors::red},
        {0xFF, 56, 0x0190, "NO", colors::red, "xinhao4sprite", colors::black},
        {0x7F, 95, 0x0190, "NO", colors::black, "xinhao1sprite", colors::black},
        {0x40, 96, 0x8000, "64%", colors::black, "xinhao0sprite", colors::red},
    };
    for (const auto& c : cases) {
        Report r;
        r.status.dianliang = c.dianliang;
        r.status.xinhao = c.xinhao;
        r.status.wendu = c.wendu;
        report(r);
        EXPECT_EQ(label("nowdianlianglabel").text(), c.battery) << int(c.dianliang);
        EXPECT_EQ(label("nowdianlianglabel").color(), c.batteryColor) << int(c.dianliang);
        EXPECT_EQ(image("nowxinhaopic").source(), c.bars) << int(c.xinhao);
        EXPECT_EQ(label("nowwendulabel").color(), c.tempColor) << c.wendu;
    }
}

TEST_F(StatusReports, RemainingTimeBeyondEighteenHoursIsShownAsSuch) {
    Report r;
    r.status.zt = 5;
    // This flag switches the unit after the speed from P/S to KB/S.
    r.isdownsp = true;
    r.speed = 120;
    // The largest value the 16-bit field can carry, a little over 18.2 hours in seconds, so the
    // label gives a lower bound instead of a clock time.
    r.sytime = 65535;
    report(r);
    EXPECT_EQ(label("speedtext").text(), "Speed:120KB/S  >18hour");
}

TEST_F(StatusReports, ValuesOutsideTheListsLeaveTheirWidgetsAlone) {
    Report r;
    r.status.netstate = 1;
    report(r);
    // The first report puts known contents in both widgets. Without it, the checks after the
    // second report could not tell "left alone" from "never set".
    ASSERT_EQ(label("netstatetext").text(), "WIFI2-H");
    ASSERT_EQ(image("nowztpic").source(), "ztidesprite");
    // Neither netstate 5 nor zt 9 has an entry to show, so the text and picture of the previous
    // report must survive.
    r.status.netstate = 5;
    r.status.zt = 9;
    report(r);
    EXPECT_EQ(label("netstatetext").text(), "WIFI2-H");
    EXPECT_EQ(image("nowztpic").source(), "ztidesprite");
}

TEST_F(StatusReports, ScreenStaysAwakeWhileDownloadingOrEngravingOnline) {
    // Only states 5 and 2 forbid sleep here. The order alternates between forbidding and allowing,
    // so each row has to flip the setting left by the row before it.
    const std::pair<int, bool> cases[] = {{5, false}, {0, true}, {2, false}, {1, true}, {6, true}};
    for (auto [zt, allowed] : cases) {
        Report r;
        r.status.zt = std::uint8_t(zt);
        report(r);
        EXPECT_EQ(h.fake.screen.sleepAllowed, allowed) << zt;
    }
}

TEST_F(StatusReports, IdleClockKeepsTheWorkAreasEstimate) {
    // The hook claims that the work area is showing its own estimate. While zt is 0 the report's
    // dktime must not overwrite that text; once zt is 1 the same 99 tenths appear as 0:0:9.9 even
    // though the hook still returns true.
    app->u.hooks.showsTimeEstimate = [] { return true; };
    label("nowtimelabel").setText("0:3:10.0");
    Report r;
    r.dktime = 99;
    report(r);
    EXPECT_EQ(label("nowtimelabel").text(), "0:3:10.0");
    r.status.zt = 1;
    report(r);
    EXPECT_EQ(label("nowtimelabel").text(), "0:0:9.9");
}

TEST_F(StatusReports, ShortReportIsNotUsed) {
    ASSERT_TRUE(app->u.sendorder(o::report));
    Report r;
    r.status.zt = 2;
    auto payload = reportPayload(r);
    // Leaves 15 of the 16 bytes. The report must be dropped whole: zt sits in the first byte and
    // would be readable, yet it stays 0.
    payload.pop_back();
    answer(o::report, kM1, payload);
    EXPECT_EQ(app->u.statusReports, 0);
    EXPECT_EQ(machine().zt, 0);
}

TEST_F(StatusReports, ThePollGoesOutEvery16TicksWhileOnlineAndNotTwiceWhilePending) {
    h.fake.net.sent.clear();
    // At one poll per 16 ticks, 48 ticks have room for three, so a count of one shows that the
    // unanswered poll holds back the later ones.
    for (int i = 0; i < 48; ++i) app->tick();
    int polls = 0;
    // The comparison adds 1 for each datagram whose first byte is the poll's 0x83.
    for (const auto& d : h.fake.net.sent) polls += d.bytes[0] == 0x83;
    EXPECT_EQ(polls, 1);  // the first is never answered, so no second one is sent
}

TEST_F(StatusReports, ClockRunsBetweenReportsWhileEngraving) {
    Report r;
    r.status.zt = 2;
    r.dktime = 0;
    report(r);
    // Each tick adds a tenth of a second while zt is 2, so 15 ticks after a report of 0 the clock
    // reads 1.5.
    for (int i = 0; i < 15; ++i) app->tick();
    EXPECT_EQ(label("nowtimelabel").text(), "0:0:1.5");
    // In state 3 the clock stands still, and the reported 20 tenths remain 2.0 after five more
    // ticks.
    r.status.zt = 3;
    r.dktime = 20;
    report(r);
    for (int i = 0; i < 5; ++i) app->tick();
    EXPECT_EQ(label("nowtimelabel").text(), "0:0:2.0");
}

TEST_F(StatusReports, HighTemperatureHintRepeatsWhilePausedForHeat) {
    Report r;
    r.status.zt = 3;
    r.status.wendu = 0x8000 | 850;  // 65.0 degrees, too hot
    report(r);
    // Puts a neutral text in the status line, so that the hint can be recognised when it replaces
    // it.
    app->u.setzttext("x", false, 1);
    h.periods(1);
    for (int i = 0; i < 40; ++i) app->tick();
    EXPECT_NE(status(), "High temperature paused, waiting for the temperature to decrease");
    app->tick();
    EXPECT_EQ(status(), "High temperature paused, waiting for the temperature to decrease");
    // The next hint is due another 41 ticks later and this time carries the temperature: (850 -
    // 200) / 10 is 65.0.
    for (int i = 0; i < 41; ++i) app->tick();
    EXPECT_EQ(status(),
              "High temperature paused, waiting for the temperature to decrease\nCurrent temperature:65.0℃");
}

TEST_F(StatusReports, LowBatteryHintComesFasterWhileEngraving) {
    struct Case {
        std::uint8_t zt;
        int ticks;
    };
    // The hint is due on tick 41 in states 1 and 2, and on tick 81 in states 0 and 3.
    for (const Case c : {Case{1, 41}, Case{2, 41}, Case{0, 81}, Case{3, 81}}) {
        Report r;
        r.status.zt = c.zt;
        r.status.dianliang = 0x80 | 9;
        report(r);
        // The counter would otherwise carry ticks over from the previous case and bring the hint
        // forward.
        app->u.lowdianliangtime = 0;
        app->u.setzttext("x", false, 1);
        h.periods(1);
        for (int i = 0; i < c.ticks - 1; ++i) app->tick();
        EXPECT_NE(status(), "Low battery") << int(c.zt);
        app->tick();
        EXPECT_EQ(status(), "Low battery") << int(c.zt);
    }
}

// --- the machine's own state-change report

class StateChanges : public StatusReports {
protected:
    // Packs seven bytes: state, mode, two bytes of progress and three of elapsed time. The default
    // id is the connected machine's; passing another id imitates a stranger at the same endpoint.
    void stateChange(std::uint8_t zt, std::uint8_t mode, int ibfb = 0, int dktime = 0, std::uint32_t id = q1id(3)) {
        std::vector<std::uint8_t> p(7);
        p[0] = zt;
        p[1] = mode;
        wr16(&p[2], std::uint32_t(ibfb));
        wr24(&p[4], std::uint32_t(dktime));
        deliver(kM1, frame(0x84, id, seq++, p));
    }
};

TEST_F(StateChanges, CompletionTextsByModeAndTheSound) {
    struct Case {
        std::uint8_t mode;
        const char* text;  // "" = the line is left as it was
    };
    const Case cases[] = {{0, "Offline engraving has been completed"},
                          {1, "Offline engraving has been completed"},
                          {2, "SD download has been completed"},
                          {3, "SD engraving has been completed"},
                          {5, "Online engraving has been completed"},
                          {4, ""}};
    app->widgets.get<Toggle>("dkoversoundcheckbox").setValue(true);
    for (const auto& c : cases) {
        // Restores a known line before each case, because mode 4 is checked by finding this text
        // still there.
        app->u.setzttext("before", false, 60);
        h.fake.sound.played.clear();
        stateChange(0, c.mode, 10000, 1234);
        EXPECT_EQ(status(), *c.text ? c.text : "before") << int(c.mode);
        // The sound belongs to every completion, including mode 4, which writes no text.
        EXPECT_EQ(h.fake.sound.played, std::vector<std::string>{"complete"}) << int(c.mode);
    }
    EXPECT_EQ(label("nowbfblabel").text(), "100%");
    // 1234 tenths are 123.4 seconds, or 2 minutes and 3.4 seconds.
    EXPECT_EQ(label("nowtimelabel").text(), "0:2:3.4");
    // Each of the state changes gets exactly one 0xC0 answer, whatever its mode.
    EXPECT_EQ(sentCount(0xC0), int(std::size(cases)));
}

TEST_F(StateChanges, NoSoundWhenTheToggleIsOff) {
    stateChange(0, 5);
    EXPECT_TRUE(h.fake.sound.played.empty());
}

TEST_F(StateChanges, DownloadedFileStartsEngraving) {
    // With state 1 the mode tells where the file went: 1 means cache, 0 means memory.
    stateChange(1, 1);
    EXPECT_EQ(status(), "The file has been downloaded to cache and engraving is started");
    EXPECT_EQ(image("nowztpic").source(), "ztlxdksprite");
    stateChange(1, 0);
    EXPECT_EQ(status(), "The file has been downloaded to memory and engraving is started");
}

TEST_F(StateChanges, FromAnotherMachineIsAnsweredButIgnored) {
    app->widgets.get<Toggle>("dkoversoundcheckbox").setValue(true);
    // Same address and port but a different id: the sender still gets its 0xC0 answer, while the
    // enabled sound stays silent.
    stateChange(0, 5, 0, 0, q1id(8));
    EXPECT_TRUE(h.fake.sound.played.empty());
    EXPECT_EQ(sentCount(0xC0), 1);
}

TEST_F(StateChanges, ClearsTheOwnPreviewMarkWhenTheMachineLeavesPreview) {
    app->u.ismepreview = true;
    // State 6 is preview, so the mark must survive this report and fall only with the change to 0.
    stateChange(6, 4);
    EXPECT_TRUE(app->u.ismepreview);
    stateChange(0, 4);
    EXPECT_FALSE(app->u.ismepreview);
}

}  // namespace
