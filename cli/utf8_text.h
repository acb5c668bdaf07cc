#pragma once
// A machine's texts are bytes it was given; what the command line prints as
// JSON must be UTF-8 all the same.
#include <string>

namespace orvex::cli {

enum class InvalidBytes {
    Replace,  // each byte that is not UTF-8 becomes U+FFFD
    AsCodePoints,  // each becomes U+0080..U+00FF of its value, so it reads back as \u00XX
};

std::string validUtf8(const std::string& bytes, InvalidBytes how);

}  // namespace orvex::cli
