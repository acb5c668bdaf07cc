/*
 * Checks and unpacks received bytes and stamps outgoing headers in place, holding no state between
 * calls. Multi-byte numbers are low byte first, and several status fields keep their high bits in
 * a byte shared with another field.
 */
#include "ble/ble_frame.h"

namespace orvex {

std::optional<BleFrameHeader> acceptBleFrame(std::span<const std::uint8_t> f) {
    if (f.size() < bleheaderlen || (f[0] & 0x80) == 0 || f[3] != f.size()) return std::nullopt;
    BleFrameHeader h;
    h.answer = (f[0] & 0x40) != 0;
    h.code = f[0] & 0x1F;
    h.netcount = std::uint16_t(f[1] | (f[2] << 8));
    return h;
}

void writeBleHeader(std::uint8_t* f, bool answer, std::uint16_t netcount, std::size_t len) {
    // Bits are ORed in, so the caller masks byte 0 to 0x1F first; a stale bit 6 would turn a
    // request into an answer.
    f[0] |= answer ? 0xC0 : 0x80;
    f[1] = std::uint8_t(netcount);
    f[2] = std::uint8_t(netcount >> 8);
    f[3] = std::uint8_t(len);
}

std::optional<StatusReport> parseBleStatusReport(std::span<const std::uint8_t> f) {
    if (f.size() < blestatuslen) return std::nullopt;
    StatusReport r;
    MachineStatus& s = r.status;
    s.zt = f[4];
    s.power = f[5] & 0x03;
    s.batv = std::uint16_t(f[7] | (((f[5] >> 2) & 0x07) << 8));
    s.dianya = std::uint16_t(f[6] | ((f[5] >> 5) << 8));
    s.dianliang = f[8];
    s.wendu = std::uint16_t(f[9] | (f[10] << 8));
    s.xinhao = f[11];
    r.ibfb = f[12] | ((f[13] & 0x7F) << 8);
    r.isdownsp = (f[13] & 0x80) != 0;
    // Twenty bits: bytes 0x10, 0x27, 0x12 give 0x12710 = 75536, and the low nibble 2 goes to
    // speed.
    r.dktime = f[14] | (f[15] << 8) | ((f[16] >> 4) << 16);
    r.speed = f[19] | ((f[16] & 0x0F) << 8);
    r.sytime = f[17] | (f[18] << 8);
    return r;
}

}  // namespace orvex
