// Scanning, the machine list, connecting, the MTU, drops and reconnection,
// leaving the link and switching between the two links, against the
// simulated engraver behind the fake central.
#include "ble_fixture.h"
#include "support/app_harness.h"
#include "job/model_table.h"
#include "wifi/status_format.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Every test here starts with both links composed and no search running, so a test has to bring
// the machine into the list itself, through bleSearch(), bleOnline() or b().intfind().
class BleLink : public BleTest {
protected:
    void SetUp() override { startBoth(); }
    // Widgets of a list entry are named by the entry's widgetPrefix plus a part such as "name" or
    // "battery". bleListed() is dereferenced without a check, so call this and entryImage() while
    // the machine is in the list.
    Label& entryLabel(const std::string& part) { return app->widgets.get<Label>(bleListed()->widgetPrefix + part); }
    Image& entryImage(const std::string& part) { return app->widgets.get<Image>(bleListed()->widgetPrefix + part); }
};

TEST_F(BleLink, AScanListsTheMachineWithWhatItsAdvertisementSays) {
    bleSearch();
    const btclient& c = *bleListed();
    EXPECT_EQ(c.model, bleMachine->options().model);
    EXPECT_EQ(c.version, bleMachine->options().effectiveVersion());
    // 3 is the value of an entry that has just been heard. It reaches 0 when the machine falls
    // silent, as the next test shows.
    EXPECT_EQ(c.online, 3);
    // The signal strength is kept without its minus sign: the -90 of Stranger below is stored as
    // 90. A smaller number is therefore a stronger signal, and 48 picks xinhao5sprite where 90
    // picks xinhao1sprite.
    EXPECT_EQ(c.xinhao, 48);
    EXPECT_EQ(entryLabel("name").text(), bleMachine->name());
    // The expected text is built from the machine's own telemetry with the shared formatter, so
    // the check doesn't depend on particular battery numbers in the simulator.
    const auto t = bleMachine->telemetry().sample();
    EXPECT_EQ(entryLabel("battery").text(), batteryText(t.dianliang, t.power, t.batv).text);
    EXPECT_EQ(entryLabel("battery").text().back(), 'v') << "on a charger the battery voltage shows";
    EXPECT_EQ(entryImage("signal").source(), "xinhao5sprite");
    EXPECT_EQ(entryImage("bg").tint(), ble::colorzx);
    EXPECT_TRUE(central.lowLatency);
    EXPECT_TRUE(central.highPriority);
    EXPECT_FALSE(app->u.nowisudp) << "starting this search makes it the active link";
    // Comparing with a one-element vector also catches duplicates: the machine advertises
    // repeatedly, and a repeat must update the entry instead of adding another.
    EXPECT_EQ(app->u.clientbtnparent.entries(), std::vector<std::string>{c.widgetPrefix});
    EXPECT_TRUE(app->u.listclient.empty()) << "the WiFi list is dropped";
}

TEST_F(BleLink, AnEntryNoLongerHeardTurnsPinkAfterThreeSeconds) {
    bleSearch();
    bleMachine->advertising = false;
    // The three seconds plus 1.5 s of slack, so the count from 3 to 0 has surely run out wherever
    // in a second the last advertisement fell.
    go(4500);
    EXPECT_EQ(bleListed()->online, 0);
    EXPECT_EQ(entryImage("bg").tint(), ble::colorlx);
    bleMachine->advertising = true;
    // An entry heard again goes straight back to 3 and its normal colour within 300 ms; it does
    // not climb back second by second.
    go(300);
    EXPECT_EQ(bleListed()->online, 3);
    EXPECT_EQ(entryImage("bg").tint(), ble::colorzx);
}

TEST_F(BleLink, NineSilentSecondsRestartTheScanWithTheLongSearchHint) {
    bleMachine->advertising = false;
    b().intfind(false);
    // Nine silent seconds bring the refresh, and the extra 1.5 s ends inside the 2 s pause that
    // follows, so scaning is still false below. The later 2.5 s brings the total to 13 s, beyond
    // the end of the pause.
    go(9000 + 1500);
    EXPECT_TRUE(statusSays("Refresh Bluetooth"));
    EXPECT_NE(app->u.findtstext.text().find("No machine found for a long time, make sure\n1:The machine is in Bluetooth mode"),
              std::string::npos);
    EXPECT_FALSE(b().scaning) << "paused for 2 s";
    go(2500);
    EXPECT_TRUE(b().scaning);
}

TEST_F(BleLink, ConnectingAsksForMtu184SubscribesAndTakesUnaskedStatusReports) {
    bleOnline();
    EXPECT_EQ(central.lastMtuAsked, 184);
    EXPECT_TRUE(central.subscribed());
    EXPECT_TRUE(app->u.nowonline) << "the controller sees the active link online";
    EXPECT_EQ(app->widgets.get<Label>("nettext").text(), "Bluetooth LE");
    EXPECT_EQ(app->widgets.get<Image>("backbtnimg").source(), "backgreen");
    EXPECT_TRUE(app->u.dk.visible());
    EXPECT_EQ(app->services.prefs->getString("lastaddr", ""), bleAddr);
    const int before = b().statusReports;
    go(2500);
    EXPECT_GE(b().statusReports, before + 2);
    EXPECT_NE(app->widgets.get<Label>("speedtext").text().find("P/S"), std::string::npos);
    EXPECT_EQ(app->widgets.get<Image>("nowxinhaopic").source(), "xinhao5sprite");
    EXPECT_EQ(bleMachine->counters().requestsByCode[o::report], 0u) << "the app never polls on this link";
}

TEST_F(BleLink, SelectingTheConnectedMachineAgainDoesNothing) {
    bleOnline();
    const auto connects = central.counters().connects;
    // The status line is emptied first, because text left from the connection made by bleOnline()
    // could otherwise be mistaken for a new attempt.
    app->u.setzttext("", false, 0);
    b().selectclient(bleAddr);
    go(500);
    EXPECT_TRUE(b().connected);
    EXPECT_EQ(central.counters().connects, connects);
    EXPECT_FALSE(statusSays("Start connection"));
}

TEST_F(BleLink, AnMtuBelow184DisconnectsWithTheGrantedValueAnd184Proceeds) {
    struct Case {
        int granted;
        bool proceeds;
    };
    // The two values sit on either side of the limit: 183 must be refused and 184 accepted. The
    // grant is set before connecting, since it is settled while the connection is being made.
    for (const Case c : {Case{183, false}, Case{184, true}}) {
        SCOPED_TRACE(c.granted);
        bleMachine->mtuGranted = c.granted;
        // A pass that begins with a machine still selected has to leave it first and give the link
        // time to close; otherwise selecting the same address might count as already done.
        if (b().nowclient) {
            app->u.backfind();
            go(3000);
        }
        bleSearch();
        b().selectclient(bleAddr);
        go(1500);
        EXPECT_EQ(b().connected, c.proceeds);
        if (!c.proceeds) {
            ASSERT_TRUE(app->m.isopen);
            const std::string text = app->m.text.text();
            // The granted value is appended to the sentence without a space, so the text ends in
            // "instead183".
            EXPECT_EQ(text,
                      "The Bluetooth MTU version is not compatible and cannot be used. Please use hotspot mode "
                      "connection instead183");
            app->m.okbtn();
            // No time passes between pressing OK and this check, so the button itself must have
            // released the link.
            EXPECT_EQ(central.connectedAddr(), "");
        }
    }
}

TEST_F(BleLink, ALinkDropNotAskedForReconnectsAtOnce) {
    bleOnline();
    central.dropLink();
    // Long enough for the drop to be noticed, yet short enough to look before the reconnection has
    // finished.
    go(50);
    EXPECT_FALSE(b().connected);
    EXPECT_TRUE(statusSays("Disconnected,Reconnecting"));
    EXPECT_EQ(app->f.failcount, 1);
    ASSERT_TRUE(until([&] { return b().connected; }, 2000));
    // One connect from bleOnline() and one after the drop. A higher count would mean that the app
    // made more attempts than it needed.
    EXPECT_EQ(central.counters().connects, 2u);
}

TEST_F(BleLink, LeavingTheWorkScreenDisconnectsAndScansAgainWithoutReconnecting) {
    bleOnline();
    app->u.backfind();
    go(200);
    EXPECT_FALSE(b().connected);
    EXPECT_EQ(central.connectedAddr(), "");
    EXPECT_TRUE(statusSays("Disconnected"));
    // "Disconnected,Reconnecting" also contains "Disconnected", so the check above can't tell a
    // wanted disconnect from a drop; this one does.
    EXPECT_FALSE(statusSays("Reconnecting"));
    EXPECT_FALSE(app->u.dk.visible());
    // Longer than the 2 s within which a dropped link must be back, so a reconnection started by
    // mistake would show up as a second connect.
    go(3000);
    EXPECT_EQ(central.counters().connects, 1u);
    EXPECT_TRUE(b().scaning);
}

TEST_F(BleLink, AConnectionThatNeverCompletesTimesOutAfterSevenSeconds) {
    bleSearch();
    central.refuseConnect = true;
    // With the fake holding the attempt open for a minute, the app's own limit has to end it. The
    // box must still be closed at 5.9 s and open at 7.1 s (5900 + 1200).
    central.connectTimeoutMs = 60000;  // the platform never gives up on its own
    b().selectclient(bleAddr);
    go(5900);
    EXPECT_FALSE(app->m.isopen);
    go(1200);
    ASSERT_TRUE(app->m.isopen);
    EXPECT_NE(app->m.text.text().find("The connection timed out"), std::string::npos);
    go(300);
    EXPECT_EQ(b().state, ble::States::Scan) << "back to scanning";
}

TEST_F(BleLink, FailedConnectionAttemptsAreRetriedAndTimeOutAsMaybeShutDown) {
    bleSearch();
    central.refuseConnect = true;  // each attempt ends after 2 s
    b().selectclient(bleAddr);
    // This is past the seven-second limit of the previous test, yet no box may open: attempts that
    // end by themselves are retried and merely write to the status line.
    go(7500);
    EXPECT_FALSE(app->m.isopen);
    EXPECT_TRUE(statusSays("Connection failed, maybe the machine has been shut down"));
    // Nothing is selected again after this. The connection below must come from the app's own
    // retry.
    central.refuseConnect = false;
    ASSERT_TRUE(until([&] { return b().connected; }, 3000)) << "the attempt is still pending";
}

TEST_F(BleLink, AFailedInitialisationSaysBluetoothIsOff) {
    central.failInit = true;
    b().intfind(true);
    go(200);
    EXPECT_EQ(app->u.findtext.text(), "Bluetooth initialization failed");
    EXPECT_TRUE(statusSays("Bluetooth and location are not turned on"));
    EXPECT_FALSE(b().btisint);
}

TEST_F(BleLink, TheWifiSearchTakesOverAndDropsTheBluetoothList) {
    bleOnline();
    // The checks before go(100) run without time passing, so the list, both nowclient pointers and
    // connected must be cleared within this call. A pointer left behind would refer to an entry
    // that is gone. The central gets up to 100 ms to drop the link itself.
    app->u.intfindbtn();
    EXPECT_TRUE(app->u.nowisudp);
    EXPECT_TRUE(b().listclient.empty());
    EXPECT_TRUE(app->u.clientbtnparent.entries().empty()) << "its entries leave the list";
    EXPECT_EQ(b().nowclient, nullptr);
    EXPECT_FALSE(b().connected);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_TRUE(app->u.findallip.visible());
    go(100);
    EXPECT_EQ(central.connectedAddr(), "") << "the machine is let go, not left connected";
    ASSERT_TRUE(until([&] { return listed() != nullptr; }, 3000)) << "the WiFi machine is found again";
    bleOnline();
    EXPECT_EQ(central.counters().connects, 2u) << "and can be connected to again";
}

TEST_F(BleLink, TheDefaultNetworkChoiceStartsItsSearchAndIsRememberedAtStartUp) {
    // setValue() runs the change handler, unlike setValueWithoutNotify(); that handler stores the
    // choice and starts the search. Value 2 stands for Bluetooth.
    app->u.mrnet.setValue(2);
    EXPECT_EQ(prefs.getInt("mrnet", 0), 2);
    EXPECT_FALSE(app->u.nowisudp);
    EXPECT_TRUE(statusSays("Change the default network to bluetooth"));
    // A new run starts on this link.
    app.reset();
    // The preferences and the simulated machine outlive the app. This second app reads the stored
    // 2 and must list the machine although the test starts no search.
    startApp();
    EXPECT_FALSE(app->u.nowisudp);
    ASSERT_TRUE(until([&] { return bleListed() != nullptr; }, 3000));
}

TEST_F(BleLink, WithTheLastUsedChoiceTheLinkUsedLastStartsNextTime) {
    bleSearch();
    // lastmrnet is 1 for Bluetooth and 0 for WiFi. Both reads pass the opposite value as the
    // default, so a key that was never written fails the check.
    EXPECT_EQ(prefs.getInt("lastmrnet", 0), 1) << "the search records the link while the choice is 0";
    app.reset();
    startApp();
    EXPECT_FALSE(app->u.nowisudp);
    app->u.intfindbtn();
    EXPECT_EQ(prefs.getInt("lastmrnet", 1), 0);
}

TEST_F(BleLink, AutoConnectWaitsForTheLastMachineAndTakesTheFirstWithoutOne) {
    // Choice 0 connects to the machine used last. The address set below belongs to no simulated
    // machine, and it goes into both the preferences and the running app's own copy.
    app->u.autoconnect.setValueWithoutNotify(0);
    prefs.setString("lastaddr", "00:11:22:33:44:55");
    app->u.lastaddr = "00:11:22:33:44:55";
    bleSearch();
    go(1000);
    EXPECT_EQ(b().nowclient, nullptr) << "another machine was used last";
    // Without a remembered address, choice 0 falls back to the first machine heard. Setting
    // autoadd lets that happen in the running search, with no new one started.
    app->u.lastaddr.clear();
    b().autoadd = true;
    ASSERT_TRUE(until([&] { return b().connected; }, 3000));
}

TEST_F(BleLink, SelectingAnOlderMachineOffersTheUpdateAndANewerOneTheDownload) {
    bleSearch();
    // A reference into the live list: the test edits the version in place and selects at once.
    // Letting time run in between would allow an advertisement to write the real version back.
    btclient& c = *bleListed();
    const std::uint16_t want = m::version(c.model);
    c.version = std::uint16_t(want - 1);
    b().selectclient(bleAddr);
    ASSERT_TRUE(app->m.isopen);
    EXPECT_EQ(app->m.text.text(),
              "Machine firmware needs to be updated\nBluetooth is slow and will be updated for a long time,it is "
              "recommended to use wifi to update");
    app->m.nobtn();
    EXPECT_FALSE(b().connected);
    c.version = std::uint16_t(want + 1);
    b().selectclient(bleAddr);
    ASSERT_TRUE(app->m.isopen);
    EXPECT_NE(app->m.text.text().find("current:" + std::to_string(want) + " required:" + std::to_string(want + 1)),
              std::string::npos);
}

}  // namespace

namespace {

// A hook left unset would otherwise show up only when some action calls it. The test looks at
// whether each one is filled and calls none of them.
TEST(BleWiring, TheComposedAppSetsEveryHookOfTheBluetoothLink) {
    AppHarness h;
    App& app = h.start();
    EXPECT_TRUE(app.u.hooks.stopBleSearch);
    EXPECT_TRUE(app.u.hooks.bleConnected);
    EXPECT_TRUE(app.u.hooks.bleCheckAccessCode);
    EXPECT_TRUE(app.f.blejob.connected);
    EXPECT_TRUE(app.f.blejob.clearreply);
    EXPECT_TRUE(app.f.blejob.send);
    EXPECT_TRUE(app.u.mrnet.onChange);
}

// The plain harness is given no central here, and the search must end with the same text as a
// central whose initialisation fails.
TEST(BleWiring, WithoutARadioTheSearchSaysInitialisationFailed) {
    AppHarness h;
    App& app = h.start();
    app.b.intfind(true);
    app.advance(300);
    EXPECT_EQ(app.u.findtext.text(), "Bluetooth initialization failed");
    EXPECT_FALSE(app.b.btisint);
}

// There is no SetUp() here, because the access code has to be in the simulator's options before
// the app starts. Each test calls start() first; the fixture's helpers have nothing to work on
// before that.
class BleAccessCode : public BleTest {
protected:
    void start(std::uint16_t code) {
        sim::SimOptions o;
        o.accessCode = code;
        startBoth(o);
    }
};

TEST_F(BleAccessCode, OnlyTheRightCodeConnects) {
    start(4321);
    bleSearch();
    b().selectclient(bleAddr);
    ASSERT_TRUE(app->u.pswbox.visible());
    auto& input = app->widgets.get<Input>("pswinput");
    input.setValue("1111");
    EXPECT_FALSE(b().connected);
    // A wrong code closes the box after its shake, hence the wait, and also clears the selection,
    // so the machine must be selected again. The right code closes the box at once, with no time
    // passing.
    go(500);
    EXPECT_FALSE(app->u.pswbox.visible()) << "a wrong code shakes the box and closes it";
    EXPECT_EQ(b().nowclient, nullptr);
    b().selectclient(bleAddr);
    ASSERT_TRUE(app->u.pswbox.visible());
    input.setValue("4321");
    EXPECT_FALSE(app->u.pswbox.visible());
    ASSERT_TRUE(until([&] { return b().connected; }, 3000));
}

}  // namespace

namespace {

TEST_F(BleAccessCode, AFiveDigitCodeIsCheckedAtItsFifthDigit) {
    start(43210);
    bleSearch();
    b().selectclient(bleAddr);
    auto& input = app->widgets.get<Input>("pswinput");
    // 4321 is the beginning of 43210. If the check ran at a fixed four digits, this would count as
    // a wrong code and the box would close before the last digit could be typed.
    input.setValue("4321");
    EXPECT_TRUE(app->u.pswbox.visible()) << "four digits are not yet the code";
    input.setValue("43210");
    EXPECT_FALSE(app->u.pswbox.visible());
    ASSERT_TRUE(until([&] { return b().connected; }, 3000));
}

}  // namespace

namespace {

// Advertises what the test sets, beside the simulated engraver.
class Stranger final : public FakeBlePeripheral {
public:
    // Sent as it stands, so a test fills it before starting the search.
    std::vector<std::uint8_t> adv;
    std::string address() const override { return "AA:BB:CC:DD:EE:01"; }
    std::string name() const override { return "Other"; }
    int rssi() const override { return -90; }
    std::vector<std::uint8_t> advertisement() const override { return adv; }
    std::vector<std::pair<std::string, std::string>> characteristics() const override { return {}; }
    void onConnected(FakeBleCentral&, std::int64_t) override {}
    void onDisconnected(std::int64_t) override {}
    void onWrite(const std::uint8_t*, std::size_t, std::int64_t) override {}
};

// Adds a second peripheral whose advertisement bytes the test chooses, and silences the real
// machine so that it can neither be connected automatically nor keep the search alive.
class BleStranger : public BleTest {
protected:
    Stranger stranger;
    void SetUp() override {
        startBoth();
        central.addPeripheral(stranger);
        app->u.autoconnect.setValueWithoutNotify(1);  // the first supported machine heard
        bleMachine->advertising = false;
    }
    btclient* strangerEntry() { return b().findClient(stranger.address()); }
};

TEST_F(BleStranger, DataWithoutTheMachinesMarkNeitherListsNorKeepsTheSearchAlive) {
    // The second byte is 0xA6 where the other tests here send 0xA5. That alone must keep the data
    // out, although the stranger is on the air the whole time.
    stranger.adv = {0x34, 0xA6, 1, 3, 1, 0x10, 1, 0, 0, 80, 0xC2, 1, 0, 0};
    b().intfind(false);
    go(9000 + 1500);
    EXPECT_EQ(strangerEntry(), nullptr);
    EXPECT_TRUE(statusSays("Refresh Bluetooth")) << "the refresh countdown ran out";
}

TEST_F(BleStranger, AnUnknownModelIsListedAsNotSupportedAndNeverConnected) {
    // The third byte is the model, and 0xEE is not a known one. The low half of 0x12 would decode
    // to state 2, so zt staying 0 shows that decoding stopped at the model.
    stranger.adv = {0x34, 0xA5, 0xEE, 3, 1, 0x12, 1, 0, 0, 80, 0xC2, 1, 0, 0};
    b().intfind(false);
    ASSERT_TRUE(until([&] { return strangerEntry() != nullptr; }, 2000));
    // Time for the automatic connection, which is set to take the first supported machine, to pick
    // this entry if it wrongly could.
    go(500);
    EXPECT_EQ(strangerEntry()->model, 0);
    EXPECT_EQ(strangerEntry()->zt, 0) << "its state is not decoded";
    EXPECT_EQ(app->widgets.get<Label>(strangerEntry()->widgetPrefix + "name").text(),
              "Not supported, please upgrade the software");
    EXPECT_EQ(app->widgets.get<Image>(strangerEntry()->widgetPrefix + "model").source(), "modeunknowblksprite");
    EXPECT_EQ(b().nowclient, nullptr);
    b().selectclient(stranger.address());
    ASSERT_TRUE(app->m.isopen);
    // rfind() with position 0 returns 0 only if the text begins with this string, so the address
    // after it is left open.
    EXPECT_EQ(app->m.text.text().rfind("The software version is too old, please upgrade the software\nDownload URL:", 0),
              0u);
}

// Several fields share bytes. 0xA5 holds 5 in its top three bits, which go above 0x03 to give
// version 0x503, and colour 5 in its low bits; 0x21 is board 2 and state 1. The temperature and
// the code are sent low byte first: 0x34, 0x12 becomes 0x1234.
TEST_F(BleStranger, AnAdvertisementDecodesEveryField) {
    // Version 0x503, colour 5, board 2, state 1, power 2, battery 4.12 V,
    // input 12.34 V, 60 % with the low flag, 25 °C, an access code.
    stranger.adv = {0x34, 0xA5, 1, 0x03, std::uint8_t(0xA0 | 5), 0x21, std::uint8_t(2 | (1 << 2) | (4 << 5)),
                    0xD2, 0x9C, std::uint8_t(0x80 | 60), 0xC2, 0x01, 0x34, 0x12};
    // Replaces the set-up's choice 1, under which this supported model would be connected
    // automatically while the test reads its entry.
    app->u.autoconnect.setValueWithoutNotify(2);
    b().intfind(false);
    ASSERT_TRUE(until([&] { return strangerEntry() != nullptr; }, 2000));
    const btclient& c = *strangerEntry();
    EXPECT_EQ(c.version, 0x503);
    EXPECT_EQ(c.color, 5);
    EXPECT_EQ(c.pcbversion, 2);
    EXPECT_EQ(c.zt, 1);
    EXPECT_EQ(c.power, 2);
    // Hundredths of a volt. The low byte is 0x9C and the 1 shifted left by 2 in the shared byte is
    // the part above it: 256 + 156 = 412.
    EXPECT_EQ(c.batv, 412);
    // Built like the battery voltage, with the top three bits of the shared byte: 4 * 256 + 0xD2
    // (210) = 1234.
    EXPECT_EQ(c.dianya, 1234);
    // The low flag stays in the top bit, so code that wants the percentage has to mask it off
    // first.
    EXPECT_EQ(c.dianliang, 0x80 | 60);
    EXPECT_EQ(c.wendu, 450);
    EXPECT_EQ(c.safecodejm, 0x1234);
    EXPECT_EQ(c.xinhao, 90);
    EXPECT_EQ(app->widgets.get<Image>(c.widgetPrefix + "signal").source(), "xinhao1sprite");
    EXPECT_EQ(app->widgets.get<Label>(c.widgetPrefix + "battery").text(), "4.12v");
    EXPECT_EQ(app->widgets.get<Image>(c.widgetPrefix + "power").source(), "usbcdrsprite");
}

}  // namespace
