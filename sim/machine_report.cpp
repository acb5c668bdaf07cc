/*
 * Packs options, machine state and telemetry into the byte layouts the machine sends about itself,
 * filling a fresh vector at fixed offsets and keeping nothing between calls. The description and
 * the status report share stateByte and powerByte, so both pack those fields alike. Voltages are
 * split: powerByte carries their top bits and the two bytes after it their low eight, so all three
 * must come from the same sample.
 */
#include "sim/machine_report.h"

#include "protocol/bytes.h"
#include "sim/access_code.h"
#include "sim/options.h"

namespace orvex::sim {

namespace {

// zt in the low nibble, the network mode in the high one.
std::uint8_t stateByte(const MachineState& m) { return std::uint8_t((m.zt & 0x0F) | ((m.netstate & 0x0F) << 4)); }

// Power code with the top three bits of both voltages.
std::uint8_t powerByte(const TelemetrySample& t) {
    // With power 1, batv 412 and dianya 500, both voltages have 1 above their low byte, giving 1 +
    // 4 + 32 = 37. Eleven bits hold a voltage up to 2047.
    return std::uint8_t((t.power & 3) | (((t.batv >> 8) & 7) << 2) | (((t.dianya >> 8) & 7) << 5));
}

}  // namespace

std::vector<std::uint8_t> findreplyPayload(const SimOptions& o, const MachineState& m, const TelemetrySample& t) {
    const std::string name = o.effectiveName();
    const std::size_t n = name.size() > 255 ? 255 : name.size();
    const std::uint16_t version = o.effectiveVersion() & 0x7FF;
    std::vector<std::uint8_t> p(14 + n);
    p[0] = o.pcb;
    p[1] = std::uint8_t(version & 0xFF);
    p[2] = std::uint8_t((o.color & 0x1F) | ((version >> 8) << 5));
    p[3] = stateByte(m);
    p[4] = powerByte(t);
    p[5] = std::uint8_t(t.dianya & 0xFF);
    p[6] = std::uint8_t(t.batv & 0xFF);
    p[7] = t.dianliang;
    wr16(&p[8], t.wendu);
    p[10] = t.xinhao;
    wr16(&p[11], o.accessCode ? encodeAccessCode(*o.accessCode, o.accessKey) : 0);
    p[13] = std::uint8_t(n);
    for (std::size_t i = 0; i < n; ++i) p[14 + i] = std::uint8_t(name[i]);
    return p;
}

std::vector<std::uint8_t> statusReportPayload(const MachineState& m, const TelemetrySample& t) {
    std::vector<std::uint8_t> p(16);
    p[0] = stateByte(m);
    p[1] = powerByte(t);
    p[2] = std::uint8_t(t.dianya & 0xFF);
    p[3] = std::uint8_t(t.batv & 0xFF);
    p[4] = t.dianliang;
    wr16(&p[5], t.wendu);
    p[7] = t.xinhao;
    wr16(&p[8], (m.progress & 0x7FFF) | (m.isdownsp ? 0x8000 : 0));
    wr16(&p[10], m.dktime & 0xFFFF);
    // Two split values share this byte: dktime 70000 (0x11170) and speed 1000 (0x3E8) give 0x13
    // here, with 0x1170 at offset 10 and 0xE8 at offset 15.
    p[12] = std::uint8_t(((m.speed >> 8) & 0x0F) | (((m.dktime >> 16) & 0x0F) << 4));
    wr16(&p[13], m.sytime);
    p[15] = std::uint8_t(m.speed & 0xFF);
    return p;
}

std::vector<std::uint8_t> stateChangePayload(const MachineState& m) {
    std::vector<std::uint8_t> p(7);
    p[0] = m.zt;
    p[1] = m.jobMode;
    wr16(&p[2], m.progress);
    wr24(&p[4], m.dktime);
    return p;
}

std::vector<std::uint8_t> jobFiguresPayload(const MachineState& m) {
    std::vector<std::uint8_t> p(6);
    p[0] = m.zt;
    wr16(&p[1], m.progress);
    wr24(&p[3], m.dktime);
    return p;
}

std::vector<std::uint8_t> errorEventPayload(std::uint8_t fault, std::uint8_t block, std::uint8_t mode) {
    return {eventCalibration, eventLetterError, fault, block, 0, 0, 0, mode, 0, 0, 0, 0};
}

}  // namespace orvex::sim
