#pragma once
// The application's identity on the wire, derived from its network interfaces.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/random.h"

namespace orvex {

struct Identity {
    std::array<std::uint8_t, 4> idbyte{};
    std::uint32_t id = 0;  // idbyte read little-endian
};

// First interface whose hardware address has six bytes with the first three
// non-zero gives [a5, a4, a3, (a0+a1+a2) mod 256]; otherwise (or if the first
// three id bytes come out zero) every byte is random in 1..253.
Identity makeIdentity(const std::vector<NetInterface>& interfaces, Random& random);

// 10000 * r with 1 <= r < 40000.
std::uint32_t seedNetcount(Random& random);

}  // namespace orvex
