#pragma once
// The benchmark's counting allocator: heap bytes in use and their peak.
#include <cstddef>

namespace orvex::benchheap {

std::size_t live();
std::size_t peak();
// Starts a new peak from the bytes in use now.
void resetPeak();

}  // namespace orvex::benchheap
