/*
 * Checks the 11-byte datagram header, the sender identity, endpoint parsing and port binding. In
 * the header, byte 0 holds flags and code, bytes 1-4 the id, 5-8 the netcount and 9-10 the total
 * length. A datagram is accepted only when that length equals its real size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/fakes/fake_network.h"
#include "platform/random.h"
#include "protocol/bytes.h"
#include "protocol/frame.h"
#include "protocol/identity.h"

using namespace orvex;

namespace {
std::vector<std::uint8_t> datagram(std::size_t size, std::uint16_t lengthField, std::uint8_t b0 = 0x83) {
    std::vector<std::uint8_t> d(size, 0);
    d[0] = b0;
    // The length field ends at byte 10, so a shorter datagram has no room for it and is left
    // without one.
    if (size >= 11) wr16(d.data() + 9, lengthField);
    return d;
}
}  // namespace

TEST(Frame, AcceptsOnlyDatagramsWhoseLengthFieldMatchesTheirSize) {
    struct Case {
        std::size_t size;
        std::uint16_t field;
        std::uint8_t b0;
        bool ok;
    };
    // 0x03 lacks the top bit that the accepted first bytes have, so it is refused despite a
    // correct length. The sizes of 20 with fields 21 and 19 show that a mismatch in either
    // direction is refused.
    const Case cases[] = {
        {11, 11, 0x83, true},  {20, 20, 0xC4, true},  {20, 21, 0x83, false}, {20, 19, 0x83, false},
        {10, 10, 0x83, false}, {11, 11, 0x03, false}, {1460, 1460, 0x8C, true},
    };
    for (const auto& c : cases) {
        auto d = datagram(c.size, c.field, c.b0);
        EXPECT_EQ(acceptDatagram(d.data(), d.size()).has_value(), c.ok) << c.size << "/" << c.field;
    }
    // A 10-byte datagram whose field at bytes 9-10 reads 10.
    std::vector<std::uint8_t> ten(10, 0);
    ten[0] = 0x83;
    // Byte 9 is the last one present, so the size has to be checked before the two-byte field is
    // read.
    ten[9] = 10;
    EXPECT_FALSE(acceptDatagram(ten.data(), ten.size()));
}

TEST(Frame, TheOneByteProbeIsNeverFramed) {
    for (std::uint8_t probe : {std::uint8_t(1), std::uint8_t(2)})
        EXPECT_FALSE(acceptDatagram(&probe, 1).has_value());
}

TEST(Frame, ClassifiesAnswersAndReadsTheHeaderFields) {
    // 0xC4 is 0x80, plus 0x40 for an answer, plus code 4.
    auto d = datagram(12, 12, 0xC4);
    wr32(d.data() + 1, 0x0A0B0C0D);
    wr32(d.data() + 5, 123456);
    auto h = acceptDatagram(d.data(), d.size());
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->answer);
    EXPECT_EQ(h->code, 4);
    EXPECT_EQ(h->id, 0x0A0B0C0Du);
    EXPECT_EQ(h->netcount, 123456u);
}

TEST(Frame, AnswerHeaderCopiesTheRequestIdentity) {
    auto req = datagram(11, 11, 0x8A);
    // Fills id and netcount with distinct bytes, 17 to 136, so a shifted or swapped copy shows.
    for (int i = 1; i <= 8; ++i) req[std::size_t(i)] = std::uint8_t(i * 17);
    std::vector<std::uint8_t> out(20, 0);
    writeAnswerHeader(out.data(), req.data(), 0x0A, 20);
    EXPECT_EQ(out[0], 0xCA);
    EXPECT_TRUE(std::equal(out.begin() + 1, out.begin() + 9, req.begin() + 1));
    EXPECT_EQ(rd16(out.data() + 9), 20);
}

TEST(Identity, TakesTheFirstInterfaceWithAUsableHardwareAddress) {
    SeededRandom r(1);
    std::vector<NetInterface> nifs = {
        {"lo", {0, 0, 0, 0, 0, 0}, {{0x7F000001, 0xFF000000}}},
        {"eth0", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {}},  // first byte zero
        {"wlan0", {0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, {{0xC0A80105, 0xFFFFFF00}}},
    };
    Identity id = makeIdentity(nifs, r);
    // The first three bytes are the hardware address read from its end. The id is the four bytes
    // with the first as the lowest: 60 50 40 60 becomes 0x60405060.
    EXPECT_EQ(id.idbyte, (std::array<std::uint8_t, 4>{0x60, 0x50, 0x40, 0x60}));
    EXPECT_EQ(id.id, 0x60405060u);
}

TEST(Identity, WithoutAUsableInterfaceEveryByteIsRandomInRange) {
    // Fifty fixed seeds sample the range while keeping any failure repeatable.
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        SeededRandom r(seed);
        Identity id = makeIdentity({}, r);
        for (auto b : id.idbyte) {
            EXPECT_GE(b, 1);
            EXPECT_LE(b, 253);
        }
        const std::uint32_t n = seedNetcount(r);
        EXPECT_EQ(n % 10000, 0u);
        EXPECT_GE(n, 10000u);
        EXPECT_LT(n, 400000000u);
    }
}

TEST(Endpoint, ParsesHostAndOptionalPort) {
    Endpoint e;
    ASSERT_TRUE(parseEndpoint("127.0.0.1:40001", 3333, e));
    EXPECT_EQ(e, (Endpoint{0x7F000001, 40001}));
    ASSERT_TRUE(parseEndpoint("10.1.2.3", 3333, e));
    EXPECT_EQ(e, (Endpoint{0x0A010203, 3333}));
    // Port 0 and ports above 65535 are refused, as are a colon without a port and trailing
    // characters.
    for (const char* bad : {"", "1.2.3", "1.2.3.4:", "1.2.3.4:70000", "256.1.1.1", "a.b.c.d", "1.2.3.4:0", "1.2.3.4x"})
        EXPECT_FALSE(parseEndpoint(bad, 3333, e)) << bad;
}

TEST(BindWithFallback, TakesTheNextFreePortAndEnablesBroadcast) {
    FakeNetwork net;
    net.takenPorts = {3333, 3334};
    auto s = bindWithFallback(net, 0, 3333);
    ASSERT_TRUE(s);
    // 3333 and 3334 are taken, so the search goes up by one each time and ends at 3335.
    EXPECT_EQ(s->localEndpoint().port, 3335);
    EXPECT_TRUE(static_cast<FakeUdpSocket&>(*s).broadcastEnabled());
}
