#pragma once
// The job's typed point list: three parallel lists of equal length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvex {

namespace pointtype {
inline constexpr std::uint8_t marker = 65;      // x = 1 pictures follow, x = 2 G-code follows
inline constexpr std::uint8_t runstart = 0;     // reached with the laser off
inline constexpr std::uint8_t runinside = 1;
inline constexpr std::uint8_t runend = 2;       // laser off after it
inline constexpr std::uint8_t dot = 3;
inline constexpr std::uint8_t lightest = 4;     // picture darkness 4 (light) .. 64 (black)
inline constexpr std::uint8_t darkest = 64;
}  // namespace pointtype

struct PointList {
    std::vector<std::int32_t> listx;  // column, points from the work area's left edge
    std::vector<std::int32_t> listy;  // row, points from the top edge, downward
    std::vector<std::uint8_t> lists;  // point type

    std::size_t size() const { return lists.size(); }
    bool empty() const { return lists.empty(); }
    void clear() {
        listx.clear();
        listy.clear();
        lists.clear();
    }
    void push(std::int32_t x, std::int32_t y, std::uint8_t s) {
        listx.push_back(x);
        listy.push_back(y);
        lists.push_back(s);
    }
    // Repeats entry i at the end.
    void pushcopy(std::size_t i) { push(listx[i], listy[i], lists[i]); }
};

}  // namespace orvex
