#include "cli/utf8_text.h"

#include <cstdint>

namespace orvex::cli {

namespace {

// The length of the well-formed sequence at s[i] (Unicode's table of
// well-formed byte sequences), or 0.
std::size_t sequenceAt(const std::string& s, std::size_t i) {
    auto at = [&](std::size_t k) -> unsigned { return i + k < s.size() ? std::uint8_t(s[i + k]) : 0x100u; };
    auto in = [](unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
    const unsigned b0 = at(0);
    if (b0 < 0x80) return 1;
    if (in(b0, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
    if (in(b0, 0xE0, 0xEF)) {
        const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
        return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(b0, 0xF0, 0xF4)) {
        const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
        return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string validUtf8(const std::string& bytes, InvalidBytes how) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t n = sequenceAt(bytes, i)) {
            out.append(bytes, i, n);
            i += n;
            continue;
        }
        const unsigned b = std::uint8_t(bytes[i++]);
        if (how == InvalidBytes::Replace) {
            out += "\xEF\xBF\xBD";
        } else {
            out += char(0xC0 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

}  // namespace orvex::cli
