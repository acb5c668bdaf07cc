// The simulator behind a real UDP socket on the loopback interface.
#include <gtest/gtest.h>

#include "platform/posix/posix_udp.h"
#include "protocol/bytes.h"
#include "protocol/o.h"
#include "sim/sim_machine.h"

using namespace orvex;
using namespace orvex::sim;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// Loopback delivery is immediate, but the test does not rely on the order in
// which the kernel hands datagrams over: it polls a bounded number of times.
int pollUntilReceived(SimMachine& sim, UdpSocket& app, std::int64_t now, std::uint8_t* buf, std::size_t cap) {
    Endpoint from;
    for (int i = 0; i < 1000; ++i) {
        sim.poll(now);
        const int n = app.receive(buf, cap, from);
        if (n >= 0) return n;
    }
    return -1;
}

TEST(SimOnLoopback, AnswersAProbeOnASystemChosenPort) {
    PosixUdpFactory sockets;
    SimOptions o;
    o.port = 0;
    o.bindAddr = kLoopback;
    o.name = "Loop";
    SimMachine sim(o, sockets);
    ASSERT_TRUE(sim.open());
    const Endpoint at = sim.localEndpoint();
    ASSERT_NE(at.port, 0);
    EXPECT_EQ(at.addr, kLoopback);

    PosixUdpSocket app;
    ASSERT_TRUE(app.bind({kLoopback, 0}));
    const std::uint8_t probe = 2;
    ASSERT_TRUE(app.sendTo(at, &probe, 1));
    std::uint8_t buf[1500];
    const int n = pollUntilReceived(sim, app, 0, buf, sizeof buf);
    ASSERT_EQ(n, 25 + 4);
    EXPECT_EQ(buf[0], 0x80 | o::findreply);
    EXPECT_EQ(rd32(buf + 1), sim.id());
    EXPECT_EQ(rd16(buf + 9), n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf + 25), 4), "Loop");

    // Connect, then a status poll.
    std::uint8_t req[11] = {0x80 | o::findreply};
    wr32(req + 1, 0x01020304);
    wr32(req + 5, 10000);
    wr16(req + 9, 11);
    ASSERT_TRUE(app.sendTo(at, req, sizeof req));
    ASSERT_EQ(pollUntilReceived(sim, app, 10, buf, sizeof buf), 11);
    EXPECT_EQ(buf[0], 0xC2);
    req[0] = 0x80 | o::report;
    wr32(req + 5, 10001);
    ASSERT_TRUE(app.sendTo(at, req, sizeof req));
    ASSERT_EQ(pollUntilReceived(sim, app, 20, buf, sizeof buf), 27);
    EXPECT_EQ(buf[0], 0xC3);
    EXPECT_EQ(rd32(buf + 5), 10001u);
}

TEST(SimOnLoopback, RefusesAPortAlreadyTaken) {
    PosixUdpFactory sockets;
    PosixUdpSocket holder;
    ASSERT_TRUE(holder.bind({kLoopback, 0}));
    SimOptions o;
    o.bindAddr = kLoopback;
    o.port = holder.localEndpoint().port;
    SimMachine sim(o, sockets);
    EXPECT_FALSE(sim.open());
}

}  // namespace
