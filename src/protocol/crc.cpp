/*
 * Computes the checksum one byte at a time from a table built at compile time.
 */
#include "protocol/crc.h"

namespace orvex {

namespace {
// Each entry is what eight single-bit steps make of its index placed in the top byte.
constexpr std::array<std::uint32_t, 256> makeTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
        t[i] = r;
    }
    return t;
}
}  // namespace

const std::array<std::uint32_t, 256> crc::crcTable = makeTable();

std::uint32_t crc::update(std::uint32_t reg, const std::uint8_t* bytes, std::size_t len) {
    // Feeding data in pieces gives the same register as one call over the whole; zero length
    // returns reg unchanged.
    for (std::size_t i = 0; i < len; ++i) reg = crcTable[((reg >> 24) ^ bytes[i]) & 0xFF] ^ (reg << 8);
    return reg;
}

std::uint32_t crc::getcrc(const std::uint8_t* bytes, std::size_t crclen) { return update(0xFFFFFFFFu, bytes, crclen); }

std::uint32_t crc::getcrc(const std::uint8_t* bytes, std::size_t index, std::size_t crclen) {
    return update(0xFFFFFFFFu, bytes + index, crclen);
}

}  // namespace orvex
