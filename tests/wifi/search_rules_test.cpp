/*
 * Checks the rules for where search probes are sent and how an access code is encoded. Broadcast
 * targets are derived from the addresses and masks of the network interfaces, and further targets
 * come from a comma-separated list; both use port 3333 by default and stop at 24 endpoints. The
 * functions under test work on their arguments alone, so the tests share no state and need no
 * order.
 */
#include <gtest/gtest.h>

#include "wifi/access_code.h"
#include "wifi/broadcast_list.h"
#include "wifi/probe_addrs.h"

using namespace orvex;

namespace {
// The first octet is the highest byte: ip(192, 168, 1, 9) is 0xC0A80109.
constexpr std::uint32_t ip(int a, int b, int c, int d) { return std::uint32_t(a << 24 | b << 16 | c << 8 | d); }
}  // namespace

TEST(BroadcastList, TakesUsualNetworksAndTheHotspotRule) {
    struct Case {
        std::uint32_t addr, mask;
        bool findallip;
        std::uint32_t broadcast;  // 0 = not taken
    };
    const Case cases[] = {
        {ip(192, 168, 1, 5), ip(255, 255, 255, 0), false, ip(192, 168, 1, 255)},
        {ip(10, 1, 2, 3), ip(255, 0, 0, 0), false, ip(10, 255, 255, 255)},
        {ip(172, 20, 10, 2), ip(255, 255, 255, 240), false, ip(172, 20, 10, 15)},  // phone hotspot
        {ip(192, 168, 1, 20), ip(255, 255, 255, 240), false, 0},                  // a /28 elsewhere
        {ip(192, 168, 1, 20), ip(255, 255, 255, 240), true, ip(192, 168, 1, 31)},
        {ip(172, 21, 10, 2), ip(255, 255, 255, 240), false, 0},
        {ip(127, 0, 0, 1), ip(255, 0, 0, 0), true, 0},
        {ip(169, 254, 3, 4), ip(255, 255, 0, 0), true, 0},
        {ip(0, 0, 0, 0), 0, true, 0},
        {ip(100, 64, 0, 9), 0, false, ip(255, 255, 255, 255)},
    };
    for (const auto& c : cases) {
        const auto got = broadcastEndpoints({{"if", {}, {{c.addr, c.mask}}}}, c.findallip);
        if (c.broadcast == 0) {
            EXPECT_TRUE(got.empty()) << ipv4ToString(c.addr);
        } else {
            ASSERT_EQ(got.size(), 1u) << ipv4ToString(c.addr);
            EXPECT_EQ(got[0], (Endpoint{c.broadcast, 3333}));
        }
    }
}

TEST(BroadcastList, KeepsInterfaceOrderAndAtMost24) {
    std::vector<NetInterface> itfs;
    itfs.push_back({"lo", {}, {{ip(127, 0, 0, 1), ip(255, 0, 0, 0)}}});
    for (int i = 0; i < 30; ++i) itfs.push_back({"e", {}, {{ip(10, 0, i, 7), ip(255, 255, 255, 0)}}});
    const auto got = broadcastEndpoints(itfs, false);
    ASSERT_EQ(got.size(), 24u);
    EXPECT_EQ(got.front().addr, ip(10, 0, 0, 255));
    // The skipped loopback entry uses up none of the 24 places; if it did, the last network would
    // be 10.0.22.
    EXPECT_EQ(got.back().addr, ip(10, 0, 23, 255));
}

TEST(BroadcastList, EveryAddressOfAnInterfaceIsItsOwnNetwork) {
    // The 169.254 address sits between two good ones to show that skipping it doesn't end the walk
    // through that interface.
    const std::vector<NetInterface> itfs = {
        {"lo", {}, {{ip(127, 0, 0, 1), ip(255, 0, 0, 0)}}},
        {"eth0", {}, {{ip(10, 1, 1, 5), ip(255, 255, 255, 0)}, {ip(169, 254, 1, 1), ip(255, 255, 0, 0)},
                      {ip(10, 2, 2, 5), ip(255, 255, 255, 0)}}},
        {"wlan0", {}, {{ip(192, 168, 4, 2), ip(255, 255, 255, 0)}}},
    };
    EXPECT_EQ(broadcastEndpoints(itfs, false),
              (std::vector<Endpoint>{{ip(10, 1, 1, 255), 3333}, {ip(10, 2, 2, 255), 3333}, {ip(192, 168, 4, 255), 3333}}));
    // The bound of 24 counts addresses, not interfaces.
    std::vector<NetInterface> many(1, NetInterface{"e", {}, {}});
    for (int i = 0; i < 30; ++i) many[0].ipv4.push_back({ip(10, 0, i, 7), ip(255, 255, 255, 0)});
    const auto got = broadcastEndpoints(many, false);
    ASSERT_EQ(got.size(), 24u);
    EXPECT_EQ(got.back().addr, ip(10, 0, 23, 255));
}

TEST(ProbeAddresses, ParsesHostsPortsAndNamesBadEntries) {
    // Blanks around an entry are trimmed, a missing port becomes 3333 and an empty entry is passed
    // over without being reported. Port 99999 does not fit in 16 bits, and host names other than
    // localhost are not accepted.
    const ProbeAddrs p = parseProbeAddrs(" 192.168.1.9 , localhost:3340,,10.0.0.1:99999, printer, 127.0.0.1:3340,0.0.0.0");
    ASSERT_EQ(p.endpoints.size(), 2u);
    EXPECT_EQ(p.endpoints[0], (Endpoint{ip(192, 168, 1, 9), 3333}));
    EXPECT_EQ(p.endpoints[1], (Endpoint{ip(127, 0, 0, 1), 3340}));  // the repeat is dropped
    EXPECT_EQ(p.bad, (std::vector<std::string>{"10.0.0.1:99999", "printer", "0.0.0.0"}));
    EXPECT_TRUE(parseProbeAddrs("").endpoints.empty());
    EXPECT_TRUE(parseProbeAddrs("").bad.empty());
}

TEST(ProbeAddresses, UsesTheFirst24) {
    std::string s;
    // The trailing comma leaves an empty last entry, which must not count: 30 addresses less 24
    // used gives an excess of 6.
    for (int i = 1; i <= 30; ++i) s += "10.0.0." + std::to_string(i) + ",";
    const ProbeAddrs p = parseProbeAddrs(s);
    EXPECT_EQ(p.endpoints.size(), 24u);
    EXPECT_EQ(p.excess, 6u);
}

TEST(AccessCodeEncoding, AddsThenXorsTheKeyInSixteenBits) {
    // Worked through: 0x04D2 + 0x5A3C = 0x5F0E, and XOR with 0x5A3C gives 0x0532.
    EXPECT_EQ(encodeAccessCode(1234, 0x5A3C), std::uint16_t((1234 + 0x5A3C) ^ 0x5A3C));
    // The sum wraps at 16 bits: 65535 + 0x5A3C becomes 0x5A3B, and the XOR leaves 7.
    EXPECT_EQ(encodeAccessCode(65535, 0x5A3C), std::uint16_t((65535 + 0x5A3C - 65536) ^ 0x5A3C));
    EXPECT_EQ(encodeEnteredCode("", 0x5A3C), std::uint16_t(0));
    // Leading zeros don't make the number octal: "0042" is 42.
    EXPECT_EQ(encodeEnteredCode("0042", 7), encodeAccessCode(42, 7));
    for (std::uint32_t c : {0u, 1u, 4321u, 54321u, 65535u})
        EXPECT_EQ(decodeAccessCode(encodeAccessCode(std::uint16_t(c), 0x5AC3), 0x5AC3), c);
    // Digits only, up to 65535: a sign, a blank or a letter rejects the whole entry instead of
    // being skipped, and so does a number too long for the range.
    for (const char* bad : {"65536", "12a4", "-123", " 123", "99999999999999999999"})
        EXPECT_FALSE(encodeEnteredCode(bad, 7)) << bad;
}
