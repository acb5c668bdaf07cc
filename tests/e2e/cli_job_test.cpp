// orvex-cli's job verbs as a user runs them, against an orvex-sim process on
// loopback that writes what it engraved: the exit status, the last line and
// the simulator's result.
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

#include "platform/posix/png_jpeg_codec.h"
#include "platform/posix/posix_udp.h"
#include "sim/result_union.h"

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

pid_t spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    const pid_t p = ::fork();
    if (p != 0) return p;
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(o, 1);
    ::dup2(e, 2);
    ::dup2(in, 0);
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

class CliJobs : public ::testing::Test {
protected:
    fs::path dir;
    pid_t sim = -1;
    std::uint16_t port = 0;
    const std::string cli = kBin + "/cli/orvex-cli";
    const std::string simBin = kBin + "/sim/orvex-sim";

    void SetUp() override {
        if (!fs::exists(cli) || !fs::exists(simBin)) GTEST_SKIP() << "build orvex-cli and orvex-sim first";
        dir = fs::temp_directory_path() / ("orvex-cli-jobs-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // A free port on loopback for the simulator.
        orvex::PosixUdpSocket probe;
        ASSERT_TRUE(probe.bind({0x7F000001, 0}));
        port = probe.localEndpoint().port;
        probe.close();
    }
    void TearDown() override {
        if (sim > 0) {
            ::kill(sim, SIGTERM);
            int st = 0;
            ::waitpid(sim, &st, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }
    void stopSim() {
        if (sim <= 0) return;
        ::kill(sim, SIGTERM);
        int st = 0;
        ::waitpid(sim, &st, 0);
        sim = -1;
    }
    void startSim(std::vector<std::string> extra = {}, const std::string& out = "out") {
        std::vector<std::string> args{simBin, "--bind", "127.0.0.1", "--port", std::to_string(port), "--out",
                                      (dir / out).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        sim = spawn(args, dir / "sim.out", dir / "sim.err");
        ASSERT_GT(sim, 0);
    }
    Ran runCli(std::vector<std::string> args, int seconds = 60) {
        args.insert(args.begin(), cli);
        for (std::string a : {std::string("--machine"), "127.0.0.1:" + std::to_string(port), std::string("--seconds"),
                              std::to_string(seconds)})
            args.push_back(a);
        const pid_t p = spawn(args, dir / "cli.out", dir / "cli.err");
        Ran r;
        int st = 0;
        if (p > 0 && ::waitpid(p, &st, 0) == p && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        r.out = slurp(dir / "cli.out");
        r.err = slurp(dir / "cli.err");
        return r;
    }
    std::string picture() {
        orvex::Picture pic(40, 24, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                px[0] = px[1] = px[2] = std::uint8_t(x * 6);
                px[3] = 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / "picture.png";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
};

TEST_F(CliJobs, EngravingAPictureOfflineEndsWithTheCompletionAndTheSimulatorsResult) {
    startSim();
    const Ran r = runCli({"engrave", picture(), "--time", "3", "--mode", "offline"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Offline engraving has been completed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("100.00%"), std::string::npos) << "plain progress lines when not on a terminal";
    const std::string json = slurp(dir / "out" / "job-0001.json");
    EXPECT_NE(json.find("\"outcome\": \"completed\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"pointtime\": 192"), std::string::npos) << "3 ms per point reached the machine";
    EXPECT_TRUE(fs::exists(dir / "out" / "job-0001.png"));
}

TEST_F(CliJobs, ARejectedFirmwareImageExitsWithTheMachinesVerdict) {
    startSim({"--ota-fail"});
    std::vector<std::uint8_t> fw(120000, 0x5A);
    fw[0] = 0xE9;
    const fs::path p = dir / "fw.bin";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(fw.data()), std::streamsize(fw.size()));
    const Ran r = runCli({"firmware", p.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("File calibration error, upgrade failed"), std::string::npos) << r.err;
}

TEST_F(CliJobs, AFileThatIsNoFirmwareImageIsRefusedBeforeAnythingIsSent) {
    startSim();
    const Ran r = runCli({"firmware", picture()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Failed to load the upgrade file, unable to upgrade"), std::string::npos) << r.err;
}

TEST_F(CliJobs, AJobCutByTheMachineTurningOffIsContinuedAfterTheSimulatorIsRestarted) {
    const std::string file = picture();
    const std::string prefs = (dir / "prefs").string();
    startSim({"--stop-after", "700"}, "run1");
    const Ran first = runCli({"engrave", file, "--time", "3", "--mode", "online", "--absolute", "--prefs", prefs});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.err.find("The machine is turned off"), std::string::npos) << first.err;
    // The process is killed and started again: it remembers nothing of the job.
    stopSim();
    startSim({}, "run2");
    const Ran status = runCli({"status", "--prefs", prefs}, 4);  // time to connect on a loaded machine
    EXPECT_NE(status.out.find("interrupted job\tentries "), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("of 961 certainly engraved"), std::string::npos) << status.out;

    const Ran again = runCli({"engrave", file, "--time", "3", "--mode", "offline", "--absolute", "--continue",
                              "--prefs", prefs});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("continuing from entry "), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("Offline engraving has been completed"), std::string::npos) << again.out;
    const Ran nothing = runCli({"engrave", file, "--time", "3", "--absolute", "--continue", "--prefs", prefs});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("no interrupted job"), std::string::npos) << nothing.err;

    // The whole job on a fresh machine, for comparison.
    stopSim();
    startSim({}, "whole");
    EXPECT_EQ(runCli({"engrave", file, "--time", "3", "--mode", "online", "--absolute", "--prefs", prefs}).status, 0);

    const Ran combined = [&] {
        const pid_t p = spawn({kBin + "/sim/orvex-sim-union", (dir / "union.png").string(),
                               (dir / "run1" / "job-0001.json").string(), (dir / "run2" / "job-0001.json").string()},
                              dir / "union.out", dir / "union.err");
        Ran r;
        int st = 0;
        if (p > 0 && ::waitpid(p, &st, 0) == p && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        r.out = slurp(dir / "union.out");
        r.err = slurp(dir / "union.err");
        return r;
    }();
    ASSERT_EQ(combined.status, 0) << combined.err;
    std::string error;
    const auto together = orvex::sim::readResultPicture((dir / "whole" / "job-0001.json").string(), error);
    ASSERT_TRUE(together) << error;
    const std::string u = slurp(dir / "union.png");
    orvex::DecodeResult d = orvex::PngJpegCodec().decode(std::vector<std::uint8_t>(u.begin(), u.end()));
    ASSERT_TRUE(d.picture);
    const std::string origin = "origin " + std::to_string(together->placement.minx) + " " +
                               std::to_string(together->placement.miny) + " scale 1";
    EXPECT_NE(combined.out.find(origin), std::string::npos) << combined.out;
    ASSERT_EQ(d.picture->width(), together->picture->width());
    ASSERT_EQ(d.picture->height(), together->picture->height());
    int wrong = 0;
    for (int y = 0; y < d.picture->height(); ++y)
        for (int x = 0; x < d.picture->width(); ++x) wrong += d.picture->pixel(x, y)[0] != *together->picture->pixel(x, y);
    EXPECT_EQ(wrong, 0) << "the two runs together differ from the whole job";
}

}  // namespace
