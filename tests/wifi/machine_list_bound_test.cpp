// The machine list under a flood of findreplies: anyone on the network can
// answer a search, so the list keeps to 64 entries and 20 new ones a second,
// drops the oldest silent entry first and never the connected machine.
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kReal{0xC0A80120, 3333};

// The n-th forger: its own address and id.
Endpoint forgerAt(std::uint32_t n) { return {0x0A000000u + n, std::uint16_t(3333 + n % 7)}; }
std::uint32_t forgedId(std::uint32_t n) { return q1id(0x1000 + n); }

class MachineListBound : public LinkTest {
protected:
    bool listed(std::uint32_t id) const { return app->u.findClient(id) != nullptr; }
    std::size_t entryWidgets() const {
        std::size_t n = 0;
        for (const std::string& name : app->widgets.names()) n += name.starts_with("client.");
        return n;
    }
};

TEST_F(MachineListBound, AtMostTwentyNewEntriesComeInASecond) {
    startApp();
    for (std::uint32_t i = 0; i < 100; ++i) findreply(forgedId(i), forgerAt(i));
    EXPECT_EQ(app->u.listclient.size(), 20u);
    EXPECT_EQ(sentCount(0xC1), 100) << "every sender is still answered";
    app->advance(1000);
    for (std::uint32_t i = 100; i < 200; ++i) findreply(forgedId(i), forgerAt(i));
    EXPECT_EQ(app->u.listclient.size(), 40u);
    // Known entries are refreshed whatever the rate.
    findreply(forgedId(0), forgerAt(0));
    EXPECT_EQ(app->u.listclient[0]->online, 2);
}

TEST_F(MachineListBound, AFullListDropsTheOldestSilentEntryAndKeepsTheConnectedMachine) {
    startApp();
    connectTo(q1id(1), kReal);
    std::uint32_t n = 0;
    while (app->u.listclient.size() < 64u) {
        findreply(forgedId(n), forgerAt(n));
        ++n;
        if (n % 20 == 0) app->advance(1000);
    }
    // Nobody else answers for two search cycles: every forged entry falls silent.
    for (auto& c : app->u.listclient)
        if (c.get() != app->u.nowclient) c->online = 0;
    const std::string oldest = app->u.listclient[1]->widgetPrefix;
    app->advance(1000);
    findreply(forgedId(1000), forgerAt(1000));
    EXPECT_EQ(app->u.listclient.size(), 64u);
    EXPECT_TRUE(listed(q1id(1))) << "the connected machine stays";
    EXPECT_TRUE(listed(forgedId(1000)));
    EXPECT_FALSE(listed(forgedId(0))) << "the oldest silent entry made room";
    EXPECT_EQ(app->widgets.find(oldest + "name"), nullptr) << "its widgets went with it";
    const auto& entries = app->u.clientbtnparent.entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), oldest), 0);
    EXPECT_EQ(entries.size(), 64u);
}

TEST_F(MachineListBound, ANewSenderWaitsWhileEveryListedMachineStillAnswers) {
    startApp();
    for (std::uint32_t i = 0; i < 64u; ++i) {
        findreply(forgedId(i), forgerAt(i));
        if (i % 20 == 19) app->advance(1000);
    }
    app->advance(1000);
    for (auto& c : app->u.listclient) c->online = 2;
    findreply(forgedId(5000), forgerAt(5000));
    EXPECT_FALSE(listed(forgedId(5000)));
    EXPECT_EQ(app->u.listclient.size(), 64u);
}

TEST_F(MachineListBound, AMachineAtAProbeAddressIsListedEvenWhenStrangersFillTheList) {
    h.fake.prefs.setString("probeaddrs", "192.168.1.32");
    startApp();
    for (std::uint32_t i = 0; i < 64; ++i) {
        findreply(forgedId(i), forgerAt(i));
        if (i % 20 == 19) app->advance(1000);
    }
    for (std::uint32_t i = 64; i < 84; ++i) findreply(forgedId(i), forgerAt(i));  // this second's twenty
    for (auto& c : app->u.listclient) c->online = 2;
    findreply(q1id(1), kReal);
    EXPECT_TRUE(listed(q1id(1)));
    EXPECT_FALSE(listed(forgedId(0))) << "the oldest stranger made room";
    EXPECT_EQ(app->u.listclient.size(), 64u);
}

TEST_F(MachineListBound, NinetyThousandForgedRepliesLeaveTheListBoundedAndTheRealMachineListed) {
    startApp();
    findreply(q1id(1), kReal);
    std::size_t most = 0, mostWidgets = 0;
    std::uint32_t n = 0;
    // 3000 forged replies a second for 30 s, the real machine answering each search cycle.
    for (int ms = 0; ms < 30000; ms += 100) {
        for (int k = 0; k < 300; ++k, ++n) findreply(forgedId(n), forgerAt(n));
        if (ms % 1600 == 0) findreply(q1id(1), kReal);
        app->advance(100);
        h.fake.net.sent.clear();
        most = std::max(most, app->u.listclient.size());
        mostWidgets = std::max(mostWidgets, entryWidgets());
    }
    EXPECT_EQ(n, 90000u);
    EXPECT_LE(most, 64u);
    EXPECT_TRUE(listed(q1id(1)));
    EXPECT_EQ(app->u.findClient(q1id(1))->ip, kReal);
    // Each entry has a handful of widgets: a bounded list keeps them bounded.
    EXPECT_LE(mostWidgets, 64u * 8);
}

}  // namespace
