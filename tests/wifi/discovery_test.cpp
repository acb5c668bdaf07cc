/*
 * Exercises the search for machines: which addresses get probed, what the list screen says
 * meanwhile, and how listed machines age and return. tick() and discoveryStep() advance the
 * search, findreply() plays a machine answering, and the fake network records each datagram that
 * was sent. Silent cycles wear down a machine's online value and raise finderr, while replies
 * restore them. The last group adds configured probe addresses, which are used beside the
 * interface broadcasts or on their own.
 */
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};

class Discovery : public LinkTest {};

TEST_F(Discovery, FirstTickProbesEveryBroadcastAddressAndListsThem) {
    h.fake.interfaces.interfaces.push_back({"wlan1", {}, {{0xAC140A02, 0xFFFFFFF0}}});  // 172.20.10.2/28 hotspot
    startApp();
    app->tick();
    std::vector<Endpoint> probed;
    for (const auto& d : h.fake.net.sent)
        if (d.bytes == std::vector<std::uint8_t>{1}) probed.push_back(d.to);
    EXPECT_EQ(probed, (std::vector<Endpoint>{{0xC0A801FF, 3333}, {0xAC140A0F, 3333}}));
    EXPECT_EQ(app->u.findtext.text(), "WIFI searching...\n192.168.1.255\n172.20.10.15");
}

TEST_F(Discovery, AnInterfaceWithTwoAddressesIsProbedOnBothNetworks) {
    // Assigned rather than appended, so the harness's default interface is gone and just these two
    // networks are expected.
    h.fake.interfaces.interfaces = {
        {"eth0", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, {{0x0A010105, 0xFFFFFF00}, {0x0A020205, 0xFFFFFF00}}}};
    startApp();
    app->tick();
    std::vector<Endpoint> probed;
    for (const auto& d : h.fake.net.sent)
        if (d.bytes == std::vector<std::uint8_t>{1}) probed.push_back(d.to);
    EXPECT_EQ(probed, (std::vector<Endpoint>{{0x0A0101FF, 3333}, {0x0A0202FF, 3333}}));
    EXPECT_EQ(app->u.findtext.text(), "WIFI searching...\n10.1.1.255\n10.2.2.255");
}

// Only every other cycle looks for interfaces again, so four cycles give two messages. Nothing may
// be sent in any of them.
TEST_F(Discovery, WithoutANetworkSaysSoAndRetriesEveryOtherCycle) {
    h.fake.interfaces.interfaces.clear();
    startApp();
    int scans = 0;
    for (int cycle = 0; cycle < 4; ++cycle) {
        const int before = int(h.fake.net.sent.size());
        h.fake.interfaces.interfaces.clear();
        // Blanked before each step, so finding the message afterwards means this very cycle wrote
        // it.
        app->u.findtext.setText("");
        app->u.discoveryStep();
        if (app->u.findtext.text() == "WiFi is not connected, please connect and try again") ++scans;
        EXPECT_EQ(int(h.fake.net.sent.size()), before);
    }
    EXPECT_EQ(scans, 2);
}

TEST_F(Discovery, SearchButtonClearsTheListGoesOfflineAndProbesWithTwo) {
    startApp();
    findreply(q1id(1), kM1);
    ASSERT_EQ(app->u.listclient.size(), 1u);
    app->u.lastmrnet = 1;  // last link was Bluetooth LE, default network "last used"
    h.fake.net.sent.clear();
    // The button probes with the single byte 2, where the periodic search sends 1. It also clears
    // the list together with its widgets and switches the remembered link type back to 0.
    app->widgets.get<Button>("intfindbtn").press();
    EXPECT_TRUE(app->u.listclient.empty());
    EXPECT_EQ(widget("client.16777217.name"), nullptr);
    EXPECT_TRUE(app->u.clientbtnparent.entries().empty());
    EXPECT_FALSE(app->u.dk.visible());
    ASSERT_FALSE(h.fake.net.sent.empty());
    EXPECT_EQ(h.fake.net.sent.back().bytes, std::vector<std::uint8_t>{2});
    // The fallback of 9 makes a missing entry fail, so the value must really have been stored.
    EXPECT_EQ(h.fake.prefs.getInt("lastmrnet", 9), 0);
    EXPECT_EQ(app->u.lastmrnet, 0);
}

TEST_F(Discovery, ProbeFailureIsReportedOnTheListScreenAndStopsTheBroadcasts) {
    struct Case {
        int probe;
        const char* cn;
    };
    for (const Case c : {Case{1, "WiFi广播数(0)发送失败,请打开WiFi"}, Case{2, "WiFi广播数据(B0)发送失败,请打开WiFi"}}) {
        // A new harness for each case, so the socket count and the text from the first failure
        // cannot affect the second.
        AppHarness hh(1);
        hh.fake.interfaces.interfaces.push_back({"eth0", {}, {{0x0A000002, 0xFF000000}}});
        App& a = hh.start();
        a.u.intfind(false, 0);
        hh.fake.net.sent.clear();
        const int socketsBefore = hh.fake.net.created;
        // Only one send fails. The second network's probe would succeed if it were tried, so an
        // empty record shows that the round stopped at the failure.
        hh.fake.net.failSends = 1;
        if (c.probe == 1) a.u.findclient();
        else a.u.findclientbtn();
        EXPECT_EQ(a.u.zttext.text(), c.cn);
        EXPECT_TRUE(hh.fake.net.sent.empty()) << "the second network is skipped this time";
        EXPECT_EQ(hh.fake.net.created, socketsBefore + 1) << "the socket is renewed";
    }
}

TEST_F(Discovery, ProbeFailureOnTheWorkScreenIsSilent) {
    startApp();
    app->u.intfind(false, 0);
    // The same failure as above, but with the work screen open it must not write to the status
    // text there.
    app->u.dk.setVisible(true);
    h.fake.net.failSends = 1;
    app->u.findclient();
    EXPECT_EQ(status(), "");
}

// A reply sets online to 2 and each silent cycle takes one off, stopping at 0: 2, 1, 0, 0. The
// tint changes only on reaching 0, so a single missed reply is not visible to the user.
TEST_F(Discovery, MachineIsLostAfterTwoSilentCyclesAndBackWithItsNextReply) {
    startApp();
    app->tick();
    findreply(q1id(1), kM1);
    client& c = *app->u.listclient[0];
    EXPECT_EQ(image(c.widgetPrefix + "bg").tint(), udp::colorzx);
    app->u.discoveryStep();
    EXPECT_EQ(c.online, 1);
    EXPECT_EQ(image(c.widgetPrefix + "bg").tint(), udp::colorzx);
    app->u.discoveryStep();
    EXPECT_EQ(c.online, 0);
    EXPECT_EQ(image(c.widgetPrefix + "bg").tint(), udp::colorlx);
    app->u.discoveryStep();
    EXPECT_EQ(c.online, 0);
    findreply(q1id(1), kM1);
    EXPECT_EQ(c.online, 2);
    EXPECT_EQ(image(c.widgetPrefix + "bg").tint(), udp::colorzx);
}

TEST_F(Discovery, EverySixthSilentCycleRefreshesAndHintsWhenNothingWasFound) {
    h.fake.prefs.setInt("language", 1);
    startApp();
    app->u.intfind(false, 0);
    // Five silent cycles only count up. The sixth refreshes, shows the hint and starts finderr
    // again from 0.
    for (int i = 0; i < 5; ++i) app->u.discoveryStep();
    EXPECT_EQ(app->u.finderr, 5);
    EXPECT_EQ(app->u.findtstext.text(), "");
    app->u.discoveryStep();
    EXPECT_EQ(app->u.finderr, 0);
    EXPECT_EQ(status(), "刷新WIFI");
    EXPECT_EQ(app->u.zttexttime, 40);
    EXPECT_EQ(app->u.findtstext.text(),
              "长时间未搜索到机器\n请确保机器已经连接wifi(led常亮)\n还是搜索不到点击右上角X退出软件重试");
}

TEST_F(Discovery, AnsweringMachinesKeepTheRefreshAway) {
    startApp();
    app->u.intfind(false, 0);
    // Twelve cycles are twice what a refresh needs, so a reply after each one must be holding the
    // count down.
    for (int i = 0; i < 12; ++i) {
        app->u.discoveryStep();
        findreply(q1id(1), kM1);
    }
    EXPECT_NE(status(), "Refresh WIFI");
    EXPECT_EQ(app->u.findtstext.text(), "");
}

TEST_F(Discovery, FirstMachineFoundReplacesTheSearchTexts) {
    startApp();
    app->tick();
    // Makes sure there was a search text to remove; otherwise the empty check below would prove
    // nothing.
    ASSERT_NE(app->u.findtext.text(), "");
    findreply(q1id(1), kM1);
    EXPECT_EQ(app->u.findtext.text(), "");
    EXPECT_EQ(app->u.findtstext.text(), "");
}

TEST_F(Discovery, DroppingTheListForgetsTheConnectedMachine) {
    startApp();
    connectTo(q1id(1), kM1);
    // A countdown still running when the list is dropped. It must be stopped and the pending
    // requests discarded, since both belong to a machine that is no longer selected.
    app->u.needdkconfigtime = 4;
    app->u.deintfind();
    EXPECT_FALSE(app->u.nowonline);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_TRUE(app->u.listclient.empty());
    EXPECT_FALSE(app->u.findallip.visible());
    EXPECT_EQ(app->u.needdkconfigtime, 0);
    EXPECT_EQ(app->u.replylist.pendingCount(), 0);
}

// --- probe addresses

TEST_F(Discovery, ProbeAddressesAreProbedOnEveryCycleBesideTheBroadcasts) {
    // One entry with its own port and one without, which gets 3333. The space after the comma is
    // accepted, and the input field shows the stored text unchanged.
    h.fake.prefs.setString("probeaddrs", "127.0.0.1:3340, 10.9.8.7");
    startApp();
    app->tick();
    app->u.discoveryStep();
    int local = 0, other = 0;
    for (const auto& d : h.fake.net.sent) {
        local += d.to == Endpoint{0x7F000001, 3340} && d.bytes == std::vector<std::uint8_t>{1};
        other += d.to == Endpoint{0x0A090807, 3333};
    }
    // tick() runs the first cycle and discoveryStep() the second, hence two probes for each
    // address.
    EXPECT_EQ(local, 2);
    EXPECT_EQ(other, 2);
    EXPECT_EQ(app->widgets.get<Input>("probeaddrs").text(), "127.0.0.1:3340, 10.9.8.7");
}

TEST_F(Discovery, ProbeAddressesAloneAreEnoughToSearch) {
    h.fake.interfaces.interfaces.clear();
    h.fake.prefs.setString("probeaddrs", "localhost:3340");
    startApp();
    // With no interfaces and no addresses only every other cycle would scan, but a configured
    // address is probed in all three. "localhost" is shown as 127.0.0.1.
    for (int cycle = 0; cycle < 3; ++cycle) app->u.discoveryStep();
    int probes = 0;
    for (const auto& d : h.fake.net.sent) probes += d.to == Endpoint{0x7F000001, 3340};
    EXPECT_EQ(probes, 3);
    EXPECT_EQ(app->u.findtext.text(), "WIFI searching...\n127.0.0.1:3340");
}

TEST_F(Discovery, EditingProbeAddressesStoresThemNamesBadEntriesAndSearchesAgain) {
    startApp();
    auto& in = app->widgets.get<Input>("probeaddrs");
    in.setValue("10.0.0.8:3400,machine-b,10.0.0.9:0");
    h.fake.net.sent.clear();
    in.end();
    EXPECT_EQ(h.fake.prefs.getString("probeaddrs"), "10.0.0.8:3400,machine-b,10.0.0.9:0");
    EXPECT_EQ(status(), "Invalid probe address: machine-b, 10.0.0.9:0");
    bool probed = false;
    for (const auto& d : h.fake.net.sent) probed |= d.to == Endpoint{0x0A000008, 3400};
    EXPECT_TRUE(probed);
}

TEST_F(Discovery, BadProbeAddressStoredEarlierIsNamedAtStart) {
    // 300 does not fit in one part of an IPv4 address. The stored text is checked at startup, so
    // the message appears without any edit.
    h.fake.prefs.setString("probeaddrs", "300.1.1.1");
    startApp();
    EXPECT_EQ(status(), "Invalid probe address: 300.1.1.1");
}

TEST_F(Discovery, AProbeAddressThatCannotBeReachedIsNamedAndTheOthersStillProbed) {
    h.fake.interfaces.interfaces.clear();
    h.fake.prefs.setString("probeaddrs", "10.0.0.1,10.0.0.2");
    startApp();
    app->u.intfind(false, 0);
    h.fake.net.sent.clear();
    // The first send fails and the second goes through. Unlike a failed broadcast, a failed probe
    // address does not end the round, and the message names it with the default port filled in.
    h.fake.net.failSends = 1;
    app->u.findclient();
    EXPECT_EQ(status(), "Probe address could not be reached: 10.0.0.1:3333");
    ASSERT_EQ(h.fake.net.sent.size(), 1u);
    EXPECT_EQ(h.fake.net.sent[0].to, (Endpoint{0x0A000002, 3333}));
}

}  // namespace
