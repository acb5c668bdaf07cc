/*
 * Copies one run of the list into three separate columns in a single pass; for d = 2 the y values
 * start at byte 4 and the types at byte 8.
 */
#include "job/plain_block.h"

namespace orvex {

void plainblock(const PointList& list, std::size_t start, std::size_t d, std::uint8_t* out) {
    std::uint8_t* xs = out;
    std::uint8_t* ys = out + 2 * d;
    std::uint8_t* ss = out + 4 * d;
    for (std::size_t k = 0; k < d; ++k) {
        const auto x = std::uint32_t(list.listx[start + k]);
        const auto y = std::uint32_t(list.listy[start + k]);
        xs[2 * k] = std::uint8_t(x);
        xs[2 * k + 1] = std::uint8_t(x >> 8);
        ys[2 * k] = std::uint8_t(y);
        ys[2 * k + 1] = std::uint8_t(y >> 8);
        ss[k] = list.lists[start + k];
    }
}

}  // namespace orvex
