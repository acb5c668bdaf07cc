/*
 * Compresses bytes into literals and back references, with a four-byte control word in front of up
 * to 31 items whose flag bits say which is which. Earlier positions are found through 4096 hash
 * buckets of 16 slots, and the space for a control word is reserved first and filled in once its
 * flags are known. A caller must go by the returned length, because a refusal can leave partial
 * data in the output.
 */
#pragma once
// The block coder written out plainly, one byte comparison at a time: the
// yardstick for the encoder's output.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex::literal {

inline void put(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out[at + std::size_t(k)] = std::uint8_t(v >> (8 * k));
}

// Returns the coded length, or 0 when the data is refused or does not shrink.
inline std::size_t yasuo(const std::vector<std::uint8_t>& src, std::size_t n, std::vector<std::uint8_t>& out) {
    if (n == 0 || n < 1000 || src.size() < n) return 0;
    out.assign(n + 400, 0);
    std::vector<std::array<std::uint32_t, 16>> table(4096);
    std::vector<std::uint8_t> counter(4096, 0);
    // Folds three bytes to 12 bits, so the result fits the 4096 buckets: bytes 1, 2, 3 give 0x201
    // ^ 0x030 = 0x231.
    auto hashat = [&](std::size_t p) {
        const std::uint32_t b0 = src[p], b1 = src[p + 1], b2 = src[p + 2];
        return (b0 | ((b1 & 15) << 8)) ^ ((b1 >> 4) | (b2 << 4));
    };
    std::size_t dst = 4, cwp = 0, i = 0;
    std::uint32_t cw = 0x80000000u;
    while (n >= 11 && i <= n - 11) {
        if (cw & 1) {
            // Gives up past the middle when less than 1/32 has been saved: at i = 1024 that means
            // more than 992 bytes written.
            if (i > n / 2 && dst > i - (i >> 5)) return 0;
            put(out, cwp, (cw >> 1) | 0x80000000u, 4);
            cwp = dst;
            dst += 4;
            cw = 0x80000000u;
        }
        const std::uint32_t h = hashat(i);
        // Keeps matches out of the last four bytes, so hashing the positions inside a match stays
        // within the input.
        const std::size_t limit = std::min<std::size_t>(n - 4 - i, 255);
        std::size_t bestm = 0, besto = 0;
        for (int k = 0; k < std::min<int>(counter[h], 16); ++k) {
            const std::size_t o = table[h][std::size_t(k)];
            if (src[o] == src[i] && src[o + 1] == src[i + 1] && src[o + 2] == src[i + 2] && o + 2 < i) {
                std::size_t m = 3;
                while (m < limit && src[o + m] == src[i + m]) ++m;
                // On equal length the later position wins, as its smaller offset may fit a shorter
                // code.
                if (m > bestm || (m == bestm && o > besto)) {
                    bestm = m;
                    besto = o;
                }
            }
        }
        table[h][counter[h] & 15] = std::uint32_t(i);
        // The counter wraps to 0 after 256 entries; the bucket then reads as empty and only slots
        // refilled since are searched.
        counter[h] = std::uint8_t(counter[h] + 1);
        if (bestm >= 3 && i - besto <= 131070) {
            for (std::size_t p = i + 1; p <= i + bestm - 1; ++p) {
                const std::uint32_t hp = hashat(p);
                table[hp][counter[hp] & 15] = std::uint32_t(p);
                counter[hp] = std::uint8_t(counter[hp] + 1);
            }
            cw = (cw >> 1) | 0x80000000u;
            const std::uint32_t off = std::uint32_t(i - besto), len = std::uint32_t(bestm);
            if (len == 3 && off <= 63) {
                put(out, dst, off << 2, 1);
                dst += 1;
            } else if (len == 3 && off < 16384) {
                put(out, dst, (off << 2) | 1, 2);
                dst += 2;
            } else if (len >= 3 && len <= 18 && off <= 1023) {
                put(out, dst, ((len - 3) << 2) | (off << 6) | 2, 2);
                dst += 2;
            } else if (len >= 3 && len <= 33) {
                put(out, dst, ((len - 2) << 2) | (off << 7) | 3, 3);
                dst += 3;
            } else {
                // Bits 2 to 6 are zero here, while the three-byte form has at least 1 there, which
                // tells the two apart.
                put(out, dst, ((len - 3) << 7) | (off << 15) | 3, 4);
                dst += 4;
            }
            i += bestm;
        } else {
            out[dst++] = src[i];
            cw >>= 1;
            i += 1;
        }
    }
    while (i <= n - 1) {
        if (cw & 1) {
            put(out, cwp, (cw >> 1) | 0x80000000u, 4);
            cwp = dst;
            dst += 4;
            cw = 0x80000000u;
        }
        out[dst++] = src[i];
        cw >>= 1;
        i += 1;
    }
    while ((cw & 1) == 0) cw >>= 1;
    put(out, cwp, (cw >> 1) | 0x80000000u, 4);
    out.resize(dst);
    return dst < n ? dst : 0;
}

}  // namespace orvex::literal
