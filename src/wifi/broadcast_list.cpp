/*
 * Computes the broadcast address of each usable interface address and keeps those the search
 * should probe, stopping when the list is full.
 */
#include "wifi/broadcast_list.h"

#include "protocol/o.h"

namespace orvex {

std::vector<Endpoint> broadcastEndpoints(const std::vector<NetInterface>& interfaces, bool findallip) {
    std::vector<Endpoint> out;
    for (const auto& itf : interfaces) {
        for (const Ipv4Address& v4 : itf.ipv4) {
            const std::uint32_t a = v4.addr;
            const std::uint32_t first = a >> 24;
            if (first == 0 || first == 127) continue;
            if ((a >> 16) == 0xA9FE) continue;  // 169.254 link-local
            const std::uint32_t b = a | ~v4.mask;
            const bool usual = (b & 0xFF) == 0xFF || (b >> 16) == 0xAC14;  // x.x.x.255 or 172.20 hotspot
            if (!findallip && !usual) continue;
            if (out.size() >= maxboadip) return out;
            out.push_back({b, uport});
        }
    }
    return out;
}

}  // namespace orvex
