/*
 * Converts IPv4 endpoints to and from text and binds a socket to the first free port of a range.
 * Addresses are 32-bit numbers with the first written part in the top byte.
 */
#include "platform/udp_socket.h"

#include <charconv>

namespace orvex {

std::string ipv4ToString(std::uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." + std::to_string((a >> 8) & 255) + "." +
           std::to_string(a & 255);
}

std::string toString(const Endpoint& e) { return ipv4ToString(e.addr) + ":" + std::to_string(e.port); }

// The port is optional. out is written only on success, so a failed parse leaves the caller's
// value alone.
bool parseEndpoint(const std::string& text, std::uint16_t defaultPort, Endpoint& out) {
    std::uint32_t addr = 0;
    std::size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc() || v > 255 || p == text.data() + i) return false;
        // Parts 1 and 2 give (1 << 8) | 2 = 258 after two rounds.
        addr = (addr << 8) | v;
        i = std::size_t(p - text.data());
        if (part < 3) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
    }
    std::uint16_t port = defaultPort;
    if (i < text.size()) {
        if (text[i] != ':') return false;
        ++i;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        // The number must reach the end of the text, so trailing characters are refused, as is
        // port 0.
        if (ec != std::errc() || v == 0 || v > 65535 || p != text.data() + text.size()) return false;
        port = std::uint16_t(v);
    }
    out = {addr, port};
    return true;
}

std::unique_ptr<UdpSocket> bindWithFallback(UdpSocketFactory& factory, std::uint32_t addr, std::uint16_t first, int tries) {
    // The sum is made in int so it cannot wrap: from 65534 only 65534 and 65535 are tried, however
    // large tries is.
    for (int k = 0; k < tries && int(first) + k <= 65535; ++k) {
        auto s = factory.create();
        if (s && s->bind({addr, std::uint16_t(first + k)})) {
            // Its result is not checked; a bound socket is returned either way.
            s->enableBroadcast();
            return s;
        }
    }
    return nullptr;
}

}  // namespace orvex
