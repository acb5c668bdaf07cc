#pragma once
// The machines' access code travels only in encoded form.
#include <cstdint>
#include <optional>
#include <string>

namespace orvex {

// (code + key) mod 2^16, then XOR key.
constexpr std::uint16_t encodeAccessCode(std::uint16_t code, std::uint16_t key) {
    return std::uint16_t(std::uint16_t(code + key) ^ key);
}

// The inverse: the code behind an encoded value.
constexpr std::uint16_t decodeAccessCode(std::uint16_t encoded, std::uint16_t key) {
    return std::uint16_t(std::uint16_t(encoded ^ key) - key);
}

// The encoded form of what the user typed: empty text is 0; a text that is
// not a decimal number from 0 to 65535 gives nothing.
std::optional<std::uint16_t> encodeEnteredCode(const std::string& text, std::uint16_t key);

}  // namespace orvex
