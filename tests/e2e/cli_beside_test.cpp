// orvex-cli engrave with company on loopback: a second client (orvex-cli
// status) and a forger copying the machine's id. The job must run to its
// end and the command line must report what the machine really did.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/png_jpeg_codec.h"
#include "platform/posix/posix_udp.h"
#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/options.h"
#include "support/cli_process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using orvex::testing::slurp;
using orvex::testing::waitExit;
constexpr std::uint32_t kLoopback = 0x7F000001;

class CliBeside : public orvex::testing::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        // A skip in the base SetUp() returns only from that method, so it has to be asked for here
        // before a simulator is started.
        if (IsSkipped()) return;
        ASSERT_TRUE(sim.start({"--out", (dir / "out").string()}, dir / "sim.out")) << sim.log();
    }
    void TearDown() override {
        // All are signalled before any is waited for, so they shut down side by side.
        for (pid_t p : others) ::kill(p, SIGTERM);
        for (pid_t p : others) waitExit(p);
        CliTest::TearDown();
    }
    std::vector<pid_t> others;

    // The name becomes the names of the output files, so two commands in one test need different
    // names.
    pid_t startCli(const std::string& name, const std::vector<std::string>& args) {
        const pid_t p = orvex::testing::spawn(orvex::testing::cliCommand(args, sim.port()), dir / (name + ".out"),
                                              dir / (name + ".err"));
        others.push_back(p);
        return p;
    }
    int finish(pid_t p) {
        // Taken out before the wait, so TearDown() does not signal a process id that has been
        // reaped and may belong to another process.
        std::erase(others, p);
        return waitExit(p);
    }
    // A picture that takes the machine some seconds online.
    std::string picture(int w, int h) {
        orvex::Picture pic(w, h, orvex::PixelLayout::RGBA32);
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x) {
                std::uint8_t* px = pic.pixel(x, y);
                // Stays between 0 and 199, so no pixel is white: (39, 4) gives 199, (40, 0) wraps
                // to 0 and (59, 39) gives 334 - 200 = 134.
                px[0] = px[1] = px[2] = std::uint8_t((x * 5 + y) % 200);
                px[3] = 255;
            }
        const auto png = orvex::PngJpegCodec().encodePng(pic);
        const fs::path p = dir / "picture.png";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return p.string();
    }
    bool running(pid_t p) {
        int st = 0;
        // waitpid() with WNOHANG returns 0 while the child runs. If the child has ended, this call
        // reaps it and uses up its exit status.
        return ::waitpid(p, &st, WNOHANG) == 0;
    }
    std::string jobJson() { return slurp(dir / "out" / "job-0001.json"); }
};

TEST_F(CliBeside, AStatusClientBesideAnOnlineJobLeavesItRunningToCompletion) {
    const pid_t engrave = startCli("engrave", {"engrave", picture(60, 40), "--time", "3", "--mode", "online",
                                               "--seconds", "60"});
    ASSERT_FALSE(sim.awaitLog("working for the application at ", 20000).empty()) << sim.log();
    const pid_t status = startCli("status", {"status", "--seconds", "4"});
    // The status client is waited for first, while the job goes on.
    EXPECT_EQ(finish(status), 0) << slurp(dir / "status.err");
    const std::string seen = slurp(dir / "status.out");
    // Proves that the two overlapped; had the job ended before the client connected, the checks
    // below would show nothing about company.
    EXPECT_NE(seen.find("state=engraving-online"), std::string::npos) << "the status client ran beside the job:\n"
                                                                      << seen;
    EXPECT_EQ(finish(engrave), 0) << slurp(dir / "engrave.err");
    EXPECT_NE(slurp(dir / "engrave.out").find("Online engraving has been completed"), std::string::npos)
        << slurp(dir / "engrave.out");
    EXPECT_NE(jobJson().find("\"outcome\": \"completed\""), std::string::npos) << jobJson();
}

TEST_F(CliBeside, AForgerCopyingTheMachinesIdCannotEndPowerOffOrRedirectTheJob) {
    const pid_t engrave = startCli("engrave", {"engrave", picture(60, 40), "--time", "3", "--mode", "online",
                                               "--seconds", "60"});
    // awaitLog() gives back what follows the prefix in the log, here the address of the command's
    // socket, which is where the forged packets must go.
    const std::string owner = sim.awaitLog("working for the application at ", 20000);
    ASSERT_FALSE(owner.empty()) << sim.log();
    orvex::Endpoint app;
    ASSERT_TRUE(orvex::parseEndpoint(owner, 0, app)) << owner;
    ASSERT_TRUE(running(engrave));

    orvex::PosixUdpSocket forger;
    // Port 0 lets the system choose a free one, so the forger has the machine's id but not its
    // address.
    ASSERT_TRUE(forger.bind({kLoopback, 0}));
    // SetUp() passes the simulator no option but --out, so the id of default options is the one it
    // uses.
    const std::uint32_t id = orvex::sim::SimOptions().id();
    // Raised for each packet, so no forged packet repeats the number of another.
    std::uint32_t netcount = 70000;
    // Builds an 11-byte header and the payload: byte 0 is the code with the top bit set, bytes 1
    // to 4 the id, 5 to 8 the counter, 9 and 10 the length of the whole packet. A 3-byte payload
    // gives a length of 14.
    auto forge = [&](std::uint8_t code, const Bytes& payload) {
        Bytes d(11 + payload.size());
        d[0] = std::uint8_t(0x80 | code);
        orvex::wr32(d.data() + 1, id);
        orvex::wr32(d.data() + 5, netcount++);
        orvex::wr16(d.data() + 9, std::uint32_t(d.size()));
        std::copy(payload.begin(), payload.end(), d.begin() + 11);
        EXPECT_TRUE(forger.sendTo(app, d.data(), d.size()));
    };
    forge(orvex::o::report_zt, {0, orvex::o::mode_zx, 0x10, 0x27, 0, 0, 0});  // "completed"
    forge(orvex::o::fac, {1, 's', 2});                                         // "turned off"
    Bytes description(14, 0);
    // Five of these and the two packets above make the seven answers counted below.
    for (int i = 0; i < 5; ++i) forge(orvex::o::findreply, description);
    // Each is answered as a machine expects.
    int answers = 0;
    std::uint8_t buf[64];
    orvex::Endpoint from;
    // Gives up after 200 waits of 100 ms, about 20 seconds of silence, so a lost answer fails the
    // test and does not hang it.
    for (int tries = 0; answers < 7 && tries < 200; ++tries) {
        pollfd p{forger.nativeHandle(), POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        // One wake-up may stand for several datagrams, so the socket is read until it has no more.
        while (forger.receive(buf, sizeof buf, from) >= 0) {
            EXPECT_EQ(from, app);
            ++answers;
        }
    }
    EXPECT_EQ(answers, 7);
    // Has to come before finish(), which would wait for the end and hide a command that stopped
    // too early.
    EXPECT_TRUE(running(engrave)) << "the forged completion ended the command:\n" << slurp(dir / "engrave.out");

    EXPECT_EQ(finish(engrave), 0) << slurp(dir / "engrave.err");
    const std::string out = slurp(dir / "engrave.out");
    EXPECT_NE(out.find("Online engraving has been completed"), std::string::npos) << out;
    EXPECT_EQ(out.find("The machine is turned off"), std::string::npos) << out;
    EXPECT_NE(jobJson().find("\"outcome\": \"completed\""), std::string::npos) << jobJson();
}

}  // namespace
