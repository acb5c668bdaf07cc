/*
 * Exercises the rules by which the app resends a request to a machine and finally gives up, on a
 * fake network that keeps what was sent. A test sends with sendorder or replysend, lets time pass
 * with h.periods, and hands frames to receive. A request stays pending in replylist until an
 * answer with its id and sequence number settles it or the app gives up. The fixture's machine is
 * wired in as nowclient, so giving up also changes its online field. The last test goes through
 * the socket's inbox and drain instead.
 */
#include <gtest/gtest.h>

#include "support/app_harness.h"

using namespace orvex;
using orvex::testing::AppHarness;

namespace {

const Endpoint kMachine{0xC0A80132, 3333};

class ReliableSend : public ::testing::Test {
protected:
    AppHarness h;
    App* app = nullptr;
    client machine;

    // Makes the machine current without a search: the client list is emptied and nowclient points
    // at the fixture's own object. The sent list is cleared last so that start-up traffic doesn't
    // enter the counts.
    void SetUp() override {
        app = &h.start();
        machine.id = 0x01000042;
        machine.ip = kMachine;
        machine.online = 2;
        machine.netstate = 1;
        machine.xinhao = 90;  // weak
        app->u.listclient.clear();
        app->u.nowclient = &machine;
        app->u.setNowonline(true);
        h.fake.net.sent.clear();
    }
    // Counts first sends and resends alike. The mask drops the top three bits, so 0x80 | code and
    // 0xC0 | code both count.
    int sendsTo(const Endpoint& e, std::uint8_t code) const {
        int n = 0;
        for (const auto& d : h.fake.net.sent)
            if (d.to == e && (d.bytes[0] & 0x1F) == code) ++n;
        return n;
    }
    void answer(std::uint32_t netcount, std::uint8_t code) {
        auto d = orvex::testing::frame(0xC0 | code, app->u.ident.id, netcount);
        app->u.receive(d.data(), d.size(), kMachine);
    }
};

TEST_F(ReliableSend, UnansweredRequestIsResentNineTimesAndGivenUpAfter66Periods) {
    ASSERT_TRUE(app->u.sendorder(o::report));
    // The nine resends are out by period 65; the 66th sends nothing more and gives up.
    h.periods(65);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(sendsTo(kMachine, o::report), 1 + 9);
    h.periods(1);
    EXPECT_FALSE(app->u.nowonline);
    EXPECT_EQ(app->u.zttext.text(), "Disconnected");
    EXPECT_EQ(app->f.resendcount, 9);
    EXPECT_EQ(app->f.failcount, 1);
    EXPECT_EQ(machine.online, 0);
    EXPECT_EQ(app->u.replylist.pendingCount(), 0);
}

TEST_F(ReliableSend, StrongLinkAlsoResendsAtTheFirstTwoTimeouts) {
    // With the fixture's 90 the first two timeouts pass without a resend. With these values they
    // don't, so 66 periods give 9 + 2 = 11 resends.
    machine.xinhao = 75;
    machine.netstate = 7;
    ASSERT_TRUE(app->u.sendorder(o::report));
    h.periods(2);
    EXPECT_EQ(sendsTo(kMachine, o::report), 2);
    h.periods(64);
    EXPECT_EQ(sendsTo(kMachine, o::report), 1 + 11);
    EXPECT_FALSE(app->u.nowonline);
}

TEST_F(ReliableSend, ResendsCarryTheFirstSequenceNumber) {
    ASSERT_TRUE(app->u.sendorder(o::report));
    h.periods(20);
    std::set<std::uint32_t> seqs;
    // Bytes 5 to 8 hold the sequence number. Keeping it the same lets an answer to whichever copy
    // arrived settle the request.
    for (const auto& d : h.fake.net.sent) seqs.insert(rd32(d.bytes.data() + 5));
    EXPECT_EQ(seqs.size(), 1u);
}

TEST_F(ReliableSend, AnAnswerSettlesTheRequestAndALateOneIsIgnored) {
    // Read before sending, because sendorder uses the current number and then moves on to the
    // next.
    const std::uint32_t seq = app->u.netcount;
    ASSERT_TRUE(app->u.sendorder(o::report));
    answer(seq, o::report);
    EXPECT_TRUE(app->u.checkreply(o::report));
    h.periods(100);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(sendsTo(kMachine, o::report), 1);
    // Given up, then answered late: nothing happens.
    const std::uint32_t seq2 = app->u.netcount;
    ASSERT_TRUE(app->u.sendorder(o::report));
    h.periods(66);
    ASSERT_FALSE(app->u.nowonline);
    answer(seq2, o::report);
    EXPECT_FALSE(app->u.nowonline);
}

TEST_F(ReliableSend, AnswerWithAnotherIdDoesNotSettle) {
    const std::uint32_t seq = app->u.netcount;
    ASSERT_TRUE(app->u.sendorder(o::report));
    auto d = orvex::testing::frame(0xC0 | o::report, app->u.ident.id + 1, seq);
    app->u.receive(d.data(), d.size(), kMachine);
    EXPECT_FALSE(app->u.checkreply(o::report));
}

TEST_F(ReliableSend, NinthRequestIsRefusedAndConsumesNoSequenceNumber) {
    // Eight requests with different codes fill the places for pending ones. The ninth is refused
    // before it takes a number or sends anything.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(app->u.sendorder(std::uint8_t(o::report + i)));
    const std::uint32_t before = app->u.netcount;
    const auto sentBefore = h.fake.net.sent.size();
    EXPECT_FALSE(app->u.sendorder(o::fac));
    EXPECT_EQ(app->u.netcount, before);
    EXPECT_EQ(h.fake.net.sent.size(), sentBefore);
    EXPECT_EQ(app->u.zttext.text(), "The network is busy and the sending failed");
}

TEST_F(ReliableSend, SendorderRefusesWhileOfflineButReplysendWorks) {
    app->u.setNowonline(false);
    EXPECT_FALSE(app->u.sendorder(o::report));
    EXPECT_TRUE(h.fake.net.sent.empty());
    app->u.udpsbuf[0] = o::findreply;
    app->u.udpslen = 11;
    EXPECT_TRUE(app->u.replysend(kMachine));
    EXPECT_EQ(sendsTo(kMachine, o::findreply), 1);
}

TEST_F(ReliableSend, GivingUpAbandonsEveryOtherPendingRequest) {
    ASSERT_TRUE(app->u.sendorder(o::report));
    h.periods(30);
    ASSERT_TRUE(app->u.sendorder(o::mcontrol, 'F'));
    // At 30 + 36 = 66 the first request runs out. The second is 36 periods old, too young to
    // expire by itself, but is dropped with it.
    h.periods(36);
    EXPECT_FALSE(app->u.nowonline);
    EXPECT_EQ(app->u.replylist.pendingCount(), 0);
}

TEST_F(ReliableSend, SendErrorRenewsTheSocketAndTheRequestStaysPending) {
    const int created = h.fake.net.created;
    // Makes one send fail. sendorder still returns true, since the request is kept and a later
    // resend goes out through the new socket.
    h.fake.net.failSends = 1;
    ASSERT_TRUE(app->u.sendorder(o::report));
    EXPECT_EQ(h.fake.net.created, created + 1);
    EXPECT_FALSE(app->u.checkreply(o::report));
    h.periods(9);  // third timeout resends
    EXPECT_GE(sendsTo(kMachine, o::report), 1);
}

TEST_F(ReliableSend, GiveUpMessageDependsOnTheMachinesLastKnownState) {
    struct Case {
        bool online;
        std::uint8_t machineOnline;
        const char* text;
        int failcount;
    };
    // The failure is counted where the connection was up. Without one, an online value of 255
    // selects the shut-down text and 0 the vaguer one.
    const Case cases[] = {
        {true, 2, "Disconnected", 1},
        {false, 255, "Connection failed, the machine has been shut down", 0},
        {false, 0, "Connection failed, maybe the machine has been shut down or the signal is too poor", 0},
    };
    for (const auto& c : cases) {
        AppHarness hh;
        App& a = hh.start();
        client m;
        m.ip = kMachine;
        m.online = c.machineOnline;
        a.u.nowclient = &m;
        a.u.setNowonline(c.online);
        a.u.udpsbuf[0] = o::findreply;
        a.u.udpslen = 11;
        ASSERT_TRUE(a.u.replysend(kMachine));
        hh.periods(66);
        EXPECT_EQ(a.u.zttext.text(), c.text);
        EXPECT_EQ(a.f.failcount, c.failcount);
        // m is destroyed before hh, so the App must not keep pointing at it.
        a.u.nowclient = nullptr;
    }
}

TEST_F(ReliableSend, EveryThirdFailureAdvisesOnTheNetwork) {
    struct Case {
        std::uint8_t netstate;
        const char* start;
    };
    for (const Case& c : {Case{2, "The current hotspot"}, Case{1, "The current WIFI"}}) {
        machine.netstate = c.netstate;
        // Starting from 2 makes the next failure the third. The online state is set again too,
        // because the failure of the previous round cleared it.
        app->f.failcount = 2;
        machine.online = 2;
        app->u.setNowonline(true);
        ASSERT_TRUE(app->u.sendorder(o::report));
        h.periods(66);
        EXPECT_EQ(app->f.failcount, 3);
        EXPECT_EQ(app->u.zttext.text().rfind(c.start, 0), 0u) << app->u.zttext.text();
    }
}

TEST_F(ReliableSend, FirmwareUpdateRequestGivenUpReportsOnTheProgressPanelAndStaysOnline) {
    app->u.otaing = 1;
    app->u.progressno.setVisible(true);
    // Giving up on this code keeps the connection: the progress panel shows the reason, and
    // progressok takes the place of progressno.
    ASSERT_TRUE(app->u.sendorder(o::intota, 1));
    h.periods(66);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(app->widgets.get<Label>("progresstext").text(), "Initialization upgrade not responding,unable to upgrade");
    EXPECT_TRUE(app->u.progressok.visible());
    EXPECT_FALSE(app->u.progressno.visible());
}

TEST_F(ReliableSend, MachineRequestsAreAnsweredToTheirSenderAndRepeatsAreFlagged) {
    const Endpoint sender{0xC0A80177, 40001};
    auto req = orvex::testing::frame(0x80 | 17, 0x02000001, 500);
    app->u.receive(req.data(), req.size(), sender);
    // A repeat is answered again, since the first answer may have been lost. Both answers go to
    // the address the request came from and copy its bytes 1 to 8.
    app->u.receive(req.data(), req.size(), sender);
    ASSERT_EQ(h.fake.net.sent.size(), 2u);
    for (const auto& d : h.fake.net.sent) {
        EXPECT_EQ(d.to, sender);
        ASSERT_EQ(d.bytes.size(), 11u);
        EXPECT_EQ(d.bytes[0], 0xC0);
        EXPECT_TRUE(std::equal(d.bytes.begin() + 1, d.bytes.begin() + 9, req.begin() + 1));
    }
}

TEST_F(ReliableSend, AnswersAreNeverAnswered) {
    // An answer to an answer could start an endless exchange between the two sides.
    auto ans = orvex::testing::frame(0xC0 | o::report, app->u.ident.id, 1);
    app->u.receive(ans.data(), ans.size(), kMachine);
    EXPECT_TRUE(h.fake.net.sent.empty());
}

}  // namespace

TEST(ReceiveLoop, AnEmptyDatagramDoesNotHoldUpTheOnesBehindIt) {
    AppHarness h;
    App& app = h.start();
    auto* sock = h.fake.net.socketAt(app.u.socket()->localEndpoint().port);
    ASSERT_NE(sock, nullptr);
    const Endpoint sender{0xC0A80177, 40001};
    // A read of zero bytes must not pass for an empty queue, or the request behind it would be
    // left in the inbox.
    sock->inbox.push_back({sender, sock->localEndpoint(), {}});
    auto req = orvex::testing::frame(0x80 | 17, 0x02000001, 77);
    sock->inbox.push_back({sender, sock->localEndpoint(), req});
    h.fake.net.sent.clear();
    app.u.drain();
    EXPECT_TRUE(sock->inbox.empty());
    ASSERT_EQ(h.fake.net.sent.size(), 1u);
    EXPECT_EQ(h.fake.net.sent[0].to, sender);
}
