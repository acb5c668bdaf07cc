#pragma once
// Picture points in row order (rows from the top, each left to right), the
// input of the path ordering.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvex {

struct ScratchPoints {
    std::vector<std::int32_t> xData;
    std::vector<std::int32_t> yData;
    std::vector<std::uint8_t> sData;

    int ccscount() const { return static_cast<int>(std::min({xData.size(), yData.size(), sData.size()})); }
    void clear() {
        xData.clear();
        yData.clear();
        sData.clear();
    }
    void push(std::int32_t x, std::int32_t y, std::uint8_t s) {
        xData.push_back(x);
        yData.push_back(y);
        sData.push_back(s);
    }
};

}  // namespace orvex
