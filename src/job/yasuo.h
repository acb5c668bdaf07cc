#pragma once
// The job block coder: an LZ77 stream of 32-bit control words, each followed
// by up to 31 items (literal bytes or match tokens), without a header. The
// token format is that of QuickLZ level 3.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvex {

namespace yasuoformat {
inline constexpr std::size_t minlength = 1000;     // shorter input is never coded
inline constexpr std::size_t slack = 400;          // output room beyond the input length
inline constexpr std::uint32_t maxoffset = 131070;
inline constexpr int maxmatch = 255;
}  // namespace yasuoformat

// Keeps its output and tables between calls so that packing a job allocates
// once.
class YasuoEncoder {
public:
    YasuoEncoder();

    // Codes source[0 .. n-1] into smallbuf, setting smalllength. True when the
    // output is shorter than the input; false (smalllength unchanged) for
    // n < 1000, a source shorter than n, or data found not to shrink.
    bool yasuo(std::span<const std::uint8_t> source, std::size_t n);

    const std::uint8_t* smallbuf() const { return smallbuf_.data(); }
    std::size_t smalllength() const { return smalllength_; }
    std::span<const std::uint8_t> output() const { return {smallbuf_.data(), smalllength_}; }

private:
    std::vector<std::uint8_t> smallbuf_;
    std::size_t smalllength_ = 0;
    std::vector<std::uint32_t> table_;   // 4096 buckets of 16 source positions
    std::vector<std::uint8_t> counter_;  // insertions per bucket, wrapping at 256
};

}  // namespace orvex
