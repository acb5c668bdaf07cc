/*
 * Decides from the first two bytes how a file is to be read, then yields either plain text or
 * nothing. Marked UTF-16 is narrowed unit by unit, and other input is copied unchanged.
 */
#include "gcode/gcode_file_text.h"

#include <algorithm>

namespace orvex {

namespace {

std::optional<std::string> narrowutf16(std::span<const std::uint8_t> bytes, bool bigendian) {
    std::string text;
    text.reserve(bytes.size() / 2);
    // An odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned unit = bigendian ? (unsigned(bytes[i]) << 8) | bytes[i + 1]
                                        : (unsigned(bytes[i + 1]) << 8) | bytes[i];
        if (unit == 0) return std::nullopt;
        if (unit < 0x80)
            text.push_back(char(unit));
        else if (unit < 0xDC00 || unit > 0xDFFF)  // the second half of a pair adds nothing
            text.push_back('?');
    }
    return text;
}

}  // namespace

std::optional<std::string> gcodefiletext(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return narrowutf16(bytes.subspan(2), false);
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return narrowutf16(bytes.subspan(2), true);
    // Tested after the marks, because plain letters in UTF-16 contain zero bytes and would be
    // refused here.
    if (std::find(bytes.begin(), bytes.end(), std::uint8_t(0)) != bytes.end()) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace orvex
