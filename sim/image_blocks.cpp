/*
 * Restores one block of a job image by testing its bounds, then its checksum, then its decoding,
 * and appends points after all three have passed.
 */
#include "sim/image_blocks.h"

#include <vector>

#include "job/jieya.h"
#include "protocol/bytes.h"
#include "protocol/crc.h"

namespace orvex::sim {

const char* describe(BlockCheck c) {
    switch (c) {
        case BlockCheck::Ok: return "ok";
        case BlockCheck::CrcMismatch: return "checksum mismatch";
        case BlockCheck::Undecodable: return "does not decode";
        case BlockCheck::OutsideImage: return "lies outside the image";
    }
    return "?";
}

BlockCheck unpackBlock(const BlockEntry& e, std::span<const std::uint8_t> image, PointList& out) {
    const std::size_t stored = e.stored();
    // Subtracting rather than adding keeps a huge offset from wrapping, since the first test has
    // shown offset to be within the image.
    if (e.offset > image.size() || stored > image.size() - e.offset) return BlockCheck::OutsideImage;
    const auto bytes = image.subspan(e.offset, stored);
    if (crc::getcrc(bytes.data(), bytes.size()) != e.crc) return BlockCheck::CrcMismatch;

    const std::size_t d = e.bigpsize;
    std::vector<std::uint8_t> plain;
    std::span<const std::uint8_t> columns = bytes;
    if (e.smallsize != 0) {
        plain.resize(5 * d);
        if (!jieya(bytes, plain).ok) return BlockCheck::Undecodable;
        columns = plain;
    }
    // Fields lie in columns, so with d = 3 point 1 is read from bytes 2, 8 and 13.
    for (std::size_t i = 0; i < d; ++i)
        out.push(rd16(&columns[2 * i]), rd16(&columns[2 * d + 2 * i]), columns[4 * d + i]);
    return BlockCheck::Ok;
}

}  // namespace orvex::sim
