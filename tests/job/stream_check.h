/*
 * Turns a compressed block back into bytes. It walks 32-bit control words whose low 31 bits say,
 * lowest first, whether the next item is a literal byte or a match copied from earlier output. The
 * caller supplies the plain length, since the stream holds none. The first broken rule ends the
 * walk and leaves its reason in the result.
 */
#pragma once
// A second reading of the block stream format, kept apart from the product's
// decoder: it also insists that the stream is used up exactly and that the
// last control word carries no item bits beyond its last item.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::streamcheck {

struct Decoded {
    std::vector<std::uint8_t> bytes;
    std::string error;  // empty when the stream is well formed
};

// With plain at 0 the loop is skipped, so an empty stream passes and a longer one fails.
inline Decoded decode(const std::uint8_t* s, std::size_t len, std::size_t plain) {
    Decoded d;
    auto fail = [&](const char* why) {
        d.error = why;
        return d;
    };
    // Low byte first: A1 00 reads as 0x00A1. Callers check the bounds beforehand.
    auto le = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | s[at + std::size_t(k)];
        return v;
    };
    std::size_t at = 0;
    while (d.bytes.size() < plain) {
        if (at + 4 > len) return fail("control word missing");
        const std::uint32_t cw = le(at, 4);
        at += 4;
        if ((cw >> 31) != 1) return fail("control word without bit 31");
        int k = 0;
        for (; k < 31 && d.bytes.size() < plain; ++k) {
            if (at >= len) return fail("item missing");
            if (((cw >> k) & 1) == 0) {
                d.bytes.push_back(s[at++]);
                continue;
            }
            std::size_t mlen, off;
            const std::uint8_t low = s[at];
            if ((low & 3) == 0) {
                mlen = 3, off = low >> 2, at += 1;
            } else if ((low & 3) == 1) {
                if (at + 2 > len) return fail("short token");
                mlen = 3, off = le(at, 2) >> 2, at += 2;
            } else if ((low & 3) == 2) {
                if (at + 2 > len) return fail("short token");
                const std::uint32_t v = le(at, 2);
                mlen = ((v >> 2) & 15) + 3, off = v >> 6, at += 2;
            } else if ((low & 127) != 3) {
                // A length field of zero marks the four-byte form instead, so lengths here run
                // from 3 to 33.
                if (at + 3 > len) return fail("short token");
                const std::uint32_t v = le(at, 3);
                mlen = ((v >> 2) & 31) + 2, off = v >> 7, at += 3;
            } else {
                if (at + 4 > len) return fail("short token");
                const std::uint32_t v = le(at, 4);
                mlen = ((v >> 7) & 255) + 3, off = v >> 15, at += 4;
            }
            if (off < 3 || off > d.bytes.size()) return fail("offset out of range");
            if (d.bytes.size() + mlen > plain) return fail("match past the end");
            // Copied singly because a match may overlap its own output: offset 3 and length 6
            // after a, b, c append a, b, c, a, b, c.
            for (std::size_t j = 0; j < mlen; ++j) d.bytes.push_back(d.bytes[d.bytes.size() - off]);
        }
        // k is the number of items used, so the shift leaves the flags that no item answered.
        if (d.bytes.size() == plain && k < 31 && (cw & 0x7FFFFFFFu) >> k) return fail("item bits beyond the last item");
    }
    if (at != len) return fail("bytes left after the block");
    return d;
}

}  // namespace orvex::streamcheck
