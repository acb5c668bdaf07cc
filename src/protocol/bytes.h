/*
 * Reads and writes unsigned numbers byte by byte, so the host's byte order and alignment do not
 * matter. The caller must make sure the buffer holds 2, 3 or 4 bytes.
 */
#pragma once
// Little-endian field access; every multi-byte payload field is low byte first.
#include <cstdint>

namespace orvex {

inline std::uint16_t rd16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t rd24(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16); }
inline std::uint32_t rd32(const std::uint8_t* p) { return rd24(p) | (std::uint32_t(p[3]) << 24); }
// Higher bits are dropped: writing 0x12345 stores 0x45, then 0x23.
inline void wr16(std::uint8_t* p, std::uint32_t v) { p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); }
inline void wr24(std::uint8_t* p, std::uint32_t v) { wr16(p, v); p[2] = std::uint8_t(v >> 16); }
inline void wr32(std::uint8_t* p, std::uint32_t v) { wr24(p, v); p[3] = std::uint8_t(v >> 24); }

}  // namespace orvex
