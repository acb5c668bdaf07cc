/*
 * Feeds findreply datagrams from one or two addresses into an application on the fake network,
 * then checks the list entry, its widgets and any connection that follows. findreply() numbers
 * each datagram anew, so two calls with one id are separate answers and not a repeat. Probe
 * addresses, the last machine's id and the download site go into the preferences before
 * startApp(). The first tests cover what an entry shows, the next ones two addresses under one id,
 * and the last ones when the application connects by itself.
 */
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kM1{0xC0A80120, 3333};
const Endpoint kM2{0xC0A80121, 3333};

class MachineList : public LinkTest {};

TEST_F(MachineList, FindreplyBecomesAnEntryWithTheMachinesTextsAndPictures) {
    startApp();
    Desc d;
    d.name = "desk";
    d.color = 7;
    d.xinhao = 70;
    // 0x85 is 133, yet the entry must read 5%: the top bit is no part of the charge.
    d.dianliang = 0x85;
    d.power = 3;
    findreply(q1id(0x42), kM1, d);
    // The id in decimal: 0x01000000 + 0x42 = 16777216 + 66 = 16777282.
    const std::string p = "client.16777282.";
    ASSERT_EQ(app->u.clientbtnparent.entries(), std::vector<std::string>{p});
    EXPECT_EQ(label(p + "name").text(), "desk");
    EXPECT_EQ(label(p + "battery").text(), "5%");
    EXPECT_EQ(label(p + "battery").color(), colors::red);
    EXPECT_EQ(image(p + "signal").source(), "xinhao3sprite");
    EXPECT_EQ(image(p + "power").source(), "usbconnectsprite");
    EXPECT_EQ(image(p + "model").source(), "q1c_7");
    EXPECT_EQ(image(p + "bg").tint(), udp::colorzx);
    const client& c = *app->u.listclient[0];
    EXPECT_EQ(c.ip, kM1);
    EXPECT_EQ(c.model, 1);
    EXPECT_EQ(c.online, 2);
}

TEST_F(MachineList, EveryFindreplyIsAnsweredWithCodeOneAndRepeatsAreNotActedOn) {
    startApp();
    // Built once with the fixed number 77, because findreply() would take a new number for the
    // second delivery and it would no longer be a repeat.
    const auto dg = frame(0x82, q1id(1), 77, findReplyPayload(Desc{}));
    deliver(kM1, dg);
    // An accepted findreply leaves online at 2, so a value still 0 after the second delivery shows
    // that the repeat changed nothing.
    app->u.listclient[0]->online = 0;
    deliver(kM1, dg);  // the same identity again
    EXPECT_EQ(app->u.listclient[0]->online, 0);
    EXPECT_EQ(sentCount(0xC1), 2);
    ASSERT_NE(lastSent(1), nullptr);
    EXPECT_EQ(lastSent(1)->to, kM1);
    // 11 bytes are the bare header: the answer carries no payload.
    EXPECT_EQ(lastSent(1)->bytes.size(), 11u);
}

TEST_F(MachineList, OnBatteryWithExternalPowerTheEntryShowsTheBatteryVoltage) {
    startApp();
    Desc d;
    d.power = 1;
    d.batv = 0x3A2;  // 930: 9.30 V
    findreply(q1id(1), kM1, d);
    EXPECT_EQ(label("client.16777217.battery").text(), "9.30v");
    EXPECT_EQ(image("client.16777217.power").source(), "usbcdgsprite");
}

TEST_F(MachineList, ModelOutsideTheTableIsListedAsUnsupportedAndSelectingItAsksForAnUpgrade) {
    h.fake.prefs.setString("downloadsite", "https://example.test/get");
    // With choice 0 and no stored id the first usable machine would be connected, so the null
    // nowclient below is down to the model alone.
    startApp(0);  // even automatic connection leaves it alone
    // The top byte carries the model, 1 in the ids from q1id(); 0x0C is one the application has no
    // entry for, and it is listed as model 0.
    const std::uint32_t id = 0x0C000005;
    findreply(id, kM1);
    const std::string p = "client." + std::to_string(id) + ".";
    EXPECT_EQ(image(p + "model").source(), "modeunknowblksprite");
    EXPECT_EQ(label(p + "name").text(), "Not supported, please upgrade the software");
    EXPECT_EQ(app->u.listclient[0]->model, 0);
    EXPECT_EQ(app->u.nowclient, nullptr);
    app->widgets.get<Button>(p + "btn").press();
    EXPECT_TRUE(app->m.msgbox.visible());
    EXPECT_EQ(app->m.text.text(),
              "The software version is too old, please upgrade the software\nDownload URL:https://example.test/get");
    EXPECT_FALSE(app->u.dk.visible());
}

TEST_F(MachineList, EntriesKeepTheOrderOfDiscovery) {
    startApp();
    findreply(q1id(2), kM2);
    findreply(q1id(1), kM1);
    // The second answer from machine 2 must neither add an entry nor move the existing one behind
    // machine 1.
    findreply(q1id(2), kM2);
    EXPECT_EQ(app->u.clientbtnparent.entries(),
              (std::vector<std::string>{"client.16777218.", "client.16777217."}));
}

TEST_F(MachineList, AMachineThatMovedIsReachedAtItsNewAddressOnceTheOldOneFellSilent) {
    startApp();
    findreply(q1id(1), kM1);
    Desc other;
    other.name = "elsewhere";
    findreply(q1id(1), kM2, other);
    ASSERT_EQ(app->u.listclient.size(), 1u);
    // The reference stays good through the move because the entry is updated in place, not removed
    // and added again.
    const client& c = *app->u.listclient[0];
    EXPECT_EQ(c.ip, kM1) << "it still answers where it was";
    EXPECT_NE(c.names, "elsewhere");
    EXPECT_EQ(sentCount(0xC1), 2) << "the other sender is still answered";
    app->advance(3400);  // two search cycles without a word from kM1
    ASSERT_EQ(c.online, 0);
    findreply(q1id(1), kM2, other);
    EXPECT_EQ(app->u.listclient.size(), 1u);
    EXPECT_EQ(c.ip, kM2);
    EXPECT_EQ(c.names, "elsewhere");
    EXPECT_FALSE(c.rival.has_value()) << "the address it left claims nothing";
    EXPECT_EQ(label("client.16777217.addr").text(), "192.168.1.33:3333");
}

TEST_F(MachineList, TwoAddressesClaimingOneIdAreBothShownAndTheFirstKeepsTheEntry) {
    startApp();
    findreply(q1id(1), kM1);
    EXPECT_EQ(label("client.16777217.addr").text(), "192.168.1.32:3333");
    // The same id from a second address while the first is still online: the entry keeps kM1 and
    // records kM2 as its rival.
    findreply(q1id(1), kM2);
    ASSERT_EQ(app->u.listclient.size(), 1u);
    const client& c = *app->u.listclient[0];
    EXPECT_EQ(c.ip, kM1);
    ASSERT_TRUE(c.rival.has_value());
    EXPECT_EQ(*c.rival, kM2);
    EXPECT_EQ(label("client.16777217.addr").text(),
              "Two machines answer with this id: 192.168.1.32:3333 / 192.168.1.33:3333");
}

TEST_F(MachineList, AnAnswerFromAProbeAddressTakesTheIdFromAnyOtherAddress) {
    // Given without a port, this still matches kM2 at port 3333.
    h.fake.prefs.setString("probeaddrs", "192.168.1.33");
    startApp();
    findreply(q1id(1), kM1);  // a forger answering first
    Desc real;
    real.name = "real";
    findreply(q1id(1), kM2, real);
    const client& c = *app->u.listclient[0];
    EXPECT_EQ(c.ip, kM2);
    EXPECT_EQ(c.names, "real");
    // The roles swap: the address that lost the entry stays on record as the rival.
    ASSERT_TRUE(c.rival.has_value());
    EXPECT_EQ(*c.rival, kM1);
    findreply(q1id(1), kM1);  // and the forger cannot take it back
    EXPECT_EQ(c.ip, kM2);
    EXPECT_EQ(c.names, "real");
}

TEST_F(MachineList, AnIdTwoAddressesClaimIsNeverConnectedAutomatically) {
    startApp(1);
    // Held off until both addresses have claimed the id; otherwise the first findreply would
    // connect at once, before there was any conflict to see.
    app->u.autoadd = false;
    findreply(q1id(1), kM1);
    findreply(q1id(1), kM2);
    app->u.autoadd = true;
    findreply(q1id(1), kM1);
    findreply(q1id(1), kM2);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_FALSE(app->u.dk.visible());
    // The conflict belongs to the id, not the address: kM2 is still the rival for id 1, yet id 2
    // from it connects.
    findreply(q1id(2), kM2);  // a machine of its own id still is
    ASSERT_NE(app->u.nowclient, nullptr);
    EXPECT_EQ(app->u.nowclient->id, q1id(2));
}

struct AutoCase {
    int autoconnect;
    int lastid;
    std::uint32_t connects;  // id connected after machines 1 then 2 answer; 0 = none
};

// LinkTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AutomaticConnection : public LinkTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutomaticConnection, ConnectsAtMostOnceByTheChoice) {
    const AutoCase c = GetParam();
    h.fake.prefs.setInt("lastid", c.lastid);
    startApp(c.autoconnect);
    findreply(q1id(1), kM1);
    findreply(q1id(2), kM2);
    // No connection counts as id 0, which neither machine uses, so one comparison covers both
    // outcomes.
    EXPECT_EQ(app->u.nowclient ? app->u.nowclient->id : 0u, c.connects);
    EXPECT_EQ(app->u.dk.visible(), c.connects != 0);
}

INSTANTIATE_TEST_SUITE_P(Choices, AutomaticConnection,
                         ::testing::Values(AutoCase{0, 0, q1id(1)},             // last machine, none stored: the first
                                           AutoCase{0, int(q1id(2)), q1id(2)},  // only the stored one
                                           AutoCase{0, int(q1id(9)), 0},        // stored one absent
                                           AutoCase{1, int(q1id(2)), q1id(1)},  // the first found
                                           AutoCase{2, 0, 0}));                 // never

TEST_F(MachineList, NoSecondAutomaticConnectionInTheSameRun) {
    startApp(1);
    findreply(q1id(1), kM1);
    ASSERT_NE(app->u.nowclient, nullptr);
    // Both steps are needed before machine 2 answers: with machine 1 still connected, a null
    // nowclient could not show that the second connection was withheld.
    app->u.backfind();
    app->widgets.get<Button>("intfindbtn").press();  // clears the list and the connected machine
    findreply(q1id(2), kM2);
    EXPECT_EQ(app->u.nowclient, nullptr);
    EXPECT_FALSE(app->u.dk.visible());
}

TEST_F(MachineList, AManualConnectionEndsAutomaticConnection) {
    startApp(1);
    app->u.autoadd = true;
    h.fake.prefs.setInt("autoconnect", 1);
    // Set to never while machine 1 is found, so that selectclient() makes the first connection and
    // not the automatic one.
    app->u.autoconnect.setValueWithoutNotify(2);
    findreply(q1id(1), kM1);
    app->u.selectclient(q1id(1));
    EXPECT_FALSE(app->u.autoadd);
    app->u.backfind();
    // Back to connecting to the first found, which leaves the cleared autoadd as the reason
    // machine 2 is not connected.
    app->u.autoconnect.setValueWithoutNotify(1);
    app->widgets.get<Button>("intfindbtn").press();
    findreply(q1id(2), kM2);
    EXPECT_EQ(app->u.nowclient, nullptr);
}

}  // namespace
