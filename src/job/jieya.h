#pragma once
// Decoder of the job block stream written by YasuoEncoder, checking every
// token against the bounds of its input and output.
#include <cstddef>
#include <cstdint>
#include <span>

namespace orvex {

struct JieyaResult {
    bool ok = false;
    std::size_t consumed = 0;  // stream bytes read up to the last item
};

// Decodes into out, whose size is the block's plain length. Fails on a
// truncated stream, a control word without its top bit, a match reaching
// before the start or past the end of the output.
JieyaResult jieya(std::span<const std::uint8_t> stream, std::span<std::uint8_t> out);

}  // namespace orvex
