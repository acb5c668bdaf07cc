// The machine buttons of the work screen, on the real App over the fake
// network: what each sends, what the status line says, and when nothing goes.
#include <gtest/gtest.h>

#include "job/model_table.h"
#include "wifi/link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kMachine{0xC0A80120, 3333};

class MachineButtons : public LinkTest {
protected:
    // The top byte of the id carries the model number, and the reported version is looked up from
    // it, so the described machine matches its model.
    void online(std::uint32_t id = q1id(7)) {
        startApp();
        Desc d;
        d.version = m::version(int(id >> 24));
        connectTo(id, kMachine, d);
    }
    void press(const std::string& name) { app->widgets.get<Button>(name).press(); }
    // The payload follows 11 leading bytes, so the datagram must be at least that long.
    std::vector<std::uint8_t> payloadOf(const Datagram& d) const {
        return std::vector<std::uint8_t>(d.bytes.begin() + 11, d.bytes.end());
    }
};

// The first payload byte names the command, and the machine's answer repeats it. Rows with an
// empty status expect the line to stay as it was on sending, because the outcome is told only once
// the answer arrives.
TEST_F(MachineButtons, EachButtonSendsItsPayloadAndTellsWhatWasSent) {
    struct Case {
        const char* button;
        std::vector<std::uint8_t> payload;
        const char* status;  // empty: the machine's answer reports
        const char* asks;    // the question asked first, if any
    };
    const std::uint8_t weak = m::laserr(q1), medium = m::laserz(q1);
    const Case cases[] = {
        {"shutdownbtn", {115}, "Shut down", "Shut the machine down?"},
        {"restartbtn", {114}, "Reboot", "Restart the machine? A job under way ends."},
        {"batnobtn", {98, 0}, "",
         "Switch the battery connection? Once it is disconnected the machine runs on external power alone."},
        {"fanbtn", {70, 0}, "", nullptr},
        {"findbtn", {102, 1}, "Calibration center point", nullptr},
        {"lasercbtn", {108, 0}, "Turn off the laser", nullptr},
        {"laserrbtn", {108, 255, 0, weak}, "Weak light", nullptr},
        {"laserzbtn", {108, 120, 0, medium}, "Medium light", nullptr},
        {"laserqbtn", {108, 4, 100, 0}, "Strong light", nullptr},
    };
    online();
    for (const Case& c : cases) {
        // A known text goes into the status line first, so that a button which writes nothing can
        // be told from one which does.
        app->u.setzttext("before", false, 60);
        const std::size_t sent = h.fake.net.sent.size();
        h.fake.vibrator.calls.clear();
        press(c.button);
        if (c.asks) {
            ASSERT_TRUE(app->m.msgbox.visible()) << c.button;
            EXPECT_EQ(app->m.text.text(), c.asks);
            EXPECT_TRUE(app->m.no.visible()) << c.button << " can be cancelled";
            ASSERT_EQ(h.fake.net.sent.size(), sent) << c.button << " sent before the answer";
            press("msgok");
            // Cutting the list to one entry lets both kinds of row share the check below. A
            // missing vibration on the press still fails, since the entry left would not be 15.
            h.fake.vibrator.calls.resize(1);  // the press's; confirming vibrates too
        } else {
            EXPECT_FALSE(app->m.msgbox.visible()) << c.button;
        }
        ASSERT_EQ(h.fake.net.sent.size(), sent + 1) << c.button;
        const Datagram& d = h.fake.net.sent.back();
        EXPECT_EQ(d.to, kMachine) << c.button;
        // The command code sits in the low five bits of the first byte, so the others are masked
        // off before comparing.
        EXPECT_EQ(d.bytes[0] & 0x1F, o::mcontrol) << c.button;
        EXPECT_EQ(payloadOf(d), c.payload) << c.button;
        EXPECT_EQ(status(), *c.status ? c.status : "before") << c.button;
        EXPECT_EQ(h.fake.vibrator.calls, std::vector<int>{15}) << c.button;
        // Every command must be answered before the next row, as a pending one holds back whatever
        // follows.
        answer(o::mcontrol, kMachine, {c.payload[0], 0});
        EXPECT_TRUE(app->u.checkreply(o::mcontrol)) << c.button << ": the answer frees the slot";
    }
}

// Neither way of cancelling may send anything or occupy the reply slot, or the next command would
// be held back for no reason.
TEST_F(MachineButtons, CancellingAQuestionSendsNothing) {
    online();
    for (const char* button : {"shutdownbtn", "restartbtn", "batnobtn"}) {
        const std::size_t sent = h.fake.net.sent.size();
        press(button);
        ASSERT_TRUE(app->m.msgbox.visible()) << button;
        press("msgno");
        EXPECT_FALSE(app->m.msgbox.visible()) << button;
        EXPECT_EQ(h.fake.net.sent.size(), sent) << button;
        // Esc (the desktop's key) cancels as the cancel button does.
        press(button);
        press("escapebtn");
        EXPECT_FALSE(app->m.msgbox.visible()) << button;
        EXPECT_EQ(h.fake.net.sent.size(), sent) << button;
        EXPECT_TRUE(app->u.checkreply(o::mcontrol)) << button;
    }
}

TEST_F(MachineButtons, ChineseTextsFollowTheLanguage) {
    // The preference has to be stored before the application starts in online().
    h.fake.prefs.setInt("language", 1);
    online();
    press("shutdownbtn");
    EXPECT_EQ(app->m.text.text(), "关闭机器？");
    press("msgok");
    EXPECT_EQ(status(), "关机");
    // Without this answer the shutdown command would still be pending and the laser button would
    // change nothing.
    answer(o::mcontrol, kMachine, {115});
    press("laserqbtn");
    EXPECT_EQ(status(), "强光");
}

// The first command is deliberately left unanswered. The second is dropped rather than announced,
// so the status line never names something that was not sent.
TEST_F(MachineButtons, APendingCommandHoldsTheNextOneBack) {
    online();
    press("findbtn");
    const std::size_t sent = h.fake.net.sent.size();
    app->u.setzttext("before", false, 60);
    press("laserqbtn");
    EXPECT_EQ(h.fake.net.sent.size(), sent);
    EXPECT_EQ(status(), "before") << "nothing sent, nothing told";
}

TEST_F(MachineButtons, OfflineButtonsSendNothingAndShowTheNotice) {
    startApp();
    // The machine has been found but no connection made, so an entry in the list alone must not
    // let a command out.
    findreply(q1id(7), kMachine);
    const std::size_t sent = h.fake.net.sent.size();
    press("shutdownbtn");
    EXPECT_EQ(h.fake.net.sent.size(), sent);
    EXPECT_NE(status(), "Shut down");
    EXPECT_FALSE(status().empty()) << "the not-connected notice";
}

TEST_F(MachineButtons, WeakAndMediumLevelsComeFromTheConnectedModel) {
    // A fatal assertion inside a helper only leaves the helper, so this wrapper is needed to stop
    // the test when connecting fails.
    ASSERT_NO_FATAL_FAILURE(online(0x02000000u | 9));
    ASSERT_EQ(app->u.nowclient->model, q2);
    press("laserrbtn");
    EXPECT_EQ(payloadOf(h.fake.net.sent.back()), (std::vector<std::uint8_t>{108, 255, 0, m::laserr(q2)}));
}

// The request is a single zero byte. It stays unanswered here, so the second press finds it
// pending and sends no duplicate.
TEST_F(MachineButtons, SettingsButtonAsksForTheRecordOnce) {
    online();
    press("settingbtn");
    const Datagram* d = lastSent(o::getsetting);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(payloadOf(*d), std::vector<std::uint8_t>{0});
    const std::size_t sent = h.fake.net.sent.size();
    press("settingbtn");
    EXPECT_EQ(h.fake.net.sent.size(), sent) << "a request is still pending";
}

// The hooks are replaced after the start, because composing the application sets them itself. The
// bytes match those sent over the network, and the status text appears although no datagram
// leaves.
TEST_F(MachineButtons, OnTheBluetoothLinkTheSamePayloadGoesToItsHook) {
    startApp();
    std::vector<std::uint8_t> got;
    app->u.prefhooks.bleMachineCommand = [&](std::uint8_t code, const std::uint8_t* p, std::size_t n) {
        EXPECT_EQ(code, o::mcontrol);
        // The bytes are copied out during the call, so the check does not depend on how long the
        // sender keeps its buffer.
        got.assign(p, p + n);
        return true;
    };
    app->u.hooks.bleConnected = [] { return true; };
    app->u.nowisudp = false;
    const std::size_t sent = h.fake.net.sent.size();
    press("laserqbtn");
    EXPECT_EQ(got, (std::vector<std::uint8_t>{108, 4, 100, 0}));
    EXPECT_EQ(h.fake.net.sent.size(), sent);
    EXPECT_EQ(status(), "Strong light");
}

// The shutdown button normally asks first; in try mode its press leads straight to the notice.
TEST_F(MachineButtons, TryModeButtonsOnlyShowTheTryModeNotice) {
    startApp();
    press("shiyongbtn");
    ASSERT_TRUE(app->u.isshiyong);
    const std::size_t sent = h.fake.net.sent.size();
    for (const char* b : {"shutdownbtn", "fanbtn", "laserqbtn"}) {
        press(b);
        EXPECT_EQ(status(), "try mode, not connected") << b;
    }
    EXPECT_EQ(h.fake.net.sent.size(), sent);
}

TEST_F(MachineButtons, TryModeSettingsButtonOpensThePanelWithoutVibrating) {
    startApp();
    press("shiyongbtn");
    int opened = 0;
    app->u.prefhooks.openSettingsWithoutMachine = [&] { ++opened; };
    // Entering try mode was itself a button press, so the record is emptied before the press under
    // test.
    h.fake.vibrator.calls.clear();
    press("settingbtn");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(h.fake.vibrator.calls.empty());
    EXPECT_EQ(lastSent(o::getsetting), nullptr);
}

}  // namespace
