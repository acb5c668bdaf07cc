#pragma once
// The probe-address preference: extra unicast endpoints, for networks that
// block broadcast and for a simulated engraver on this computer.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/udp_socket.h"

namespace orvex {

constexpr std::size_t maxprobeip = 24;

struct ProbeAddrs {
    std::vector<Endpoint> endpoints;  // in the order given, duplicates dropped
    std::vector<std::string> bad;     // entries that are not host or host:port
    std::size_t excess = 0;           // good entries beyond the first 24
};

// Comma-separated "host" or "host:port" (port 3333 when absent); a host is a
// dotted IPv4 address or "localhost". Blanks around entries and empty
// entries are ignored.
ProbeAddrs parseProbeAddrs(const std::string& text);

}  // namespace orvex
