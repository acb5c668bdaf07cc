// Only the connected machine speaks for itself: datagrams that carry its id
// but come from another address or port are answered as a machine expects
// and change nothing.
#include "link_fixture.h"

using namespace orvex;
using namespace orvex::testing;

namespace {

const Endpoint kMachine{0xC0A80120, 3333};
const std::uint32_t kId = q1id(3);

// Starts from a running job with recognisable values, so that one check can show that a datagram
// changed nothing. The two hooks record whether a request got past the link code into the
// application.
class TrustedSender : public LinkTest {
protected:
    // Codes handed to the play hook, in order of arrival.
    std::vector<int> asked;
    // Counts the requests for job data that reached the hook.
    int dataCalls = 0;

    void SetUp() override {
        startApp();
        connectTo(kId, kMachine);
        app->widgets.get<Toggle>("dkoversoundcheckbox").setValue(true);
        app->u.hooks.machineAsksToPlay = [this](std::uint8_t code) { asked.push_back(code); };
        // Stands in for the job: it fills in only the first byte of the answer and reports a
        // length of 11.
        app->u.hooks.jobData = [this](std::uint8_t code, const std::uint8_t*, std::size_t, std::uint8_t* answer) {
            ++dataCalls;
            answer[0] = code;
            return std::uint16_t(11);
        };
        // A job is running at 20 %.
        app->u.nowclient->zt = 2;
        // Progress is in hundredths of a percent, so 2000 is the 20 %.
        app->u.ibfb = 2000;
        app->u.setzttext("engraving", false, 60);
    }
    // Sends a request under the machine's id from any endpoint. A netcount of 0 means "take the
    // next sequence number", so 0 itself cannot be sent on purpose.
    void request(const Endpoint& from, std::uint8_t code, std::vector<std::uint8_t> payload,
                 std::uint32_t netcount = 0) {
        deliver(from, frame(0x80 | code, kId, netcount ? netcount : seq++, std::move(payload)));
    }
    // Needs at least one datagram already sent, since back() on an empty list is undefined.
    const Datagram& lastAnswer() const { return h.fake.net.sent.back(); }
    void expectNothingChanged(const char* what) {
        EXPECT_TRUE(app->u.nowonline) << what;
        EXPECT_EQ(app->u.nowclient->zt, 2) << what;
        EXPECT_EQ(app->u.ibfb, 2000) << what;
        EXPECT_EQ(status(), "engraving") << what;
        EXPECT_TRUE(h.fake.sound.played.empty()) << what;
        EXPECT_TRUE(asked.empty()) << what;
        EXPECT_EQ(dataCalls, 0) << what;
        EXPECT_EQ(app->u.nowclient->ip, kMachine) << what;
    }
};

TEST_F(TrustedSender, RequestsWithTheMachinesIdFromElsewhereAreAnsweredButChangeNothing) {
    struct Case {
        const char* what;
        std::uint8_t code;
        std::vector<std::uint8_t> payload;
        std::uint8_t answer;  // first byte of the answer the forger gets
    };
    // The first payload would end the job: state 0, mode 5, and progress bytes 0x10 0x27, which
    // read low byte first are 10000, or 100%. The two data requests expect 0xC8 as the first byte
    // of the answer, the others 0xC0.
    const Case cases[] = {
        {"a job that ended online", o::report_zt, {0, 5, 0x10, 0x27, 0, 0, 0}, 0xC0},
        {"a power-off", o::fac, {1, 's', 2}, 0xC0},
        {"a restart", o::fac, {1, 's', 1}, 0xC0},
        {"an error report", o::fac, {6, 'e', 3, 4, 5, 6, 7, 0, 9, 10, 11, 12}, 0xC0},
        {"play online", o::intzxdk, {}, 0xC0},
        {"play offline", o::intlxdk, {}, 0xC0},
        {"send the preview again", o::preview, {}, 0xC0},
        {"a point packet", o::zxdown, {1, 0, 0, 0, 0}, 0xC8},
        {"an image chunk", o::lxdown, {0, 4, 0, 0, 0, 0}, 0xC8},
    };
    // One forger differs only in the port and the other only in the address, so a check of just
    // one of the two would let a forger through.
    const Endpoint forgers[] = {{kMachine.addr, 40000}, {kMachine.addr + 1, kMachine.port}};
    for (const Endpoint& forger : forgers)
        for (const Case& c : cases) {
            request(forger, c.code, c.payload);
            // Runs after every single request, so a failure names the request that caused it.
            expectNothingChanged(c.what);
            EXPECT_EQ(lastAnswer().to, forger) << c.what;
            EXPECT_EQ(lastAnswer().bytes[0], c.answer) << c.what;
        }
}

// The counterpart of the forged requests: it shows that they were ignored because of their sender
// and not because their payloads were unusable.
TEST_F(TrustedSender, TheSameRequestsFromTheMachineAreActedOn) {
    request(kMachine, o::intzxdk, {});
    request(kMachine, o::zxdown, {1, 0, 0, 0, 0});
    request(kMachine, o::report_zt, {0, 5, 0x10, 0x27, 0, 0, 0});
    EXPECT_EQ(asked, std::vector<int>{o::intzxdk});
    EXPECT_EQ(dataCalls, 1);
    EXPECT_EQ(status(), "Online engraving has been completed");
    EXPECT_EQ(app->u.nowclient->zt, 0);
    // The power-off comes last because it takes the link offline, and the earlier requests need
    // the connection.
    request(kMachine, o::fac, {1, 's', 2});
    EXPECT_FALSE(app->u.nowonline);
}

TEST_F(TrustedSender, AForgerCannotMakeTheMachinesNextRequestLookLikeARepeat) {
    const Endpoint forger{kMachine.addr, 40000};
    // Both senders use number 7000. If the forged request were remembered as seen, the machine's
    // real one would pass for a repeat and its completion text would never appear.
    request(forger, o::report_zt, {0, 5, 0x10, 0x27, 0, 0, 0}, 7000);
    expectNothingChanged("the forged one");
    request(kMachine, o::report_zt, {0, 5, 0x10, 0x27, 0, 0, 0}, 7000);
    EXPECT_EQ(status(), "Online engraving has been completed");
}

TEST_F(TrustedSender, AnAnswerFromElsewhereSettlesNothingAndShowsNothing) {
    ASSERT_TRUE(app->u.sendorder(o::report));
    Report r;
    r.ibfb = 10000;
    const Endpoint forger{kMachine.addr, 40000};
    // The payload is a valid report for an open poll; only the sender's port is wrong.
    answer(o::report, forger, reportPayload(r));
    EXPECT_EQ(app->u.statusReports, 0);
    EXPECT_EQ(app->u.ibfb, 2000);
    EXPECT_FALSE(app->u.checkreply(o::report)) << "the poll still waits for the machine";
    // The poll is still open, so the same bytes from the right endpoint now settle it and progress
    // moves from 2000 to 10000.
    answer(o::report, kMachine, reportPayload(r));
    EXPECT_EQ(app->u.statusReports, 1);
    EXPECT_EQ(app->u.ibfb, 10000);
}

TEST_F(TrustedSender, AFindreplyWithTheMachinesIdDoesNotMoveTheConnection) {
    const Endpoint forger{0xC0A80166, 3333};
    Desc d;
    d.name = "forged";
    // While the link is online, a findreply with a known id is answered with 0xC1 but may change
    // neither the stored address nor the name.
    findreply(kId, forger, d);
    EXPECT_EQ(lastAnswer().to, forger);
    EXPECT_EQ(lastAnswer().bytes[0], 0xC1);
    expectNothingChanged("findreply");
    EXPECT_NE(app->u.nowclient->names, "forged");
    ASSERT_TRUE(app->u.sendorder(o::report));
    EXPECT_EQ(lastAnswer().to, kMachine) << "the polls still go to the machine";
}

TEST_F(TrustedSender, AfterTheMachineStoppedAnsweringItMayComeBackAtAnotherAddress) {
    // Nothing answers the polls: one is given up and the link goes offline.
    app->advance(5000);
    // The move is accepted only because the link is down. If it were still online, the findreply
    // below would be the forged case of the previous test.
    ASSERT_FALSE(app->u.nowonline);
    ASSERT_EQ(app->u.nowclient->online, 0);
    const Endpoint moved{0xC0A80166, 3333};
    findreply(kId, moved);
    EXPECT_TRUE(app->u.nowonline);
    EXPECT_EQ(app->u.nowclient->ip, moved);
    // The stored address alone is not enough; the next poll must really go to the new place.
    ASSERT_TRUE(app->u.sendorder(o::report));
    EXPECT_EQ(h.fake.net.sent.back().to, moved);
}

}  // namespace
