/*
 * Turns received datagrams into plain structs and copies a decoded status into a list entry. The
 * parsers check the length before reading and return nothing for a datagram that is too short.
 * They share no state and leave the client alone until storeStatus is called.
 */
#include "wifi/machine_status.h"

#include "protocol/bytes.h"
#include "wifi/client.h"
#include "wifi/status_format.h"

namespace orvex {

// Reads eight bytes without a length check, so the caller must guarantee them. p[1] holds three
// fields: 0x2D gives power 1, high bits 3 for batv and 1 for dianya. With p[3] at 0x20, batv is
// 0x320, or 800.
MachineStatus decodeMachineStatus(const std::uint8_t* p) {
    MachineStatus s;
    s.zt = p[0] & 0x0F;
    s.netstate = p[0] >> 4;
    s.power = p[1] & 0x03;
    s.batv = std::uint16_t(((p[1] >> 2) & 0x07) << 8 | p[3]);
    s.dianya = std::uint16_t(((p[1] >> 5) & 0x07) << 8 | p[2]);
    s.dianliang = p[4];
    s.wendu = rd16(p + 5);
    s.xinhao = p[7];
    return s;
}

void storeStatus(client& c, const MachineStatus& s) {
    c.zt = s.zt;
    c.netstate = s.netstate;
    c.power = s.power;
    c.dianya = s.dianya;
    c.batv = s.batv;
    c.dianliang = s.dianliang;
    c.wendu = s.wendu;
    c.lswendu = temperatureCelsius(s.wendu);
    c.xinhao = s.xinhao;
}

std::optional<MachineDescription> parseFindReply(const std::uint8_t* d, std::size_t len) {
    if (len < 25) return std::nullopt;
    MachineDescription m;
    m.model = d[4];
    m.pcbversion = d[11];
    // d[13] is shared: its top three bits extend the version, the lower five are the colour. 0x2C
    // and 0x23 give version 300 and colour 3.
    m.version = std::uint16_t(d[12] | ((d[13] >> 5) & 0x07) << 8);
    m.color = d[13] & 0x1F;
    m.status = decodeMachineStatus(d + 14);
    m.safecodejm = rd16(d + 22);
    std::size_t n = d[24];
    // The announced name length is cut to what arrived; len is at least 25, so the subtraction
    // cannot wrap.
    if (n > len - 25) n = len - 25;
    m.names = sanitizeUtf8(d + 25, n);
    return m;
}

std::optional<StatusReport> parseStatusReport(const std::uint8_t* d, std::size_t len) {
    if (len < statusreportlen) return std::nullopt;
    StatusReport r;
    r.status = decodeMachineStatus(d + 11);
    const std::uint16_t p = rd16(d + 19);
    r.ibfb = p & 0x7FFF;
    r.isdownsp = (p & 0x8000) != 0;
    // d[23] is split: its high half extends dktime to 20 bits, its low half extends speed to 12.
    // With d[23] at 0x12, dktime gains 65536 and speed 512.
    r.dktime = int(rd16(d + 21) | std::uint32_t(d[23] >> 4) << 16);
    r.speed = int(d[26] | std::uint32_t(d[23] & 0x0F) << 8);
    r.sytime = rd16(d + 24);
    return r;
}

std::optional<StateChange> parseStateChange(const std::uint8_t* d, std::size_t len) {
    if (len < statechangelen) return std::nullopt;
    StateChange c;
    c.zt = d[11];
    c.mode = d[12];
    c.ibfb = rd16(d + 13);
    c.dktime = int(rd24(d + 15));
    return c;
}

std::string sanitizeUtf8(const std::uint8_t* p, std::size_t n) {
    static constexpr char replacement[] = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = p[i];
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        }
        // Fails for a byte that cannot begin a character and for a sequence running past the end.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                cp = cp << 6 | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < least[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        if (ok && cp == 0) {  // a NUL would cut the text short in a C string
            i += 1;
            continue;
        }
        if (ok) {
            out.append(reinterpret_cast<const char*>(p + i), len);
            i += len;
        } else {
            out += replacement;
            // Skips one byte only, so a good character after a broken start survives: 0xC3
            // followed by "A" gives the replacement, then "A".
            i += 1;
        }
    }
    return out;
}

}  // namespace orvex
