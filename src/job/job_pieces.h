#pragma once
// The pieces of a job a machine pulls, written the same on both links; only
// where they stand in a frame and how large they are differ.
#include <cstddef>
#include <cstdint>

#include "job/job_image.h"
#include "job/point_list.h"

namespace orvex {

// Packet number `asked` (2 bytes; clamped to the last packet) of the points
// of `l`, `perPacket` to a packet, written at `at`: the number as asked, the
// count, then all x, all y and all times. `l` is not empty. The bytes written.
std::size_t writePointPacket(const PointList& l, std::size_t perPacket, const std::uint8_t* asked, std::uint8_t* at);

// At most `chunkBytes` of the image from the offset `asked` (3 bytes), which
// becomes the download index, written at `at`: the offset as asked, the
// length (2 bytes) and the bytes. The bytes written, or 0 when the image
// holds nothing there.
std::size_t writeImageChunk(JobImage& im, int chunkBytes, const std::uint8_t* asked, std::uint8_t* at);

}  // namespace orvex
