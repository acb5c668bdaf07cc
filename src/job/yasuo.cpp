#include "job/yasuo.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "protocol/bytes.h"

namespace orvex {

namespace {

constexpr std::size_t buckets = 4096;
constexpr std::size_t bucketsize = 16;

inline std::uint32_t load24(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v & 0xFFFFFFu;
    } else {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    }
}

// Bytes p .. p+3 with byte p lowest; for hash3 and table entries, which
// ignore byte 3.
inline std::uint32_t load32(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return load24(p);
    }
}

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// 12-bit hash of three bytes v = b0 | b1 << 8 | b2 << 16:
// (b0 | (b1 & 15) << 8) ^ (b1 >> 4 | b2 << 4), which is the low 12 bits of v
// against the next 12. Bits above 23 of v do not matter.
inline std::uint32_t hash3(std::uint32_t v) { return (v ^ (v >> 12)) & 0xFFFu; }

// Length of the common run at o and i, known to be at least 3, below limit.
inline std::size_t extend(const std::uint8_t* src, std::size_t o, std::size_t i, std::size_t limit) {
    std::size_t m = 3;
    while (m + 8 <= limit) {
        const std::uint64_t x = load64(src + o + m) ^ load64(src + i + m);
        if (x) {
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(x) : std::countl_zero(x);
            return m + std::size_t(bits >> 3);
        }
        m += 8;
    }
    while (m < limit && src[o + m] == src[i + m]) ++m;
    return m;
}

inline std::size_t token(std::uint8_t* out, std::size_t len, std::uint32_t off) {
    if (len == 3 && off <= 63) {
        out[0] = std::uint8_t(off << 2);
        return 1;
    }
    if (len == 3 && off < 16384) {
        wr16(out, (off << 2) | 1);
        return 2;
    }
    if (len <= 18 && off <= 1023) {
        wr16(out, (std::uint32_t(len - 3) << 2) | (off << 6) | 2);
        return 2;
    }
    if (len <= 33) {
        wr24(out, (std::uint32_t(len - 2) << 2) | (off << 7) | 3);
        return 3;
    }
    wr32(out, (std::uint32_t(len - 3) << 7) | (off << 15) | 3);
    return 4;
}

// Bit k set where entry k of a tagged bucket holds the tag.
inline std::uint32_t tagmask(const std::uint32_t* bucket, std::uint32_t tag) {
#if defined(__SSE2__)
    const __m128i want = _mm_set1_epi32(int(tag));
    std::uint32_t mask = 0;
    for (int q = 0; q < 4; ++q) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bucket + 4 * q));
        const __m128i eq = _mm_cmpeq_epi32(_mm_srli_epi32(e, 16), want);
        mask |= std::uint32_t(_mm_movemask_ps(_mm_castsi128_ps(eq))) << (4 * q);
    }
    return mask;
#else
    std::uint32_t mask = 0;
    for (std::size_t k = 0; k < bucketsize; ++k) mask |= std::uint32_t((bucket[k] >> 16) == tag) << k;
    return mask;
#endif
}

// One pass of the coder. With Tagged (inputs up to 64 KiB, every job block)
// a table entry keeps the position in its low 16 bits and source bytes 1 and
// 2 of that position in its high 16: with the bucket number, which mixes in
// byte 0, they fix all three bytes, so a candidate is accepted or refused
// without reading the source. Either way the output is the same. Returns the
// coded length, or 0 when the data does not shrink enough to go on.
template <bool Tagged>
std::size_t code(const std::uint8_t* src, std::size_t n, std::uint8_t* out, std::uint32_t* table,
                 std::uint8_t* counter) {
    auto entry = [](std::size_t p, std::uint32_t v3) {
        if constexpr (Tagged) return ((v3 >> 8) << 16) | std::uint32_t(p);
        else return std::uint32_t(p);
    };
    // Enters positions from .. to-1 one after the other, keeping a bucket's
    // counter in a register while consecutive positions share the bucket
    // (runs of a repeated byte).
    auto insertrun = [&](std::size_t from, std::size_t to) {
        std::uint32_t ph = buckets;
        std::uint8_t pc = 0;
        for (std::size_t p = from; p < to; ++p) {
            const std::uint32_t v3 = load32(src + p);
            const std::uint32_t h = hash3(v3);
            if (h != ph) {
                if (ph != buckets) counter[ph] = pc;
                ph = h;
                pc = counter[h];
            }
            table[h * bucketsize + (pc & 15)] = entry(p, v3);
            ++pc;
        }
        if (ph != buckets) counter[ph] = pc;
    };

    std::size_t cwp = 0, dst = 4, i = 0;
    std::uint32_t cw = 0x80000000u;
    auto flush = [&] {
        wr32(out + cwp, (cw >> 1) | 0x80000000u);
        cwp = dst;
        dst += 4;
        cw = 0x80000000u;
    };

    while (i + 11 <= n) {
        if (cw & 1) {
            if (i > n / 2 && dst > i - (i >> 5)) return 0;
            flush();
        }
        const std::uint32_t v3 = load24(src + i);
        const std::uint32_t h = hash3(v3);
        const std::size_t limit = std::min<std::size_t>(n - 4 - i, yasuoformat::maxmatch);
        const std::uint8_t cnt = counter[h];
        std::uint32_t* bucket = table + h * bucketsize;
        const std::size_t cands = std::min<std::size_t>(cnt, bucketsize);

        // Candidates holding the same three bytes, as a bit mask.
        std::uint32_t mask = 0;
        if constexpr (Tagged) {
            mask = tagmask(bucket, v3 >> 8) & ((std::uint32_t(1) << cands) - 1);
        } else {
            for (std::size_t k = 0; k < cands; ++k) mask |= std::uint32_t(load24(src + bucket[k]) == v3) << k;
        }

        // Newest first: the slots fill in turn, so going down from the last
        // one written meets the nearest candidates first, and the farther
        // ones after a long match are refused by one byte.
        const unsigned newest = unsigned(cnt - 1) & 15u;
        std::uint32_t order = ((mask << 16) | mask) >> (newest + 1);  // bit 15 = the newest slot
        order &= 0xFFFFu;
        std::size_t bestm = 0, besto = 0;
        while (order) {
            const int top = 31 - std::countl_zero(order);
            order &= ~(std::uint32_t(1) << top);
            const unsigned slot = (unsigned(top) + newest + 1) & 15u;
            const std::size_t o = bucket[slot] & (Tagged ? 0xFFFFu : 0xFFFFFFFFu);
            if (o + 3 > i) continue;
            // Skip candidates that cannot beat the best: a farther one must be
            // longer, a nearer one at least as long.
            if (bestm) {
                if (o < besto) {
                    if (bestm >= limit || src[o + bestm] != src[i + bestm]) continue;
                } else if (src[o + bestm - 1] != src[i + bestm - 1]) {
                    continue;
                }
            }
            const std::size_t m = extend(src, o, i, limit);
            if (m > bestm || (m == bestm && o > besto)) {
                bestm = m;
                besto = o;
            }
        }
        bucket[cnt & 15] = entry(i, v3);
        counter[h] = std::uint8_t(cnt + 1);

        if (bestm >= 3 && i - besto <= yasuoformat::maxoffset) {
            insertrun(i + 1, i + bestm);
            cw = (cw >> 1) | 0x80000000u;
            dst += token(out + dst, bestm, std::uint32_t(i - besto));
            i += bestm;
        } else {
            out[dst++] = src[i++];
            cw >>= 1;
        }
    }
    while (i < n) {
        if (cw & 1) flush();
        out[dst++] = src[i++];
        cw >>= 1;
    }
    while (!(cw & 1)) cw >>= 1;
    wr32(out + cwp, (cw >> 1) | 0x80000000u);
    return dst;
}

}  // namespace

YasuoEncoder::YasuoEncoder() : table_(buckets * bucketsize), counter_(buckets) {}

bool YasuoEncoder::yasuo(std::span<const std::uint8_t> source, std::size_t n) {
    if (n == 0 || n < yasuoformat::minlength || source.size() < n) return false;
    if (smallbuf_.size() < n + yasuoformat::slack) smallbuf_.resize(n + yasuoformat::slack);
    // A slot is only read after this call has written it, so the counters
    // alone need clearing.
    std::fill(counter_.begin(), counter_.end(), std::uint8_t(0));
    const std::size_t len = n <= 0x10000 ? code<true>(source.data(), n, smallbuf_.data(), table_.data(), counter_.data())
                                         : code<false>(source.data(), n, smallbuf_.data(), table_.data(), counter_.data());
    if (len == 0) return false;
    smalllength_ = len;
    return len < n;
}

}  // namespace orvex
