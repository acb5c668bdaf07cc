// orvex-cli command as a user runs it, against an orvex-sim process on
// loopback: what the CLI prints and what the simulated machine did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;

// Sends short machine commands through the command line and compares what it prints with what the
// simulator logs. run() puts the command verb before the given words and waits for the program to
// end, so the calls of one test reach the same simulator one after another. SetUp() starts a new
// simulator for each test, so what a command leaves behind, such as a running fan, lasts within a
// test but not into the next.
class CliCommand : public orvex::testing::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // The base class may have skipped the test, and its return does not end this method.
        if (IsSkipped()) return;
        ASSERT_TRUE(sim.start({"--out", (dir / "out").string()}, dir / "sim.out")) << sim.log();
    }
    Ran run(std::vector<std::string> words) {
        words.insert(words.begin(), "command");
        return orvex::testing::runCli(dir, words, sim.port(), 60);
    }
    std::string simLog() { return sim.log(); }
};

TEST_F(CliCommand, FanAndBatteryPrintTheMachinesAnswer) {
    Ran r = run({"fan"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fan on\n");
    // The same word switches the fan back: this run prints off only because the one before left it
    // on, so the order matters.
    r = run({"fan"});
    EXPECT_EQ(r.out, "Fan off\n") << r.err;
    r = run({"battery"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Battery"), std::string::npos) << r.out;
    const std::string log = simLog();
    EXPECT_NE(log.find("fan on"), std::string::npos) << log;
    EXPECT_NE(log.find("fan off"), std::string::npos) << log;
    EXPECT_NE(log.find("battery toggle"), std::string::npos) << log;
}

TEST_F(CliCommand, LaserLevelsAndCalibrationReachTheMachine) {
    Ran r = run({"laser", "strong"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Strong light\n");
    r = run({"laser", "weak"});
    EXPECT_EQ(r.out, "Weak light\n") << r.err;
    r = run({"center"});
    EXPECT_EQ(r.out, "Calibration center point\n") << r.err;
    const std::string log = simLog();
    // The log names the levels by number: strong arrives as 3 and weak as 1.
    EXPECT_NE(log.find("laser pointer 3"), std::string::npos) << log;
    EXPECT_NE(log.find("laser pointer 1"), std::string::npos) << log;
    EXPECT_NE(log.find("calibrating the centre point"), std::string::npos) << log;
}

TEST_F(CliCommand, AnUnknownCommandIsRefusedBeforeAnythingIsSent) {
    // In turn a level that does not exist, an unknown command, a command without its level, and no
    // words at all.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"laser", "blinding"}, {"explode"}, {"laser"}, {}}) {
        const Ran r = run(words);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
    }
    // The simulator logs an application's address once it works for one, so the missing text shows
    // that the refusal was made in the command line alone.
    EXPECT_EQ(simLog().find("application at"), std::string::npos) << "the machine never heard of it";
}

}  // namespace

namespace {

// The unnamed namespace opened again is the same one within this source file, so the fixture above
// is still visible.
TEST_F(CliCommand, RestartIsSentAndTheMachineRestarts) {
    const Ran r = run({"restart"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The machine's own notice may come before the loop looks again.
    EXPECT_TRUE(r.out == "Reboot\n" || r.out == "The machine is restarting\n") << r.out;
}

}  // namespace
