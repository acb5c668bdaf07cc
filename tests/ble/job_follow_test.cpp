// Following a job as the command line does over Bluetooth LE at 20 % loss
// both ways: no run may say the job ended early while the machine engraves.
#include "ble_fixture.h"
#include "cli/job_follow.h"

using namespace orvex;
using namespace orvex::testing;
using cli::JobEnding;
using cli::JobFollower;

namespace {

class FollowBleAtTwentyPercentLoss : public BleTest, public ::testing::WithParamInterface<int> {};

TEST_P(FollowBleAtTwentyPercentLoss, NeverSaysTheJobEndedEarlyWhileTheMachineEngraves) {
    startBoth();
    bleOnline();
    central.writeLossPct = 20;
    central.notifyLossPct = 20;
    // Each run a job of its own, so the loss falls elsewhere.
    addPicture(44 + GetParam() % 5, 30 + GetParam() % 4, std::uint32_t(GetParam()));
    JobFollower follow(*app);
    app->u.play(o::mode_zx);
    ASSERT_TRUE(until([&] { return follow.step(); }, 300000)) << "no end in time";
    const JobEnding how = follow.ending();
    EXPECT_NE(how, JobEnding::stopped) << follow.text();
    EXPECT_NE(how, JobEnding::failed) << follow.text();
    if (how == JobEnding::completed) {
        ASSERT_NE(bleEngine().lastResult(), nullptr);
        EXPECT_EQ(bleEngine().lastResult()->outcome, sim::JobOutcome::Completed);
    } else {
        EXPECT_EQ(how, JobEnding::linklost) << follow.text();
    }
    EXPECT_GT(central.counters().writesLost + central.counters().notificationsLost, 0u);
}

INSTANTIATE_TEST_SUITE_P(Twenty, FollowBleAtTwentyPercentLoss, ::testing::Range(1, 21));

class FollowBle : public BleTest {};

TEST_F(FollowBle, ALinkThatDropsAndReconnectsOnItsOwnIsFollowedToTheEnd) {
    startBoth();
    bleOnline();
    addPicture(120, 90);
    bleMachine->dropLinkAfterChunks(5);
    JobFollower follow(*app);
    app->u.play(o::mode_lxauto);
    ASSERT_TRUE(until([&] { return follow.step(); }, 300000)) << "no end in time";
    EXPECT_EQ(bleMachine->bleCounters().drops, 1u);
    EXPECT_EQ(follow.ending(), JobEnding::completed) << follow.text();
    EXPECT_EQ(follow.text(), "Offline engraving has been completed");
}

}  // namespace
