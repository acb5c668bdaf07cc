#pragma once
// Pieces and numbers of one G-code line.
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvex {

// A set of delimiter characters, tested in one step per character.
class GcodeDelims {
public:
    constexpr explicit GcodeDelims(std::string_view chars) {
        for (char c : chars) bits_[std::uint8_t(c) >> 6] |= std::uint64_t(1) << (std::uint8_t(c) & 63);
    }
    constexpr bool has(char c) const { return (bits_[std::uint8_t(c) >> 6] >> (std::uint8_t(c) & 63)) & 1; }

private:
    std::uint64_t bits_[4] = {};
};

// The non-empty parts of `line` between delimiters, in order: pieces[0] is
// the first part. Only the first `capacity` are collected; the return value
// is how many were (so "more than four pieces" is a return value of 5 with
// capacity 5).
int gcodepieces(std::string_view line, const GcodeDelims& delims, std::string_view* pieces, int capacity);

// A decimal number with "." or "," as the decimal point, an optional sign
// and exponent, surrounded by optional tabs or other control whitespace.
// Anything else, or a value beyond single precision, reads as nothing.
std::optional<float> gcodenumber(std::string_view piece);

}  // namespace orvex
