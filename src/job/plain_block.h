#pragma once
// A block of d points laid out by column: d x values and d y values as 16-bit
// little-endian (the low 16 bits), then d type bytes; 5d bytes in all.
#include <cstddef>
#include <cstdint>

#include "job/point_list.h"

namespace orvex {

inline constexpr std::size_t plainbytesperpoint = 5;

// Writes entries start .. start+d-1 of the list into out (5d bytes).
void plainblock(const PointList& list, std::size_t start, std::size_t d, std::uint8_t* out);

}  // namespace orvex
