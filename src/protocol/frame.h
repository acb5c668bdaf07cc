#pragma once
// The 11-byte header of every framed WiFi datagram and the acceptance rules.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvex {

struct FrameHeader {
    std::uint8_t code = 0;  // byte 0 & 0x1F
    bool answer = false;    // bit 6
    std::uint32_t id = 0;
    std::uint32_t netcount = 0;
    std::uint16_t length = 0;
};

// A datagram is framed when bit 7 of byte 0 is set, it is at least 11 bytes
// long and its length field equals its size; anything else is dropped.
std::optional<FrameHeader> acceptDatagram(const std::uint8_t* data, std::size_t size);

// Fills bytes 1..10 of a request (code already in byte 0) and sets bit 7.
void writeRequestHeader(std::uint8_t* buf, const std::uint8_t idbyte[4], std::uint32_t netcount, std::uint16_t length);

// Turns a received request into the start of its answer in `out`: byte 0 =
// answer code | 0xC0, bytes 1..8 copied, bytes 9..10 = answer length.
void writeAnswerHeader(std::uint8_t* out, const std::uint8_t* request, std::uint8_t answerCode, std::uint16_t length);

}  // namespace orvex
