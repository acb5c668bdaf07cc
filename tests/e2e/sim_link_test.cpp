// The application and the simulated engraver over real loopback sockets.
#include "support/sim_fixture.h"
#include "wifi/status_format.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class SimLink : public SimFixture {};

TEST_F(SimLink, DiscoversTheSimulatorThroughTheProbeAddress) {
    sim::SimOptions o;
    o.name = "Bench Q1";
    o.color = 6;
    // Ends up in the low part of the id, below the model in the top byte: 0x123 on model 1 gives
    // 0x01000123.
    o.serial = 0x000123;
    startMachine(o);
    startApp();
    ASSERT_TRUE(runUntil([&] { return listed() != nullptr; }, 1000));
    const client& c = *listed();
    EXPECT_EQ(c.id, 0x01000123u);
    EXPECT_EQ(c.ip, machine->localEndpoint());
    // The widgets of a list entry are named by its prefix plus a suffix, such as "name", "model"
    // or "bg".
    const std::string p = c.widgetPrefix;
    EXPECT_EQ(text(p + "name"), "Bench Q1");
    EXPECT_EQ(app->widgets.get<Image>(p + "model").source(), "q1c_6");
    EXPECT_EQ(app->u.findtext.text(), "");
    EXPECT_GE(machine->counters().probesSeen, 1u);
}

TEST_F(SimLink, ConnectsAndShowsTheMachinesLiveStatus) {
    sim::SimOptions o;
    o.battery = 64;
    o.power = 0;  // on battery: the label shows the charge
    o.signal = 70;
    o.netstate = 8;
    startMachine(o);
    startApp();
    connect();
    EXPECT_TRUE(app->u.dk.visible());
    EXPECT_EQ(text("versiontext"), "Q1 S3 H1");
    EXPECT_EQ(app->f.nowmodel, 1) << "the model's job parameters are loaded";
    const int before = app->u.statusReports;
    run(3400);  // two polls
    EXPECT_GE(app->u.statusReports, before + 2);
    // The expected texts come from the machine's own sample through the application's formatters.
    // The literal 64% beside them catches an error in the formatter itself, which would otherwise
    // appear on both sides.
    const sim::TelemetrySample t = machine->telemetry().sample();
    EXPECT_EQ(text("nowdianlianglabel"), batteryText(t.dianliang, t.power, t.batv).text);
    EXPECT_EQ(text("nowdianlianglabel"), "64%");
    EXPECT_EQ(text("nowwendulabel"), temperatureText(t.wendu).text);
    // A signal of 70 means three bars, as in the discovery test's 3/5.
    EXPECT_EQ(app->widgets.get<Image>("nowxinhaopic").source(), "xinhao3sprite");
    EXPECT_EQ(app->widgets.get<Image>("nowdianyapic").source(), "usbdisconnectsprite");
    EXPECT_EQ(text("netstatetext"), "WIFI1-L");
    EXPECT_EQ(app->widgets.get<Image>("nowztpic").source(), "ztidesprite");
    EXPECT_GE(machine->counters().requestsByCode[o::report], 2u);
}

TEST_F(SimLink, ListEntryIsLostAfterTwoSilentCyclesAndComesBack) {
    startMachine();
    startApp();
    ASSERT_TRUE(runUntil([&] { return listed() != nullptr; }, 1000));
    const std::string bg = listed()->widgetPrefix + "bg";
    machine->setSilent(true);
    // Each run of 1600 covers one missed search cycle. The entry goes from 2 to 1 and then to 0,
    // and its tint changes only at 0, so a single lost answer does not show.
    run(1600);
    EXPECT_EQ(listed()->online, 1);
    EXPECT_EQ(app->widgets.get<Image>(bg).tint(), udp::colorzx);
    run(1600);
    EXPECT_EQ(listed()->online, 0);
    EXPECT_EQ(app->widgets.get<Image>(bg).tint(), udp::colorlx);
    machine->setSilent(false);
    ASSERT_TRUE(runUntil([&] { return listed()->online == 2; }, 2000));
    EXPECT_EQ(app->widgets.get<Image>(bg).tint(), udp::colorzx);
}

TEST_F(SimLink, DroppedConnectionIsReportedAndRestored) {
    startMachine();
    startApp();
    connect();
    machine->setSilent(true);
    ASSERT_TRUE(runUntil([&] { return !app->u.nowonline; }, 6000));
    EXPECT_EQ(app->u.zttext.text(), "Disconnected");
    EXPECT_EQ(app->u.listclient[0]->online, 0);
    machine->setSilent(false);
    // Nothing is selected again here: the application has to restore the link by itself.
    ASSERT_TRUE(runUntil([&] { return app->u.nowonline; }, 4000));
    // The new message is added below the old one, which is still on display.
    EXPECT_EQ(app->u.zttext.text(), "Disconnected\nConnected");
    // A restored link must also bring the status polls back, which the flag alone would not show.
    const int before = app->u.statusReports;
    run(1700);
    EXPECT_GT(app->u.statusReports, before);
}

TEST_F(SimLink, MachineWithAnAccessCodeConnectsOnlyWithTheRightOne) {
    sim::SimOptions o;
    o.accessCode = 2468;
    startMachine(o);
    startApp();
    ASSERT_TRUE(runUntil([&] { return listed() != nullptr; }, 1000));
    app->u.selectclient(machine->id());
    ASSERT_TRUE(app->u.pswbox.visible());
    auto& input = app->widgets.get<Input>("pswinput");
    input.setValue("1357");
    // The box closes some frames after a wrong code, without any network traffic being needed. The
    // machine then has to be selected again before another code can be entered.
    for (int f = 0; f < 40; ++f) app->frame({});
    EXPECT_FALSE(app->u.pswbox.visible());
    EXPECT_EQ(app->u.nowclient, nullptr);
    app->u.selectclient(machine->id());
    input.setValue("2468");
    // The right code closes the box at once, with no frame in between.
    EXPECT_FALSE(app->u.pswbox.visible());
    EXPECT_TRUE(runUntil([&] { return app->u.nowonline; }, 1000));
}

TEST_F(SimLink, ShutdownReportedByTheMachineTakesTheLinkOffline) {
    startMachine();
    startApp();
    connect();
    // One status report first makes sure that polling is under way when the machine shuts down.
    ASSERT_TRUE(runUntil([&] { return app->u.statusReports > 0; }, 2000));
    machine->shutDown(now);
    ASSERT_TRUE(runUntil([&] { return !app->u.nowonline; }, 1000));
    EXPECT_EQ(app->u.zttext.text(), "The machine is turned off");
    // 255 keeps an announced shutdown apart from a machine that merely fell silent, which ends at
    // 0.
    EXPECT_EQ(app->u.nowclient->online, 255);
    app->u.tsdisconnect();
    EXPECT_EQ(app->u.zttext.text(), "the machine has been shut down");
}

}  // namespace
