#pragma once
// CRC-32/MPEG-2: polynomial 0x04C11DB7, most significant bit first,
// initial register 0xFFFFFFFF, no reflection, no final inversion.
#include <array>
#include <cstddef>
#include <cstdint>

namespace orvex {

struct crc {
    static const std::array<std::uint32_t, 256> crcTable;

    // Bytes 0 .. crclen-1.
    static std::uint32_t getcrc(const std::uint8_t* bytes, std::size_t crclen);
    // Bytes index .. index+crclen-1.
    static std::uint32_t getcrc(const std::uint8_t* bytes, std::size_t index, std::size_t crclen);
    // Continues a running register over more bytes.
    static std::uint32_t update(std::uint32_t reg, const std::uint8_t* bytes, std::size_t len);
};

}  // namespace orvex
