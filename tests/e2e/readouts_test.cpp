// The work screen's readouts against the simulator: a machine that stops
// answering leaves no last value looking live, and after a job the head
// shows what the machine does now.
#include "engrave_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

// Every test starts with the simulator up, the app running and the link online. The tests then
// wait on state in app->u before they read the widgets, so a readout is compared only once its
// cause has happened.
class Readout : public EngraveTest {
protected:
    void SetUp() override {
        startMachine();
        startApp();
        online();
    }
    bool stale() { return app->widgets.get<Panel>("readoutsstale").visible(); }
};

TEST_F(Readout, TheWorkScreenNamesTheMachineAndTheLink) {
    go(200);
    EXPECT_EQ(text("nowmachinetext"), "Orvex Q1") << "the simulator's announced name";
    EXPECT_EQ(text("nettext"), "WiFi");
}

TEST_F(Readout, AMachineThatFallsSilentLeavesDashesAndTheMarker) {
    // Counted before the wait, so only a report that arrives from here on ends it: with 3 counted,
    // the fourth does.
    const int before = app->u.statusReports;
    ASSERT_TRUE(until([&] { return app->u.statusReports > before; }, 3000));
    go(200);
    EXPECT_FALSE(stale());
    EXPECT_NE(text("nowdianlianglabel"), "—");
    EXPECT_NE(text("nowwendulabel"), "—");

    machine->setSilent(true);
    // Only the machine went quiet, so the app must drop nowonline by itself.
    ASSERT_TRUE(until([&] { return !app->u.nowonline; }, 8000));
    go(200);
    EXPECT_TRUE(stale());
    for (const char* name : {"nowdianlianglabel", "nowwendulabel", "speedtext", "inputvtext", "batvtext"})
        EXPECT_EQ(text(name), "—") << name;
    EXPECT_FALSE(app->widgets.get<Image>("nowxinhaopic").visible()) << "no signal bars from the past";
    EXPECT_EQ(text("nowheadtext"), "Not connected");

    machine->setSilent(false);
    app->u.selectclient(machine->id());
    ASSERT_TRUE(until([&] { return app->u.nowonline; }, 4000));
    // Being online again does not prove that new values came, so a further report is awaited
    // before the dashes must be gone.
    const int again = app->u.statusReports;
    ASSERT_TRUE(until([&] { return app->u.statusReports > again; }, 3000));
    go(200);
    EXPECT_FALSE(stale());
    EXPECT_NE(text("nowdianlianglabel"), "—");
    EXPECT_TRUE(app->widgets.get<Image>("nowxinhaopic").visible());
}

TEST_F(Readout, AfterAJobTheHeadShowsTheMachinesStateNotTheLastProgress) {
    addPicture(24, 16);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return app->u.nowclient->zt == zt::ztlxdking; }, 20000));
    go(300);
    // Compared with the other label, not a fixed figure, because progress moves on during the job.
    EXPECT_EQ(text("nowheadtext"), text("nowbfblabel")) << "the progress while the job runs";
    EXPECT_EQ(text("nowclockcaption"), "");
    ASSERT_TRUE(until([&] { return !engine().jobRunning() && app->u.nowclient->zt == zt::ztide; }, 60000));
    go(2000);  // a status report or two after the end
    EXPECT_EQ(text("nowheadtext"), "Idle");
    const std::string clock = text("nowclockcaption") + text("nowtimelabel");
    // rfind from position 0 is a prefix test: it gives 0 when the text starts with the words and
    // npos otherwise, even if they occur later.
    EXPECT_TRUE(clock.rfind("Last job", 0) == 0 || clock.rfind("ET ", 0) == 0)
        << "the clock says it is an estimate or the last job's time: " << clock;
}

}  // namespace
