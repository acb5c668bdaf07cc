#pragma once
// The bytes of a G-code file as the text the reader takes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvex {

// UTF-8 and ASCII files come back as they are (the reader skips a UTF-8
// byte-order mark). A UTF-16 file that starts with its byte-order mark is
// narrowed to its ASCII characters; any other character, which only a
// comment can hold, becomes '?'. Nothing when the bytes are not text: they
// hold a NUL, as pictures, archives and programs do.
std::optional<std::string> gcodefiletext(std::span<const std::uint8_t> bytes);

}  // namespace orvex
