#pragma once
// The link's 4-byte frame: code byte (bit 7 always, bit 6 for an answer,
// command in bits 0-4), the request's sequence number, the whole length;
// and the machine's unasked status report it carries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "wifi/machine_status.h"

namespace orvex {

constexpr std::size_t bleheaderlen = 4;
constexpr std::size_t blemaxframe = 181;  // at the MTU of 184
constexpr int blemtu = 184;

struct BleFrameHeader {
    bool answer = false;
    std::uint8_t code = 0;
    std::uint16_t netcount = 0;
};

// Nothing for fewer than 4 bytes, bit 7 clear or a length byte that differs
// from the size.
std::optional<BleFrameHeader> acceptBleFrame(std::span<const std::uint8_t> f);

// Writes the header of a frame of `len` bytes whose byte 0 holds the code.
void writeBleHeader(std::uint8_t* f, bool answer, std::uint16_t netcount, std::size_t len);

constexpr std::size_t blestatuslen = 20;
// The status report (bytes 4-19); nothing when it is shorter.
std::optional<StatusReport> parseBleStatusReport(std::span<const std::uint8_t> f);

}  // namespace orvex
