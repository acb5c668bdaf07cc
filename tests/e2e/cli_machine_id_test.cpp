// orvex-cli naming its machine by id while two simulators answer with that
// id: it refuses to choose, names both addresses and connects to neither.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using orvex::testing::Ran;

class CliMachineId : public orvex::testing::CliTest {
protected:
    orvex::testing::SimProcess twin;

    void TearDown() override {
        twin.stop();
        CliTest::TearDown();
    }
    Ran run(std::vector<std::string> words) {
        std::vector<std::string> args{"/usr/bin/timeout", "-s", "KILL", "30", orvex::testing::cliProgram()};
        args.insert(args.end(), words.begin(), words.end());
        return orvex::testing::runToEnd(args, dir / "cli.out", dir / "cli.err");
    }
    std::string gcode() {
        const fs::path p = dir / "square.gcode";
        std::ofstream(p) << "G1 X0 Y0\nG1 X5 Y0\nG1 X5 Y5\nG1 X0 Y5\nG1 X0 Y0\n";
        return p.string();
    }
};

TEST_F(CliMachineId, TwoMachinesAnsweringWithTheSameIdAreRefusedByName) {
    // The model's byte over the serial: Q1, serial 0x4242.
    ASSERT_TRUE(sim.start({"--id", "16962"}, dir / "sim.out")) << sim.log();
    ASSERT_TRUE(twin.start({"--id", "16962", "--name", "forger"}, dir / "twin.out")) << twin.log();
    const std::string a = "127.0.0.1:" + std::to_string(sim.port());
    const std::string b = "127.0.0.1:" + std::to_string(twin.port());
    const std::string file = gcode();
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"engrave", file, "--machine", "0x01004242", "--probe", b, "--probe", a},
          std::vector<std::string>{"status", "--machine", "16794178", "--probe", a, "--probe", b, "--seconds", "3"}}) {
        const Ran r = run(words);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("two machines answer with the id"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(a), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(b), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--machine HOST[:PORT]"), std::string::npos) << r.err;
    }
    // The same on several machines at once: that machine is refused by name.
    const Ran many = run({"engrave", file, "--machine", "0x01004242", "--machine",
                          "127.0.0.1:" + std::to_string(orvex::testing::unusedLoopbackPort()), "--probe", a, "--probe",
                          b, "--seconds", "4"});
    EXPECT_NE(many.status, 0);
    EXPECT_NE((many.out + many.err).find("two machines answer with the id"), std::string::npos) << many.out << many.err;

    // Probed, answered, and never asked to connect.
    EXPECT_EQ(sim.log().find("application at"), std::string::npos) << sim.log();
    EXPECT_EQ(twin.log().find("application at"), std::string::npos) << twin.log();

    // Named by address, the same machine is reached (status prints until its time is up).
    const Ran byAddress = run({"status", "--machine", a, "--seconds", "2"});
    EXPECT_EQ(byAddress.status, 0) << byAddress.err;
}

TEST_F(CliMachineId, OneMachineWithTheIdIsConnectedByIt) {
    ASSERT_TRUE(sim.start({"--id", "16962"}, dir / "sim.out")) << sim.log();
    const Ran r = run(
        {"status", "--machine", "0x01004242", "--probe", "127.0.0.1:" + std::to_string(sim.port()), "--seconds", "3"});
    EXPECT_NE(r.out.find("connected"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(sim.awaitLog("application at", 5000).empty()) << sim.log();
}

}  // namespace
