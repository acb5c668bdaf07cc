#pragma once
// Four whole pixels per register in the compilers' generic vectors, which
// lower to SSE2 on x86-64 and to NEON on ARM. A 4-byte pixel R, G, B, A is
// one 32-bit lane R | G << 8 | B << 16 | A << 24. Only 16-bit lane
// multiplies are used: SSE2 has no 32-bit one.
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "pixel lanes assume little-endian words");

namespace orvex::simd {

typedef std::uint32_t u32x4 __attribute__((vector_size(16)));
typedef std::uint16_t u16x8 __attribute__((vector_size(16)));
typedef std::int32_t i32x4 __attribute__((vector_size(16)));
typedef float f32x4 __attribute__((vector_size(16)));

inline u32x4 load(const std::uint8_t* p) {
    u32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(std::uint8_t* p, u32x4 v) { std::memcpy(p, &v, sizeof v); }

inline i32x4 loadi(const std::int32_t* p) {
    i32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline f32x4 tofloat(i32x4 v) { return __builtin_convertvector(v, f32x4); }

// Toward zero, like a cast to int; the values are 0..255.
inline u32x4 truncate(f32x4 v) { return (u32x4) __builtin_convertvector(v, i32x4); }

// Level of R, G, B of each pixel, blended toward white by its A; the same
// integers as greyLevel and blendTowardWhite.
inline u32x4 blendedGrey(u32x4 px) {
    const u16x8 lowWeights = {77, 29, 77, 29, 77, 29, 77, 29};   // R, B
    const u16x8 highWeights = {150, 0, 150, 0, 150, 0, 150, 0};  // G, A
    const u16x8 halves = (u16x8)px;
    const u32x4 t = (u32x4)((halves & 0xff) * lowWeights + (halves >> 8) * highWeights);
    const u32x4 g = ((t & 0xffff) + (t >> 16)) >> 8;
    // (255 - g) * A stays below 2^16, so a 16-bit multiply of the low halves
    // is exact; x / 255 is (x + 1 + (x >> 8)) >> 8 in that range.
    const u32x4 x = (u32x4)((u16x8)(255 - g) * (u16x8)(px >> 24));
    return 255 - ((x + 1 + (x >> 8)) >> 8);
}

// Level in R, G, B with A = 255 where `on` is all ones, the blank pixel
// (255, 255, 255, 0) elsewhere.
inline u32x4 greyPixels(u32x4 level, u32x4 on) {
    const u32x4 shown = level | (level << 8) | (level << 16) | 0xff000000u;
    return (shown & on) | (0x00ffffffu & ~on);
}

inline std::uint32_t sum(u32x4 v) { return v[0] + v[1] + v[2] + v[3]; }

}  // namespace orvex::simd
