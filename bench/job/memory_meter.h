#pragma once
// Heap use of the benchmark process, counted by its replacement of the
// global allocation functions.
#include <cstddef>

namespace orvex::benchmem {

std::size_t current();
std::size_t peak();
// Starts a new peak from the bytes in use now.
void resetpeak();

}  // namespace orvex::benchmem
