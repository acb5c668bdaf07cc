#pragma once
// Which broadcast addresses the search probes.
#include <cstddef>
#include <vector>

#include "platform/net_interfaces.h"
#include "platform/udp_socket.h"

namespace orvex {

constexpr std::size_t maxboadip = 24;

// One endpoint (broadcast address, port 3333) per usable IPv4 address of
// every interface, in interface and address order, at most 24. Addresses
// 0.x, 127.x and 169.254.x are never used. Without `findallip` only broadcast addresses ending in 255 and the
// 172.20.x.x hotspot networks are taken.
std::vector<Endpoint> broadcastEndpoints(const std::vector<NetInterface>& interfaces, bool findallip);

}  // namespace orvex
