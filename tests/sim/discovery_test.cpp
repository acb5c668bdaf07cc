// Probes, the machine's description, its resends, and the connect answer.
#include <cctype>

#include "sim/access_code.h"
#include "sim_fixture.h"

using namespace orvex;
using namespace orvex::sim;
using namespace orvex::sim::testing;

namespace {

// Each row pairs the options given to the simulator with the fields the reply must decode to. The
// expected values follow Description's member order, so a member added or moved there shifts every
// row.
struct DescriptionCase {
    const char* label;
    SimOptions options;
    Description expected;
};

// Lets a table row change a few defaults in place. The parameter is a plain function pointer, so
// the lambdas passed in cannot capture anything.
SimOptions with(void (*edit)(SimOptions&)) {
    SimOptions o;
    edit(o);
    return o;
}

const DescriptionCase kDescriptions[] = {
    {"defaults",
     {},
     {1, 1, 1, 0, 0, 1, 80, 40, 3, 505, 330 + 72 + 5, 450, 0, "Orvex Q1"}},
    {"every field set",
     with([](SimOptions& o) {
         o.model = 4;
         o.version = 0x5A5;  // uses the three high bits that share byte 13 with the colour
         o.pcb = 7;
         // 31 sets all five bits that the version's three leave free in the shared byte, so a
         // spill from either field into the other would change a decoded value.
         o.color = 31;
         o.name = "Laser 镭射";
         o.serial = 0xABCDEF;
         o.accessCode = 4821;
         o.battery = 5;  // low: flag set
         o.power = 0;    // on battery: no input voltage
         // The reply carries tenths of a degree above -20, so 31.5 becomes (31.5 + 20) * 10 = 515.
         o.temperature = 31.5;
         o.signal = 96;
         o.netstate = 10;
     }),
     {4, 7, 31, 0, 10, 0, 0x80 | 5, 96, 0x5A5, 0, 330 + 5, 515, encodeAccessCode(4821), "Laser 镭射"}},
    {"no battery fitted",
     with([](SimOptions& o) {
         // Without a battery the level reads 127 and the battery voltage 0, while power reads 3
         // instead of the default 1.
         o.battery.reset();
         // The lower end of the temperature scale, which must arrive as 0.
         o.temperature = -20;
         o.netstate = 9;
     }),
     {1, 1, 1, 0, 9, 3, 127, 40, 3, 505, 0, 0, 0, "Orvex Q1"}},
    {"access code under another key",
     with([](SimOptions& o) {
         o.accessCode = 1;
         // The sum wraps at 16 bits: 1 + 0xFFFF is 0, and 0 xor 0xFFFF gives the expected 0xFFFF.
         o.accessKey = 0xFFFF;
     }),
     {1, 1, 1, 0, 0, 1, 80, 40, 3, 505, 407, 450, 0xFFFF, "Orvex Q1"}},
    {"model outside the table",
     with([](SimOptions& o) { o.model = 11; }),
     {11, 1, 1, 0, 0, 1, 80, 40, 0, 505, 407, 450, 0, "Orvex Q11"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw bytes
// of the struct.
void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.label; }

class FindreplyDescription : public SimOnFakeNet, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(FindreplyDescription, CarriesTheConfiguredMachine) {
    const auto& c = GetParam();
    start(c.options);
    probe();
    const Received r = exchange();
    ASSERT_TRUE(r.isRequest());
    ASSERT_EQ(r.code(), o::findreply);
    EXPECT_EQ(r.lengthField(), r.bytes.size());
    EXPECT_EQ(r.id(), sim->id());
    // The top byte of the machine's identity holds its model number.
    EXPECT_EQ(r.id() >> 24, c.expected.model);

    const Description d = describeFindreply(r);
    const Description& e = c.expected;
    EXPECT_EQ(d.model, e.model);
    EXPECT_EQ(d.pcb, e.pcb);
    EXPECT_EQ(d.color, e.color);
    EXPECT_EQ(d.version, e.version);
    EXPECT_EQ(d.zt, e.zt);
    EXPECT_EQ(d.netstate, e.netstate);
    EXPECT_EQ(d.power, e.power);
    EXPECT_EQ(d.dianliang, e.dianliang);
    EXPECT_EQ(d.xinhao, e.xinhao);
    EXPECT_EQ(d.dianya, e.dianya);
    EXPECT_EQ(d.batv, e.batv);
    EXPECT_EQ(d.wendu, e.wendu);
    EXPECT_EQ(d.safecodejm, e.safecodejm);
    EXPECT_EQ(d.name, e.name);
    // The name follows 25 fixed bytes and is counted in bytes, not characters: the two Chinese
    // characters take three each in UTF-8, so that reply is 25 + 12 = 37 bytes long.
    EXPECT_EQ(r.bytes.size(), 25 + e.name.size());
}

INSTANTIATE_TEST_SUITE_P(Options, FindreplyDescription, ::testing::ValuesIn(kDescriptions),
                         [](const auto& info) {
                             std::string s = info.param.label;
                             // Test names may hold only letters, digits and underscores. The cast
                             // keeps isalnum defined for negative char values, and labels must
                             // still differ after the replacement.
                             for (auto& ch : s)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST(AccessCodeEncoding, IsReversibleAndNeverZeroForACode) {
    // The counter is wider than 16 bits because a 16-bit one would wrap after 65535 and the loop
    // would not end.
    for (unsigned code = 1; code <= 65535; ++code) {
        const std::uint16_t e = encodeAccessCode(std::uint16_t(code));
        ASSERT_NE(e, 0) << code;
        // Encoding adds the key and then xors with it, so decoding xors first and subtracts
        // second. The result is 0 only when the sum equals the key, which needs code 0.
        const std::uint16_t back = std::uint16_t((e ^ defaultAccessCodeKey) - defaultAccessCodeKey);
        ASSERT_EQ(back, code);
    }
    EXPECT_EQ(encodeAccessCode(0), 0);
}

class Discovery : public SimOnFakeNet {};

TEST_F(Discovery, AnswersBothProbeBytesAndIgnoresOtherSingleBytes) {
    start();
    for (std::uint8_t b : {0, 3, 0x7F, 0x81, 0xC1}) probe(b);
    poll();
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(sim->counters().invalidDropped, 5u);

    probe(1);
    probe(2);
    poll();
    const auto r = received();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code(), o::findreply);
    EXPECT_EQ(r[1].code(), o::findreply);
    EXPECT_EQ(sim->counters().probesSeen, 2u);
}

TEST_F(Discovery, SendsItsDescriptionToTheProbersAddressAndPort) {
    start();
    auto other = net.create();
    ASSERT_TRUE(other->bind({0x0A000002, 6001}));
    const std::uint8_t one = 1;
    other->sendTo(machineAt, &one, 1);
    poll();
    EXPECT_TRUE(received().empty());
    std::uint8_t buf[256];
    Endpoint from;
    ASSERT_GT(other->receive(buf, sizeof buf, from), 0);
    EXPECT_EQ(buf[0], 0x80 | o::findreply);
    // The fake network's own log must agree that the last datagram went to the second socket.
    EXPECT_EQ(net.sent.back().to, (Endpoint{0x0A000002, 6001}));
}

TEST_F(Discovery, UnansweredDescriptionIsResentWithTheSameIdentityThenGivenUp) {
    SimOptions opts;
    start(opts);
    const auto& gaps = opts.retryGapsMs;
    probe();
    poll();
    const Received first = received().at(0);

    int total = 0;
    for (int g : gaps) total += g;
    // Ten milliseconds before the gaps run out, each gap but the last has ended in a resend. The
    // last gap is the wait before giving up, so three gaps would mean two resends.
    advance(total - 10);
    auto resends = received();
    EXPECT_EQ(resends.size(), gaps.size() - 1);
    // Resends repeat the whole packet, sequence number included, so an answer to any copy settles
    // the request.
    for (const auto& r : resends) EXPECT_EQ(r.bytes, first.bytes);
    EXPECT_EQ(sim->pendingRequests(), 1u);

    advance(10);
    EXPECT_EQ(sim->pendingRequests(), 0u);
    EXPECT_EQ(sim->counters().requestsGivenUp, 1u);
    advance(5000);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(sim->counters().retriesSent, gaps.size() - 1);
}

TEST_F(Discovery, AnsweredDescriptionIsNotResent) {
    start();
    probe();
    poll();
    const Received first = received().at(0);
    // Letting the first gap pass shows that an answer still counts after a resend has gone out.
    advance(sim->options().retryGapsMs[0]);
    ASSERT_EQ(received().size(), 1u);  // one resend
    answer(first, o::find);
    advance(10);
    EXPECT_EQ(sim->counters().answersIn, 1u);
    EXPECT_EQ(sim->pendingRequests(), 0u);
    advance(5000);
    EXPECT_TRUE(received().empty());
}

TEST_F(Discovery, AnswerWithAnotherIdentityDoesNotSettleTheDescription) {
    start();
    probe();
    poll();
    const Received first = received().at(0);
    // First a wrong identity with the right sequence number, then the reverse: both must match
    // before an answer settles anything.
    sendRaw(frame(0xC1, first.id() ^ 1, first.netcount()));
    sendRaw(frame(0xC1, first.id(), first.netcount() + 1));
    poll();
    EXPECT_EQ(sim->counters().staleAnswers, 2u);
    EXPECT_EQ(sim->pendingRequests(), 1u);
}

TEST_F(Discovery, EachProbeGetsAFreshSequenceNumberAndReplacesTheOlderDescription) {
    start();
    probe();
    poll();
    const Received a = received().at(0);
    probe();
    poll();
    const Received b = received().at(0);
    EXPECT_EQ(b.netcount(), a.netcount() + 1);
    EXPECT_EQ(b.id(), a.id());
    // The new description takes the old one's place in the resend queue, so repeated probing does
    // not pile up requests.
    EXPECT_EQ(sim->pendingRequests(), 1u);
    answer(a, o::find);  // too late: the older one was replaced
    poll();
    EXPECT_EQ(sim->counters().staleAnswers, 1u);
}

TEST_F(Discovery, ConnectRequestIsAnsweredWithItsOwnIdentityAndNoPayload) {
    start();
    const std::uint32_t n = request(o::findreply);
    const Received r = exchange();
    EXPECT_EQ(r.first(), 0xC2);
    // An answer echoes the requester's identity, unlike the description, which is a request of the
    // machine's own and carries the machine's.
    EXPECT_EQ(r.id(), kAppId);
    EXPECT_EQ(r.netcount(), n);
    // Eleven bytes is the bare header, so payload begins at byte 11.
    EXPECT_EQ(r.bytes.size(), 11u);
    EXPECT_EQ(r.lengthField(), 11u);
    // Connecting also makes the machine remember who its application is.
    ASSERT_TRUE(sim->peer().has_value());
    EXPECT_EQ(sim->peer()->port, kAppPort);
}

}  // namespace
