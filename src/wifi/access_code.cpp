/*
 * Parses typed decimal digits, checks their range and encodes the number with the caller's key.
 */
#include "wifi/access_code.h"

namespace orvex {

std::optional<std::uint16_t> encodeEnteredCode(const std::string& text, std::uint16_t key) {
    if (text.empty()) return std::uint16_t(0);
    std::uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + std::uint32_t(c - '0');
        // Checked after each digit, so v peaks at 65535 * 10 + 9 = 655359 and a long text cannot
        // wrap it.
        if (v > 65535) return std::nullopt;
    }
    return encodeAccessCode(std::uint16_t(v), key);
}

}  // namespace orvex
