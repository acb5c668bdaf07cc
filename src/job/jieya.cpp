/*
 * Unpacks a block stream of control words, each followed by up to 31 items that are either a
 * literal byte or a copy of earlier output. The size of the output span decides when decoding
 * ends, so the caller must know the plain length beforehand. Each early return leaves ok false,
 * though part of the output may already be written.
 */
#include "job/jieya.h"

#include "protocol/bytes.h"

namespace orvex {

JieyaResult jieya(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out) {
    JieyaResult res;
    const std::uint8_t* in = stream.data();
    const std::size_t inlen = stream.size();
    const std::size_t target = out.size();
    std::size_t pos = 0, produced = 0;
    while (produced < target) {
        // pos never exceeds inlen, so this subtraction cannot wrap.
        if (inlen - pos < 4) return res;
        const std::uint32_t cw = rd32(in + pos);
        pos += 4;
        if (!(cw & 0x80000000u)) return res;
        // Flags are used from bit 0 upwards, 0 for a literal and 1 for a match; the last group may
        // stop early.
        for (int k = 0; k < 31 && produced < target; ++k) {
            if (!(cw & (1u << k))) {
                if (pos >= inlen) return res;
                out[produced++] = in[pos++];
                continue;
            }
            if (pos >= inlen) return res;
            const std::uint8_t b0 = in[pos];
            std::size_t len = 0, offset = 0;
            // The low two bits pick the token form. Form 0 is one byte with length 3 and offset up
            // to 63; form 1 keeps length 3 with a 14-bit offset; form 2 has lengths 3 to 18 and a
            // 10-bit offset.
            switch (b0 & 3) {
            case 0:
                len = 3;
                offset = b0 >> 2;
                pos += 1;
                break;
            case 1:
            case 2: {
                if (inlen - pos < 2) return res;
                const std::uint32_t v = rd16(in + pos);
                pos += 2;
                if ((b0 & 3) == 1) {
                    len = 3;
                    offset = v >> 2;
                } else {
                    len = ((v >> 2) & 15) + 3;
                    offset = v >> 6;
                }
                break;
            }
            default:
                // Five zero length bits are the escape to the four-byte form, so three-byte tokens
                // cover lengths 3 to 33 and four-byte ones 3 to 258, both with 17-bit offsets.
                if ((b0 & 0x7F) != 3) {
                    if (inlen - pos < 3) return res;
                    const std::uint32_t v = rd24(in + pos);
                    pos += 3;
                    len = ((v >> 2) & 31) + 2;
                    offset = v >> 7;
                } else {
                    if (inlen - pos < 4) return res;
                    const std::uint32_t v = rd32(in + pos);
                    pos += 4;
                    len = ((v >> 7) & 255) + 3;
                    offset = v >> 15;
                }
                break;
            }
            if (offset == 0 || offset > produced || len > target - produced) return res;
            // Byte by byte: the run may overlap the bytes it produces.
            std::uint8_t* d = out.data() + produced;
            // With offset 1 and length 5 the last byte is repeated five times; memcpy would not
            // guarantee that.
            const std::uint8_t* s = d - offset;
            for (std::size_t j = 0; j < len; ++j) d[j] = s[j];
            produced += len;
        }
    }
    res.ok = true;
    res.consumed = pos;
    return res;
}

}  // namespace orvex
