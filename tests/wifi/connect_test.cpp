/*
 * Drives the app through picking a machine from the list, from the press or selectclient() call to
 * the work screen, the status text and the connect request on the fake network. A findreply first
 * puts the machine in the list. Selecting it then compares firmware versions and, where the
 * machine reports an access code, asks for that code before connecting. The first group covers the
 * direct path, refusals and reconnecting after a drop, and the second covers the code box. State
 * is shared through app->u, whose nowclient, nowonline and listclient are inspected after each
 * step.
 */
#include "link_fixture.h"
#include "wifi/access_code.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};

class Connect : public LinkTest {
protected:
    void SetUp() override { startApp(); }
};

// The widget name carries the machine id in decimal: 16777219 is 0x01000003, the value of q1id(3).
// The reported pcbversion of 7 comes back as "H7" in the version label.
TEST_F(Connect, SelectingALiveMachineOpensTheWorkScreenOnlineAndSendsConnect) {
    Desc d;
    d.pcbversion = 7;
    findreply(q1id(3), kM1, d);
    std::uint8_t loaded = 0;
    app->u.hooks.loadModelParams = [&](std::uint8_t m) { loaded = m; };
    // Non-zero counts left from an earlier link, so the "0" texts checked below show that
    // connecting resets both counters.
    app->f.resendcount = 4;
    app->f.failcount = 2;
    // Sends made while the machine was being listed are dropped, so the findreply request found
    // below must come from the press.
    h.fake.net.sent.clear();
    app->widgets.get<Button>("client.16777219.btn").press();
    EXPECT_TRUE(app->u.dk.visible());
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(status(), "Connected");
    EXPECT_EQ(app->u.nowclient, app->u.listclient[0].get());
    EXPECT_EQ(h.fake.prefs.getInt("lastid"), int(q1id(3)));
    EXPECT_EQ(label("versiontext").text(), "Q1 S3 H7");
    EXPECT_EQ(label("nettext").text(), "WiFi");
    EXPECT_EQ(image("nowxinhaopic").source(), "xinhao5sprite");
    EXPECT_FALSE(image("btxinhaopic").visible());
    EXPECT_EQ(app->f.resendtext.text(), "0");
    EXPECT_EQ(app->f.failtext.text(), "0");
    EXPECT_EQ(loaded, 1);
    // An assertion rather than an expectation, because the next lines dereference the pointer.
    ASSERT_NE(lastSent(o::findreply), nullptr);
    EXPECT_EQ(lastSent(o::findreply)->to, kM1);
    EXPECT_EQ(lastSent(o::findreply)->bytes.size(), 11u);
    EXPECT_FALSE(h.fake.vibrator.calls.empty());
}

TEST_F(Connect, SelectingALostMachineSaysConnectingUntilItAnswers) {
    findreply(q1id(3), kM1);
    // Zero marks the machine as lost. It stays listed and can be selected, but the link counts as
    // online only after the machine answers the connect request, which also puts online back to 2
    // and restores the tint.
    app->u.listclient[0]->online = 0;
    app->u.selectclient(q1id(3));
    EXPECT_FALSE(app->u.nowonline);
    EXPECT_EQ(status(), "Connecting");
    answer(o::findreply, kM1);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(status(), "Connected");
    EXPECT_EQ(app->u.listclient[0]->online, 2);
    EXPECT_EQ(image("client.16777219.bg").tint(), udp::colorzx);
}

TEST_F(Connect, ReconnectingReplacesAPendingConnectRequest) {
    findreply(q1id(3), kM1);
    app->u.listclient[0]->online = 0;
    app->u.selectclient(q1id(3));
    // The first connect request is still unanswered here. A second one must take its place in
    // replylist, otherwise two copies would be resent side by side and could each time out.
    app->u.connect();
    int pendingConnects = 0;
    // Each slot adds 1 when it is both pending and a findreply request, since the bool converts to
    // int, so other pending orders do not disturb the count.
    for (const auto& s : app->u.replylist.slots) pendingConnects += s.pending() && s.code() == o::findreply;
    EXPECT_EQ(pendingConnects, 1);
}

// The model needs version 3, so a machine reporting 2 is refused before any link is set up:
// nowclient stays null and the work screen stays closed. The address is still kept in otaip,
// because the update has to reach a machine that was never connected.
TEST_F(Connect, FirmwareOlderThanTheModelNeedsOffersTheUpdate) {
    Desc d;
    d.version = 2;
    findreply(q1id(3), kM1, d);
    bool updating = false;
    // Stands in for the real update, so pressing OK only sets a flag.
    app->confirm.startFirmwareUpdate = [&] { updating = true; };
    app->u.selectclient(q1id(3));
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_EQ(app->m.text.text(), "Machine firmware needs to be updated");
    EXPECT_TRUE(app->m.no.visible());
    EXPECT_EQ(app->u.otaip, kM1);
    app->m.okbtn();
    EXPECT_TRUE(updating);
}

// The opposite mismatch: the machine reports 5 while the application supports 3. Nothing can be
// done to the machine from here, so the box has no refusal button and no connect request goes out.
TEST_F(Connect, FirmwareNewerThanTheModelNeedsAsksForANewerApplication) {
    Desc d;
    d.version = 5;
    findreply(q1id(3), kM1, d);
    app->u.selectclient(q1id(3));
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_EQ(app->m.text.text(),
              "The software version is too old, please upgrade the software\ncurrent:3 required:5\n"
              "Download URL:https://orvex.example/download");
    EXPECT_FALSE(app->m.no.visible());
    EXPECT_EQ(lastSent(o::findreply), nullptr);
}

// No machine has been listed, so the lookup finds nothing. Selection must stay null, with neither
// a screen nor a message box opened.
TEST_F(Connect, SelectingAnUnknownIdDoesNothing) {
    app->u.selectclient(q1id(99));
    EXPECT_EQ(app->u.selectedclient, nullptr);
    EXPECT_FALSE(app->u.dk.visible());
    EXPECT_FALSE(app->m.msgbox.visible());
}

TEST_F(Connect, DroppedConnectionComesBackWithTheMachinesNextFindreply) {
    connectTo(q1id(3), kM1);
    // The work screen has to be showing for a later findreply to restore the link. The next test
    // leaves it with backfind() and the same reply then changes nothing.
    app->u.dk.setVisible(true);
    h.periods(70);  // the poll is never answered and is given up
    // A second request that also goes unanswered, after which the link must be down.
    app->u.sendorder(o::report);
    h.periods(70);
    // Without a real drop the reconnect checks below would pass for the wrong reason.
    ASSERT_FALSE(app->u.nowonline);
    EXPECT_EQ(status(), "Disconnected");
    EXPECT_EQ(app->u.listclient[0]->online, 0);
    findreply(q1id(3), kM1);
    EXPECT_TRUE(app->u.nowonline);
    // The new message is added below the old one rather than replacing it.
    EXPECT_EQ(status(), "Disconnected\nConnected");
}

TEST_F(Connect, MachinesFindreplyOffTheWorkScreenDoesNotReconnect) {
    connectTo(q1id(3), kM1);
    app->u.backfind();
    findreply(q1id(3), kM1);
    EXPECT_FALSE(app->u.nowonline);
}

TEST_F(Connect, ReconnectTextIsLeftToAPendingConnectRequest) {
    findreply(q1id(3), kM1);
    app->u.listclient[0]->online = 0;
    app->u.selectclient(q1id(3));  // "Connecting", connect pending
    // The reply brings the link online, yet the text stays at "Connecting": while a connect
    // request is pending, its own answer is what writes "Connected".
    findreply(q1id(3), kM1);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(status(), "Connecting");
}

// --- access code

class AccessCode : public LinkTest {
protected:
    static constexpr std::uint16_t code = 4321;
    Input* input = nullptr;
    Rect* tram = nullptr;
    // Lists one machine whose code is 4321, encoded with the constant the app uses when no
    // accesscodekey is stored. The box is moved to (100, 200) so that shake offsets are measured
    // from a known home that is not the origin.
    void SetUp() override {
        startApp();
        Desc d;
        d.safecodejm = encodeAccessCode(code, 0x5AC3);
        findreply(q1id(3), kM1, d);
        input = &app->widgets.get<Input>("pswinput");
        tram = &app->widgets.get<Rect>("pswtram");
        tram->setPos(100, 200);
    }
    // Imitates key presses: "4321" arrives as "4", "43", "432", "4321", with a change notification
    // each time. The initial clearing is silent, so it cannot set off a check itself.
    void type(const std::string& text) {
        input->setValueWithoutNotify("");
        for (std::size_t i = 1; i <= text.size(); ++i) input->setValue(text.substr(0, i));
    }
};

TEST_F(AccessCode, MachineWithACodeAsksForItFirst) {
    // Left over from an earlier attempt; opening the box must empty the field.
    input->setValueWithoutNotify("stale");
    app->u.selectclient(q1id(3));
    EXPECT_TRUE(app->u.pswbox.visible());
    EXPECT_EQ(input->text(), "");
    EXPECT_FALSE(app->u.dk.visible());
}

TEST_F(AccessCode, RightCodeConnectsAndIsNotAskedAgain) {
    app->u.selectclient(q1id(3));
    type("4321");
    EXPECT_FALSE(app->u.pswbox.visible());
    EXPECT_TRUE(app->u.dk.visible());
    EXPECT_TRUE(app->u.nowonline);
    // Going back to the list keeps the machine's accepted code, so the second selection goes
    // straight to the work screen.
    app->u.backfind();
    app->u.selectclient(q1id(3));
    EXPECT_FALSE(app->u.pswbox.visible());
    EXPECT_TRUE(app->u.dk.visible());
}

TEST_F(AccessCode, WrongCodeShakesTheBoxFrameByFrameThenClosesItAndConnectsNothing) {
    app->u.selectclient(q1id(3));
    type("1111");
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_TRUE(app->u.pswbox.visible());
    // At 60 frames a second each 20 ms wait lasts two frames: the box is
    // away for two frames, home for two, eight times over.
    std::vector<std::pair<double, double>> offsets;
    // The position is read before each frame, so the first sample is the offset set by the wrong
    // code itself. The limit of 200 ends the loop if the box never closes.
    while (app->u.pswbox.visible() && offsets.size() < 200) {
        offsets.push_back({tram->x() - 100, tram->y() - 200});
        app->frame({});
    }
    ASSERT_EQ(offsets.size(), 32u);
    int away = 0;
    for (std::size_t f = 0; f < offsets.size(); ++f) {
        const auto [dx, dy] = offsets[f];
        EXPECT_GE(dx, -8);
        EXPECT_LE(dx, 7);
        EXPECT_GE(dy, -8);
        EXPECT_LE(dy, 7);
        // f / 2 numbers the two-frame waits: frames 0 and 1 are wait 0 (away), 2 and 3 are wait 1
        // (home), 4 and 5 away again. Of the 32 frames, 16 are therefore away, and at least 12
        // must show a real offset.
        if ((f / 2) % 2 == 1) EXPECT_TRUE(dx == 0 && dy == 0) << "frame " << f;
        else away += dx != 0 || dy != 0;
    }
    EXPECT_GE(away, 12);  // a random offset may now and then be (0, 0)
    EXPECT_FALSE(app->u.pswbox.visible());
    // The last wait must leave the box at home, or the next opening would start displaced.
    EXPECT_EQ(tram->x(), 100);
    EXPECT_EQ(tram->y(), 200);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_EQ(lastSent(o::findreply), nullptr);
}

TEST_F(AccessCode, ShakeTakesOneFramePerWaitAtTheLowFrameRate) {
    // With this at 0 a 20 ms wait ends after one frame, so eight shakes of two waits take 16
    // frames instead of 32.
    app->u.FrameRateTime = 0;
    app->u.selectclient(q1id(3));
    type("1111");
    int frames = 0;
    while (app->u.pswbox.visible() && frames < 200) {
        app->frame({});
        ++frames;
    }
    EXPECT_EQ(frames, 16);
}

TEST_F(AccessCode, TextThatIsNotANumberLeavesTheBoxOpen) {
    app->u.selectclient(q1id(3));
    type("12x45");
    // Sixty frames outlast the 32-frame shake, so a box still open means the text was never
    // treated as a wrong code, even at "12x4" with four characters.
    for (int i = 0; i < 60; ++i) app->frame({});
    EXPECT_TRUE(app->u.pswbox.visible());
    EXPECT_EQ(app->u.nowclient, nullptr);
}

TEST_F(AccessCode, ShortCodesAreCheckedWithTheConfirmButton) {
    Desc d;
    d.safecodejm = encodeAccessCode(7, 0x5AC3);
    findreply(q1id(4), {0xC0A80122, 3333}, d);
    app->u.selectclient(q1id(4));
    // One digit does not trigger the automatic check, so the box waits for the button.
    type("7");
    EXPECT_TRUE(app->u.pswbox.visible());
    app->widgets.get<Button>("pswok").press();
    // Falls back to 0 when nothing is connected, so a failure is reported as a mismatch instead of
    // a null dereference.
    EXPECT_EQ(app->u.nowclient ? app->u.nowclient->id : 0u, q1id(4));
}

TEST_F(AccessCode, FiveDigitCodeIsCheckedOnlyOnceItIsComplete) {
    Desc d;
    d.safecodejm = encodeAccessCode(54321, 0x5AC3);
    findreply(q1id(4), {0xC0A80122, 3333}, d);
    app->u.selectclient(q1id(4));
    // Four digits would be checked at once for a four-digit code, but this code has five. A
    // premature check would reject 5432, and the shake would have closed the box within the 60
    // frames.
    type("5432");
    for (int i = 0; i < 60; ++i) app->frame({});
    EXPECT_TRUE(app->u.pswbox.visible());
    input->setValue("54321");
    EXPECT_EQ(app->u.nowclient ? app->u.nowclient->id : 0u, q1id(4));
}

TEST_F(AccessCode, FourDigitsAreCheckedAtOnceForAFourDigitCode) {
    app->u.selectclient(q1id(3));
    type("4322");
    // Still open only because the shake is running; the wrong code was already checked without the
    // button.
    EXPECT_TRUE(app->u.pswbox.visible());
    for (int i = 0; i < 60; ++i) app->frame({});
    EXPECT_FALSE(app->u.pswbox.visible()) << "the shake ran and closed the box";
}

TEST_F(AccessCode, TheEncodingConstantIsASetting) {
    // Stored after SetUp has started the app, so the setting must take effect without a restart.
    h.fake.prefs.setInt("accesscodekey", 0x1234);
    Desc d;
    d.safecodejm = encodeAccessCode(5555, 0x1234);
    findreply(q1id(4), {0xC0A80122, 3333}, d);
    app->u.selectclient(q1id(4));
    type("5555");
    EXPECT_EQ(app->u.nowclient ? app->u.nowclient->id : 0u, q1id(4));
}

TEST_F(AccessCode, BoxWithNoSelectedMachineJustCloses) {
    app->u.selectclient(q1id(3));
    app->widgets.get<Button>("intfindbtn").press();  // the list, and the selection, are gone
    // The correct code for the machine that was selected. With the selection gone it must connect
    // nothing, and the handler must cope with a null selection.
    type("4321");
    EXPECT_FALSE(app->u.pswbox.visible());
    EXPECT_EQ(app->u.nowclient, nullptr);
}

TEST_F(AccessCode, ANewCodeReportedByTheMachineIsAskedFor) {
    app->u.selectclient(q1id(3));
    type("4321");
    app->u.backfind();
    Desc d;
    // Same machine id, different code: having accepted 4321 earlier must not let the user past
    // 1000.
    d.safecodejm = encodeAccessCode(1000, 0x5AC3);
    findreply(q1id(3), kM1, d);
    app->u.selectclient(q1id(3));
    EXPECT_TRUE(app->u.pswbox.visible());
}

}  // namespace
