// A machine of another make, written here in a few lines from the wire
// format alone, is found, connected and shown like our own: on the test
// network and on real loopback sockets.
#include "foreign_image.h"
#include "job/items.h"
#include "link_fixture.h"
#include "platform/posix/posix_udp.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class ForeignMachine {
public:
    ForeignMachine(std::unique_ptr<UdpSocket> sock, Endpoint at) : sock_(std::move(sock)) { bound = sock_->bind(at); }

    bool bound = false;
    Endpoint endpoint() const { return sock_->localEndpoint(); }

    // The offline job as it arrived.
    foreign::Bytes header, image;
    std::vector<foreign::Block> blocks;
    std::uint32_t points = 0, length = 0;
    int chunks = 0;

    std::uint32_t id = 0x07ABCDEF;  // a Q7
    int polls = 0;

    // Answers whatever waits in its socket.
    void serve() {
        Endpoint from;
        std::uint8_t b[1460];
        for (;;) {
            const int n = sock_->receive(b, sizeof b, from);
            if (n < 0) return;
            if (n == 1 && (b[0] == 1 || b[0] == 2)) {
                send(from, 0x82, id, counter_++, description());
            } else if (n >= 11 && b[0] == 0x82) {
                send(from, 0xC2, rd32(b + 1), rd32(b + 5), {});
            } else if (n >= 11 && b[0] == 0x83) {
                ++polls;
                send(from, 0xC3, rd32(b + 1), rd32(b + 5), report());
            } else if (n >= 12 && b[0] == 0x84) {
                send(from, 0xC4, rd32(b + 1), rd32(b + 5), {0});  // idle: go ahead
            } else if (n >= 11 && b[0] == 0x8B) {
                header.assign(b + 11, b + n);
                blocks = foreign::readBlockTable(header, points, length);
                send(from, 0xCB, rd32(b + 1), rd32(b + 5), {5, 0});  // downloading
                app_ = from;
                askNextChunk();
            } else if (n >= 16 && b[0] == 0xCC && rd32(b + 5) == asked_ && rd24(b + 11) == image.size()) {
                image.insert(image.end(), b + 16, b + n);
                askNextChunk();
            }
        }
    }

private:
    std::unique_ptr<UdpSocket> sock_;
    std::uint32_t counter_ = 70000;
    Endpoint app_{};
    std::uint32_t asked_ = 0;

    // One chunk in flight at a time, from the start of the image.
    void askNextChunk() {
        if (blocks.empty() || image.size() >= length) return;
        std::vector<std::uint8_t> p(6);
        wr24(&p[0], length);
        wr24(&p[3], std::uint32_t(image.size()));
        asked_ = counter_++;
        ++chunks;
        send(app_, 0x8C, id, asked_, p);
    }

    void send(const Endpoint& to, std::uint8_t code, std::uint32_t pid, std::uint32_t pn,
              const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> d(11 + payload.size());
        d[0] = code;
        wr32(&d[1], pid);
        wr32(&d[5], pn);
        wr16(&d[9], std::uint32_t(d.size()));
        std::copy(payload.begin(), payload.end(), d.begin() + 11);
        sock_->sendTo(to, d.data(), d.size());
    }
    static std::vector<std::uint8_t> description() {
        const std::string name = "Lasér-7";
        std::vector<std::uint8_t> p = {
            5,           // board
            1,           // firmware 1, what a Q7 should run
            (0 << 5) | 9,  // colour 9
            (8 << 4) | 0,  // idle, WIFI1-L
            0x01,        // external power with battery, no high voltage bits
            0x2C,        // 300 hundredths of a volt in
            0xA0,        // 160 hundredths on the battery
            77,          // 77 % charge
            0xF4, 0x01,  // 500: 30.0 degrees
            60,          // signal
            0, 0,        // no access code
            std::uint8_t(name.size())};
        p.insert(p.end(), name.begin(), name.end());
        p.push_back(0xEE);  // trailing bytes the application does not know
        return p;
    }
    static std::vector<std::uint8_t> report() {
        return {0x02 | (2 << 4),  // online engraving, its own access point
                0x03,             // battery disconnected
                0xE8, 0x00, 0x7F, 0x58, 0x82 /* 40.0 degrees, too hot */, 90, 0x10, 0x27, 0x64, 0x00, 0x00, 0x0A, 0x00, 0xC8};
    }
};

enum class Wire { TestNetwork, Loopback };

// The application and the foreign machine on the wire under test.
class ForeignMachineTest : public ::testing::TestWithParam<Wire> {
protected:
    AppHarness h;
    PosixUdpFactory loopbackSockets;
    std::unique_ptr<ForeignMachine> machine;
    Endpoint at{};

    UdpSocketFactory& sockets() {
        return GetParam() == Wire::Loopback ? static_cast<UdpSocketFactory&>(loopbackSockets)
                                            : static_cast<UdpSocketFactory&>(h.fake.net);
    }
    void SetUp() override {
        // On loopback the system picks a free port.
        machine = std::make_unique<ForeignMachine>(
            sockets().create(), Endpoint{0x7F000001, std::uint16_t(GetParam() == Wire::Loopback ? 0 : 4444)});
        ASSERT_TRUE(machine->bound);
        at = machine->endpoint();
        h.fake.prefs.setInt("autoconnect", 2);
        h.fake.prefs.setString("probeaddrs", "127.0.0.1:" + std::to_string(at.port));
        Services services = h.fake.services();
        services.udp = &sockets();
        // No interfaces: the probe address is the only way to the machine.
        if (GetParam() == Wire::Loopback) h.fake.interfaces.interfaces.clear();
        h.app = std::make_unique<App>(services);
        h.app->start();
    }
    // Both sides in 20 ms steps; the application answers as soon as datagrams wait.
    void run(int ms) {
        for (int t = 0; t < ms; t += 20) {
            h.app->advance(20);
            h.app->frame({});
            machine->serve();
            h.app->u.drain();
        }
    }
};

TEST_P(ForeignMachineTest, IsDiscoveredConnectedAndItsStatusShown) {
    App& app = *h.app;
    ForeignMachine& m = *machine;
    run(400);
    ASSERT_EQ(app.u.listclient.size(), 1u);
    const std::string p = "client." + std::to_string(m.id) + ".";
    EXPECT_EQ(app.widgets.get<Label>(p + "name").text(), "Lasér-7");
    EXPECT_EQ(app.widgets.get<Label>(p + "battery").text(), "1.60v");
    EXPECT_EQ(app.widgets.get<Image>(p + "model").source(), "q1c_9");
    EXPECT_EQ(app.widgets.get<Image>(p + "signal").source(), "xinhao4sprite");
    EXPECT_EQ(app.widgets.get<Image>(p + "power").source(), "usbcdgsprite");

    app.widgets.get<Button>(p + "btn").press();
    run(200);
    ASSERT_TRUE(app.u.nowonline);
    EXPECT_EQ(app.widgets.get<Label>("versiontext").text(), "Q7 S1 H5");

    run(1700);
    ASSERT_GE(m.polls, 1);
    EXPECT_EQ(app.widgets.get<Image>("nowztpic").source(), "ztzxdksprite");
    EXPECT_EQ(app.widgets.get<Label>("netstatetext").text(), "AP");
    EXPECT_EQ(app.widgets.get<Image>("nowdianyapic").source(), "usbconnectsprite");
    EXPECT_EQ(app.widgets.get<Label>("nowdianlianglabel").text(), "NO");
    EXPECT_EQ(app.widgets.get<Label>("nowdianlianglabel").color(), colors::black);
    EXPECT_EQ(app.widgets.get<Label>("nowwendulabel").text(), "40.0℃");
    EXPECT_EQ(app.widgets.get<Label>("nowwendulabel").color(), colors::red);
    EXPECT_EQ(app.widgets.get<Image>("nowxinhaopic").source(), "xinhao1sprite");
    EXPECT_EQ(app.widgets.get<Label>("nowbfblabel").text(), "100%");
    EXPECT_EQ(app.widgets.get<Label>("inputvtext").text(), "2.32V");
    EXPECT_EQ(app.widgets.get<Label>("speedtext").text(), "Speed:200P/S  0:0:10");
    EXPECT_FALSE(h.fake.screen.sleepAllowed);
    EXPECT_EQ(app.u.nowclient->ip, at);
}

TEST_P(ForeignMachineTest, DownloadsAnOfflineJobWhoseBlocksDecodeWithEveryChecksumRight) {
    App& app = *h.app;
    ForeignMachine& m = *machine;
    run(400);
    app.widgets.get<Button>("client." + std::to_string(m.id) + ".btn").press();
    run(200);
    ASSERT_TRUE(app.u.nowonline);

    // A picture in one tone, large enough for a compressed block and a plain tail.
    app.f.listtp.push_back(testitems::solid(0, 0, 131, 101, 0));
    app.f.listtp.push_back(testitems::solid(140, 0, 7, 3, 120));
    app.f.listisok = false;
    app.u.play(o::mode_ram_dk);
    run(2000);

    ASSERT_EQ(m.blocks.size(), 2u) << "header CRC or layout refused";
    ASSERT_EQ(m.image.size(), m.length);
    EXPECT_EQ(m.chunks, int((m.length + 1023) / 1024));
    const foreign::Decoded got = foreign::decodeImage(m.image, m.blocks);
    ASSERT_TRUE(got.ok) << got.crcFailures << " CRC failures";
    const PointList& want = app.f.list;
    ASSERT_EQ(got.s.size(), want.size());
    ASSERT_EQ(m.points, want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got.x[i], std::uint32_t(want.listx[i]) & 0xFFFF) << i;
        ASSERT_EQ(got.y[i], std::uint32_t(want.listy[i]) & 0xFFFF) << i;
        ASSERT_EQ(got.s[i], want.lists[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Wires, ForeignMachineTest, ::testing::Values(Wire::TestNetwork, Wire::Loopback),
                         [](const auto& info) { return info.param == Wire::Loopback ? "Loopback" : "TestNetwork"; });

}  // namespace
