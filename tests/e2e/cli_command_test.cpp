// orvex-cli command as a user runs it, against an orvex-sim process on
// loopback: what the CLI prints and what the simulated machine did.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_udp.h"

namespace {

namespace fs = std::filesystem;
const std::string kBin = ORVEX_BINARY_DIR;

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

pid_t spawn(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
    const pid_t p = ::fork();
    if (p != 0) return p;
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::dup2(in, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

class CliCommand : public ::testing::Test {
protected:
    fs::path dir;
    pid_t sim = -1;
    std::uint16_t port = 0;
    const std::string cli = kBin + "/cli/orvex-cli";
    const std::string simBin = kBin + "/sim/orvex-sim";

    void SetUp() override {
        if (!fs::exists(cli) || !fs::exists(simBin)) GTEST_SKIP() << "build orvex-cli and orvex-sim first";
        dir = fs::temp_directory_path() / ("orvex-cli-command-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        orvex::PosixUdpSocket probe;
        ASSERT_TRUE(probe.bind({0x7F000001, 0}));
        port = probe.localEndpoint().port;
        probe.close();
        sim = spawn({simBin, "--bind", "127.0.0.1", "--port", std::to_string(port), "--out", (dir / "out").string()},
                    dir / "sim.out", dir / "sim.err");
        ASSERT_GT(sim, 0);
    }
    void TearDown() override {
        if (sim > 0) {
            ::kill(sim, SIGTERM);
            int st = 0;
            ::waitpid(sim, &st, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    Ran run(std::vector<std::string> words) {
        std::vector<std::string> args{cli, "command"};
        args.insert(args.end(), words.begin(), words.end());
        for (const std::string& a : {std::string("--machine"), "127.0.0.1:" + std::to_string(port),
                                     std::string("--seconds"), std::string("60")})
            args.push_back(a);
        const pid_t p = spawn(args, dir / "cli.out", dir / "cli.err");
        Ran r;
        int st = 0;
        if (p > 0 && ::waitpid(p, &st, 0) == p && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        r.out = slurp(dir / "cli.out");
        r.err = slurp(dir / "cli.err");
        return r;
    }
    std::string simLog() { return slurp(dir / "sim.err"); }
};

TEST_F(CliCommand, FanAndBatteryPrintTheMachinesAnswer) {
    Ran r = run({"fan"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Fan on\n");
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
    EXPECT_NE(log.find("laser pointer 3"), std::string::npos) << log;
    EXPECT_NE(log.find("laser pointer 1"), std::string::npos) << log;
    EXPECT_NE(log.find("calibrating the centre point"), std::string::npos) << log;
}

TEST_F(CliCommand, AnUnknownCommandIsRefusedBeforeAnythingIsSent) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"laser", "blinding"}, {"explode"}, {"laser"}, {}}) {
        const Ran r = run(words);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
    }
    EXPECT_EQ(simLog().find("application at"), std::string::npos) << "the machine never heard of it";
}

}  // namespace

namespace {

TEST_F(CliCommand, RestartIsSentAndTheMachineRestarts) {
    const Ran r = run({"restart"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The machine's own notice may come before the loop looks again.
    EXPECT_TRUE(r.out == "Reboot\n" || r.out == "The machine is restarting\n") << r.out;
}

}  // namespace
