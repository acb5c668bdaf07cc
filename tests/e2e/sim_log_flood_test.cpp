// A peer that floods orvex-sim with machine-button requests over a real
// socket: the log keeps the first line of each kind and sums up the rest
// once a second, so it stays a few lines long and nothing is lost.
#include <poll.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_udp.h"
#include "protocol/bytes.h"
#include "protocol/o.h"
#include "support/cli_process.h"

using namespace orvex;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kLoopback = 0x7F000001;

class SimLogFlood : public orvex::testing::CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(sim.start({}, dir / "sim.out")) << sim.log();
        ASSERT_TRUE(peer.bind({kLoopback, 0}));
    }
    // Sends one mcontrol request and waits for its answer, so none is lost
    // to a full socket buffer.
    bool ask(const Bytes& payload) {
        Bytes d(11 + payload.size());
        d[0] = std::uint8_t(0x80 | o::mcontrol);
        wr32(d.data() + 1, 0x44332211);
        wr32(d.data() + 5, netcount++);
        wr16(d.data() + 9, std::uint32_t(d.size()));
        std::copy(payload.begin(), payload.end(), d.begin() + 11);
        if (!peer.sendTo({kLoopback, sim.port()}, d.data(), d.size())) return false;
        std::uint8_t buf[2048];
        Endpoint from;
        for (;;) {
            pollfd p{peer.nativeHandle(), POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            while (peer.receive(buf, sizeof buf, from) > 0)
                if (buf[0] == (0xC0 | o::mcontrol) && rd32(buf + 5) == netcount - 1) return true;
        }
    }

    PosixUdpSocket peer;
    std::uint32_t netcount = 1;
};

TEST_F(SimLogFlood, AFloodOfMachineButtonsWritesTheFirstLineOfEachKindAndOneSummaryASecond) {
    const std::vector<Bytes> buttons = {
        {o::mc_fan},                      // fan on, then fan off: two kinds
        {o::mc_battery},
        {o::mc_calibrate},
        {o::mc_laser, 4, 100, 0},         // strong
        {o::mc_laser, 255, 0, 10},        // weak
    };
    constexpr int rounds = 60;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        for (const Bytes& b : buttons) ASSERT_TRUE(ask(b)) << "request " << netcount - 1 << " was not answered";
    sim.stop();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count() / 1000;

    std::istringstream in(sim.log());
    std::vector<std::string> firsts, summaries;
    std::uint64_t summed = 0;
    const std::regex times(" x([0-9]+)");
    for (std::string l; std::getline(in, l);) {
        if (!l.starts_with("orvex-sim: ") || l.find("listening on") != std::string::npos || l == "orvex-sim: stopped")
            continue;
        if (!l.starts_with("orvex-sim: and ")) {
            firsts.push_back(l);
            continue;
        }
        summaries.push_back(l);
        for (std::sregex_iterator m(l.begin(), l.end(), times), end; m != end; ++m) summed += std::stoull((*m)[1]);
    }
    const std::string log = sim.log();
    // Six kinds of button line and the new sender; each again only after a quiet second.
    EXPECT_LE(firsts.size(), std::size_t(7 * (seconds + 1))) << log;
    EXPECT_LE(summaries.size(), std::size_t(seconds + 2)) << "one a second and one at the end\n" << log;
    EXPECT_EQ(firsts.size() + summed, std::size_t(rounds * buttons.size() + 1)) << "every line is written or counted\n"
                                                                                << log;
    for (const char* kind : {"fan on", "fan off", "battery toggle", "calibrating the centre point", "laser pointer 3",
                             "laser pointer 1"})
        EXPECT_NE(log.find(std::string("orvex-sim: ") + kind), std::string::npos) << "the first " << kind << " is written\n"
                                                                                  << log;
}

}  // namespace
