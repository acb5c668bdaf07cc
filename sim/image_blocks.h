#pragma once
// Turns the downloaded job image back into points, block by block: each
// block's stored bytes must match its checksum and decode to exactly its
// plain length.
#include <cstdint>
#include <span>

#include "job/point_list.h"
#include "sim/job_headers.h"

namespace orvex::sim {

enum class BlockCheck { Ok, CrcMismatch, Undecodable, OutsideImage };

const char* describe(BlockCheck c);

// Checks block `entry` of `image` and appends its points to `out` (nothing
// is appended unless it is Ok).
BlockCheck unpackBlock(const BlockEntry& entry, std::span<const std::uint8_t> image, PointList& out);

}  // namespace orvex::sim
