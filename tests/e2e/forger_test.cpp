// A forger on loopback beside a job: a socket of its own that copies the
// machine's id into state changes, power-off events and descriptions and
// sends them to the application. The job must go on to its real end and the
// application must show what the machine really did.
#include "engrave_fixture.h"
#include "protocol/bytes.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Speaks with the running machine's id but from a port of its own, so the application gets a
// matching id from the wrong endpoint. Whatever the application sends back to that port is kept
// for heard().
class Forger {
public:
    explicit Forger(std::uint32_t machineId) : id_(machineId) { EXPECT_TRUE(socket_.bind({loopback, 0})); }
    // The header takes 11 bytes: the code with its top bit set, the id at 1, a counter at 5 and
    // the total length at 9. The length includes the header, so a payload of 7 bytes gives a
    // datagram of 18 that says 18.
    void send(const Endpoint& to, std::uint8_t code, const Bytes& payload) {
        Bytes d(11 + payload.size());
        d[0] = std::uint8_t(0x80 | code);
        wr32(d.data() + 1, id_);
        wr32(d.data() + 5, netcount_++);
        wr16(d.data() + 9, std::uint32_t(d.size()));
        std::copy(payload.begin(), payload.end(), d.begin() + 11);
        ASSERT_TRUE(socket_.sendTo(to, d.data(), d.size()));
    }
    // First bytes of everything the application sent the forger.
    std::vector<std::uint8_t> heard() {
        // The loop empties the socket, so a second call reports only what came since the first. It
        // ends as soon as receive() returns 0 or less; with nothing waiting that is -1.
        std::vector<std::uint8_t> out;
        std::uint8_t buf[2048];
        Endpoint from;
        while (socket_.receive(buf, sizeof buf, from) > 0) out.push_back(buf[0]);
        return out;
    }
    Endpoint endpoint() const { return socket_.localEndpoint(); }

private:
    PosixUdpSocket socket_;
    std::uint32_t id_;
    std::uint32_t netcount_ = 90000;
};

class Forgery : public EngraveTest {
protected:
    std::unique_ptr<Forger> forger;

    // The order matters: the forger copies its id from the machine, which must therefore be
    // started first.
    void SetUp() override {
        startMachine();
        startApp();
        online();
        forger = std::make_unique<Forger>(machine->id());
    }
    // Only the port comes from the application's socket. Pairing it with loopback reaches the
    // application whatever address the socket reports as its own.
    Endpoint appEndpoint() const { return {loopback, app->u.socket()->localEndpoint().port}; }
    // Starts an online job and runs until the machine has engraved some of it.
    void runningOnlineJob() {
        addPicture(96, 64);
        app->u.play(o::mode_zx);
        // Waiting for progress as well as for jobRunning() makes sure that the forgery arrives in
        // the middle of the engraving and not during the start.
        ASSERT_TRUE(until([&] { return engine().jobRunning() && machine->state().progress >= 1000; }, 30000))
            << "the job did not get going";
    }
    // Gives null when the job does not end in time, so callers must check the pointer before they
    // read the result.
    const sim::EngravingResult* toTheEnd() {
        const bool ended = until([&] { return !engine().jobRunning() && engine().lastResult(); }, 60000);
        EXPECT_TRUE(ended) << "the job did not end";
        return ended ? engine().lastResult() : nullptr;
    }
};

TEST_F(Forgery, AForgedJobEndNeitherEndsNorCompletesTheRunningJob) {
    runningOnlineJob();
    forger->send(appEndpoint(), o::report_zt, {0, o::mode_zx, 0x10, 0x27, 0, 0, 0});
    // The checks below are mostly that nothing happened. Without this time for the datagram to
    // arrive they would pass before the application had seen it.
    go(200);
    EXPECT_TRUE(engine().jobRunning());
    EXPECT_FALSE(statusSays("Online engraving has been completed")) << app->u.zttext.text();
    EXPECT_EQ(app->u.nowclient->zt, zt::ztzxdking);
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(forger->heard(), Bytes{0xC0}) << "answered as a machine expects";
    const sim::EngravingResult* r = toTheEnd();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    EXPECT_EQ(r->engraved, r->received.size());
    EXPECT_TRUE(until([&] { return statusSays("Online engraving has been completed"); }, 2000));
}

TEST_F(Forgery, AForgedPowerOffLeavesTheLinkOnlineAndTheJobRunning) {
    runningOnlineJob();
    forger->send(appEndpoint(), o::fac, {1, 's', 2});
    go(200);
    EXPECT_TRUE(app->u.nowonline);
    // 255 is the value a shutdown reported by the machine itself leaves in this field; SimLink
    // checks that case.
    EXPECT_NE(app->u.nowclient->online, 255);
    EXPECT_FALSE(statusSays("The machine is turned off"));
    const sim::EngravingResult* r = toTheEnd();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
    EXPECT_TRUE(until([&] { return statusSays("Online engraving has been completed"); }, 2000));
}

TEST_F(Forgery, ForgedDescriptionsDoNotRedirectTheStatusPolls) {
    runningOnlineJob();
    const Endpoint real = app->u.nowclient->ip;
    // An unchanged address alone would not prove that polling goes on, so the machine's own count
    // of report requests is compared as well.
    const std::uint64_t polls = machine->counters().requestsByCode[o::report];
    // Five rounds of 400 make 2000, longer than the roughly 1700 between two status polls, so at
    // least one poll falls within the loop.
    for (int i = 0; i < 5; ++i) {
        forger->send(appEndpoint(), o::findreply, Bytes(14, 0));
        go(400);
    }
    EXPECT_EQ(app->u.nowclient->ip, real);
    EXPECT_GT(machine->counters().requestsByCode[o::report], polls) << "the machine is still polled";
    for (std::uint8_t b : forger->heard()) EXPECT_EQ(b, 0xC1) << "only the findreply answers reach the forger";
    const sim::EngravingResult* r = toTheEnd();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->outcome, sim::JobOutcome::Completed) << r->detail;
}

TEST_F(Forgery, ADatagramLongerThanItsLengthFieldSaysIsRefusedOnARealSocket) {
    // A new machine's description cut at 1460 bytes would be listed.
    Bytes d(1500, 0);
    // Built by hand because Forger::send() writes the true size: here 1500 bytes go out while the
    // length field claims 1460.
    d[0] = 0x82;
    wr32(d.data() + 1, 0x01ABCDEF);
    wr16(d.data() + 9, 1460);
    PosixUdpSocket s;
    ASSERT_TRUE(s.bind({loopback, 0}));
    ASSERT_TRUE(s.sendTo(appEndpoint(), d.data(), d.size()));
    go(100);
    EXPECT_EQ(app->u.findClient(0x01ABCDEF), nullptr);
    std::uint8_t buf[64];
    Endpoint from;
    EXPECT_EQ(s.receive(buf, sizeof buf, from), -1) << "not even answered";
}

TEST(PosixSocket, ReportsTheRealSizeOfADatagramLargerThanTheBuffer) {
    PosixUdpSocket a, b;
    ASSERT_TRUE(a.bind({loopback, 0}));
    ASSERT_TRUE(b.bind({loopback, 0}));
    const Bytes big(1500, 9);
    ASSERT_TRUE(a.sendTo(b.localEndpoint(), big.data(), big.size()));
    const Bytes empty;
    ASSERT_TRUE(a.sendTo(b.localEndpoint(), empty.data(), 0));
    std::uint8_t buf[1460];
    Endpoint from;
    int n = -1;
    // receive() returns -1 at once when nothing is waiting, so the test asks again, up to a limit.
    // The 1500 it must return exceeds the 1460 of the buffer, which is how a caller can tell that
    // a datagram was cut.
    for (int i = 0; i < 100000 && n < 0; ++i) n = b.receive(buf, sizeof buf, from);
    EXPECT_EQ(n, 1500);
    EXPECT_EQ(from, a.localEndpoint());
    // Without this reset n would still be 1500 and the second loop would not run at all.
    n = -1;
    for (int i = 0; i < 100000 && n < 0; ++i) n = b.receive(buf, sizeof buf, from);
    EXPECT_EQ(n, 0) << "an empty datagram";
}

}  // namespace
