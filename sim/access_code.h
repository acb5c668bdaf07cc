#pragma once
// A machine reports its numeric access code only in this encoded form; the
// application encodes what the user types the same way and compares.
#include <cstdint>

namespace orvex::sim {

// The key the machines and the application share unless told otherwise.
constexpr std::uint16_t defaultAccessCodeKey = 0x5AC3;

// (code + key) mod 2^16, then XOR key. Code 0 encodes to 0, which on the wire
// means "no access code", so a machine's code is 1..65535.
constexpr std::uint16_t encodeAccessCode(std::uint16_t code, std::uint16_t key = defaultAccessCodeKey) {
    return std::uint16_t(std::uint16_t(code + key) ^ key);
}

}  // namespace orvex::sim
