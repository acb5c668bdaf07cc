/*
 * Packs plain structs into the byte layouts that the link code reads. Both payload builders embed
 * the same eight status bytes, at the start of a report and after the three version bytes of a
 * findreply. Fields are masked to their width, so a value that is too large loses its upper bits
 * without any error.
 */
#pragma once
// The machine's side of the wire, written out by hand for the tests: a
// machine description, a status report and a state-change report.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/bytes.h"

namespace orvex::testing {

struct Desc {
    std::uint8_t pcbversion = 2;
    std::uint16_t version = 3;  // what the model table expects of a Q1
    std::uint8_t color = 4;
    std::uint8_t zt = 0;
    std::uint8_t netstate = 1;
    std::uint8_t power = 0;
    std::uint16_t dianya = 0;
    std::uint16_t batv = 392;
    std::uint8_t dianliang = 80;
    std::uint16_t wendu = 450;  // 25.0 degrees
    std::uint8_t xinhao = 50;
    std::uint16_t safecodejm = 0;
    std::string name = "Q1-kitchen";
};

inline std::vector<std::uint8_t> statusBytes(const Desc& d) {
    std::vector<std::uint8_t> b(8);
    b[0] = std::uint8_t((d.zt & 0x0F) | (d.netstate << 4));
    // Two 11-bit voltages keep their upper three bits here beside the power bits. The default batv
    // of 392 is 0x188, which gives 1 << 2 here and 0x88 in byte 3.
    b[1] = std::uint8_t((d.power & 3) | ((d.batv >> 8) & 7) << 2 | ((d.dianya >> 8) & 7) << 5);
    b[2] = std::uint8_t(d.dianya);
    b[3] = std::uint8_t(d.batv);
    b[4] = d.dianliang;
    wr16(&b[5], d.wendu);
    b[7] = d.xinhao;
    return b;
}

inline std::vector<std::uint8_t> findReplyPayload(const Desc& d) {
    std::vector<std::uint8_t> p{d.pcbversion, std::uint8_t(d.version), std::uint8_t((d.color & 0x1F) | ((d.version >> 8) & 7) << 5)};
    auto s = statusBytes(d);
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(std::uint8_t(d.safecodejm));
    p.push_back(std::uint8_t(d.safecodejm >> 8));
    // The length is one byte, so a name must stay within 255 characters to match its count.
    p.push_back(std::uint8_t(d.name.size()));
    p.insert(p.end(), d.name.begin(), d.name.end());
    return p;
}

struct Report {
    Desc status;
    int ibfb = 0;
    bool isdownsp = false;
    int dktime = 0;
    int sytime = 0;
    int speed = 0;
};

inline std::vector<std::uint8_t> reportPayload(const Report& r) {
    std::vector<std::uint8_t> p = statusBytes(r.status);
    p.resize(16);
    wr16(&p[8], std::uint32_t(r.ibfb & 0x7FFF) | (r.isdownsp ? 0x8000u : 0u));
    wr16(&p[10], std::uint32_t(r.dktime));
    // Holds the top four bits of both values: speed 850 is 0x352, so 3 goes here and 0x52 into the
    // last byte.
    p[12] = std::uint8_t(((r.speed >> 8) & 0x0F) | ((r.dktime >> 16) & 0x0F) << 4);
    wr16(&p[13], std::uint32_t(r.sytime));
    p[15] = std::uint8_t(r.speed);
    return p;
}

}  // namespace orvex::testing
