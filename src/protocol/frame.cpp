/*
 * Checks and writes the header of framed datagrams: flags and code in byte 0, then id, counter and
 * length.
 */
#include "protocol/frame.h"

#include <cstring>

#include "protocol/bytes.h"
#include "protocol/o.h"

namespace orvex {

std::optional<FrameHeader> acceptDatagram(const std::uint8_t* data, std::size_t size) {
    // The size test comes first, so the reads up to byte 10 stay inside the datagram.
    if (size < std::size_t(headerlen) || !(data[0] & 0x80)) return std::nullopt;
    const std::uint16_t len = rd16(data + 9);
    if (len != size) return std::nullopt;
    FrameHeader h;
    h.code = data[0] & 0x1F;
    h.answer = (data[0] & 0x40) != 0;
    h.id = rd32(data + 1);
    h.netcount = rd32(data + 5);
    h.length = len;
    return h;
}

void writeRequestHeader(std::uint8_t* buf, const std::uint8_t idbyte[4], std::uint32_t netcount, std::uint16_t length) {
    std::memcpy(buf + 1, idbyte, 4);
    wr32(buf + 5, netcount);
    wr16(buf + 9, length);
    // ORed in, so the code already placed there survives.
    buf[0] |= 0x80;
}

void writeAnswerHeader(std::uint8_t* out, const std::uint8_t* request, std::uint8_t answerCode, std::uint16_t length) {
    out[0] = std::uint8_t(answerCode | 0xC0);
    // Skipped when answering in place: the bytes are already there, and memcpy must not overlap.
    if (out != request) std::memcpy(out + 1, request + 1, 8);
    wr16(out + 9, length);
}

}  // namespace orvex
