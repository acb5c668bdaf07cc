/*
 * Builds the four id bytes from a hardware address or random numbers, and picks a starting
 * counter.
 */
#include "protocol/identity.h"

#include "protocol/bytes.h"

namespace orvex {

Identity makeIdentity(const std::vector<NetInterface>& interfaces, Random& random) {
    Identity ident;
    for (const auto& nif : interfaces) {
        const auto& a = nif.hwaddr;
        if (a.size() == 6 && a[0] != 0 && a[1] != 0 && a[2] != 0) {
            // Hardware bytes 1 2 3 4 5 6 give 6 5 4 6; the first match ends the search.
            ident.idbyte = {a[5], a[4], a[3], std::uint8_t((a[0] + a[1] + a[2]) % 256)};
            break;
        }
    }
    // Also holds when no interface matched, since idbyte starts as zeros.
    if (ident.idbyte[0] == 0 && ident.idbyte[1] == 0 && ident.idbyte[2] == 0) {
        for (auto& b : ident.idbyte) b = std::uint8_t(random.uniform(1, 253));
    }
    ident.id = rd32(ident.idbyte.data());
    return ident;
}

std::uint32_t seedNetcount(Random& random) { return 10000u * std::uint32_t(random.uniform(1, 39999)); }

}  // namespace orvex
