// A machine of another make, written here in a few lines from the wire
// format alone, is found, connected and shown like our own.
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

class ForeignMachine {
public:
    ForeignMachine(FakeNetwork& net, Endpoint at) : sock_(net) { sock_.bind(at); }

    std::uint32_t id = 0x07ABCDEF;  // a Q7
    int polls = 0;

    // Answers whatever waits in its socket.
    void serve() {
        Endpoint from;
        std::uint8_t b[1460];
        while (sock_.available()) {
            const int n = sock_.receive(b, sizeof b, from);
            if (n == 1 && (b[0] == 1 || b[0] == 2)) {
                send(from, 0x82, id, counter_++, description());
            } else if (n >= 11 && b[0] == 0x82) {
                send(from, 0xC2, rd32(b + 1), rd32(b + 5), {});
            } else if (n >= 11 && b[0] == 0x83) {
                ++polls;
                send(from, 0xC3, rd32(b + 1), rd32(b + 5), report());
            }
        }
    }

private:
    FakeUdpSocket sock_;
    std::uint32_t counter_ = 70000;

    void send(const Endpoint& to, std::uint8_t code, std::uint32_t pid, std::uint32_t pn,
              const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> d(11 + payload.size());
        d[0] = code;
        wr32(&d[1], pid);
        wr32(&d[5], pn);
        wr16(&d[9], std::uint32_t(d.size()));
        std::copy(payload.begin(), payload.end(), d.begin() + 11);
        sock_.sendTo(to, d.data(), d.size());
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

TEST(ForeignMachine, IsDiscoveredConnectedAndItsStatusShown) {
    AppHarness h;
    h.fake.prefs.setInt("autoconnect", 2);
    h.fake.prefs.setString("probeaddrs", "127.0.0.1:4444");
    ForeignMachine m(h.fake.net, {0x7F000001, 4444});
    App& app = h.start();
    auto run = [&](int ms) {
        for (int t = 0; t < ms; t += 20) {
            app.advance(20);
            m.serve();
        }
    };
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
    EXPECT_EQ(app.u.nowclient->ip, (Endpoint{0x7F000001, 4444}));
}

}  // namespace
