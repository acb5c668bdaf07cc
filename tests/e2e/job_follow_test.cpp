// Following a job as the command line does, on the application beside the
// simulated engraver: a lossy link never reads as a job that ended early, a
// stop reads as one, and a link given up says the job's state is unknown.
#include "cli/job_follow.h"
#include "engrave_fixture.h"

using namespace orvex;
using namespace orvex::testing;
using cli::JobEnding;
using cli::JobFollower;

namespace {

class FollowWifi : public EngraveTest {
protected:
    // Follows the job `mode` starts until the follower says it ended.
    JobEnding playAndFollow(JobFollower& follow, std::uint8_t mode, int ms = 180000) {
        app->u.play(mode);
        EXPECT_TRUE(until([&] { return follow.step(); }, ms)) << "no end in time";
        return follow.ending();
    }
};

class FollowWifiAtTwentyPercentLoss : public FollowWifi, public ::testing::WithParamInterface<int> {};

TEST_P(FollowWifiAtTwentyPercentLoss, NeverSaysTheJobEndedEarlyWhileTheMachineEngraves) {
    sim::SimOptions o;
    o.seed = std::uint64_t(GetParam());
    startMachine(o);
    startApp();
    online();
    // Lossy from the job on: the search's own bounds are not under test here.
    machine->failures().setLoss(20);
    addPicture(64, 40, std::uint32_t(GetParam()));
    JobFollower follow(*app);
    const JobEnding how = playAndFollow(follow, o::mode_zx);
    EXPECT_NE(how, JobEnding::stopped) << follow.text();
    EXPECT_NE(how, JobEnding::failed) << follow.text();
    if (how == JobEnding::completed) {
        ASSERT_NE(engine().lastResult(), nullptr);
        EXPECT_EQ(engine().lastResult()->outcome, sim::JobOutcome::Completed);
        EXPECT_EQ(follow.exitCode(), 0);
    } else {
        // Only the reliable send's own give-up may end it otherwise.
        EXPECT_EQ(how, JobEnding::linklost) << follow.text();
        EXPECT_EQ(follow.exitCode(), 1);
    }
    EXPECT_GT(machine->counters().droppedByLossIn + machine->counters().droppedByLossOut, 0u)
        << follow.text();
}

INSTANTIATE_TEST_SUITE_P(Twenty, FollowWifiAtTwentyPercentLoss, ::testing::Range(1, 21));

TEST_F(FollowWifi, AJobStoppedOnTheMachineEndsAsStoppedOnlyAfterIdleReports) {
    startMachine();
    startApp();
    online();
    addPicture(120, 90);
    JobFollower follow(*app);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return follow.step() || engine().jobRunning(); }, 20000));
    ASSERT_TRUE(until([&] { return follow.step() || follow.started(); }, 20000));
    app->u.stop();
    const int reports = app->u.statusReports;
    ASSERT_TRUE(until([&] { return follow.step(); }, 20000));
    EXPECT_EQ(follow.ending(), JobEnding::stopped) << follow.text();
    EXPECT_EQ(follow.text(), "the job ended before it was complete (stopped on the machine or by another application)");
    EXPECT_GE(app->u.statusReports - reports, 3) << "one idle answer alone ends nothing";
    EXPECT_EQ(follow.exitCode(), 1);
}

TEST_F(FollowWifi, ALinkGivenUpDuringTheJobSaysTheJobsStateIsUnknown) {
    startMachine();
    startApp();
    online();
    addPicture(120, 90);
    JobFollower follow(*app);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return follow.step() || follow.started(); }, 20000));
    machine->close();  // silent from now on
    ASSERT_TRUE(until([&] { return follow.step(); }, 60000));
    EXPECT_EQ(follow.ending(), JobEnding::linklost) << follow.text();
    EXPECT_NE(follow.text().find("the job's state on the machine is unknown"), std::string::npos) << follow.text();
    EXPECT_EQ(follow.text().find("ended"), std::string::npos) << follow.text();
    EXPECT_EQ(follow.exitCode(), 1);
}

TEST_F(FollowWifi, ARefusalOnceTheMachineAnsweredEndsAsRefused) {
    startMachine();
    startApp();
    online();
    addPicture(8192, 8);
    JobFollower follow(*app);
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return follow.step(); }, 5000));
    EXPECT_EQ(follow.ending(), JobEnding::refused);
    EXPECT_EQ(follow.exitCode(), 2);
    EXPECT_EQ(engine().jobsSeen(), 0);
}

}  // namespace
