/*
 * Splits the preference text at commas and sorts each trimmed entry into usable endpoints, bad
 * entries or a count of those over the limit.
 */
#include "wifi/probe_addrs.h"

#include <algorithm>
#include <cctype>

#include "protocol/o.h"

namespace orvex {

namespace {

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool parseOne(const std::string& entry, Endpoint& out) {
    std::string text = entry;
    // Without a colon find gives npos, and substr then takes the whole text as host.
    const std::string host = text.substr(0, text.find(':'));
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "localhost") text = "127.0.0.1" + text.substr(host.size());
    if (!parseEndpoint(text, uport, out)) return false;
    // An address of zero is refused even though it parses.
    return out.addr != 0;
}

}  // namespace

ProbeAddrs parseProbeAddrs(const std::string& text) {
    ProbeAddrs r;
    std::size_t start = 0;
    // With <=, an empty text or a trailing comma gives one last empty entry; start then passes the
    // size and ends the loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string entry = trim(text.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) continue;
        Endpoint e;
        if (!parseOne(entry, e)) {
            r.bad.push_back(entry);
            continue;
        }
        // Checked before the limit, so repeating a kept endpoint does not add to excess.
        if (std::find(r.endpoints.begin(), r.endpoints.end(), e) != r.endpoints.end()) continue;
        if (r.endpoints.size() >= maxprobeip) {
            ++r.excess;
            continue;
        }
        r.endpoints.push_back(e);
    }
    return r;
}

}  // namespace orvex
