#pragma once
// Point sets for the ordering tests and their comparisons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "job/point_list.h"
#include "job/scratch_points.h"

namespace orvex::testpoints {

// n distinct cells of a box sized so that about `fill` of it is used, in row
// order; types 4..64.
inline ScratchPoints randomcells(int n, double fill, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const int side = std::max(1, int(std::ceil(std::sqrt(n / fill))));
    std::set<std::pair<int, int>> cells;  // (y, x): row order
    std::uniform_int_distribution<int> c(0, side - 1);
    while (int(cells.size()) < n && int(cells.size()) < side * side) cells.insert({c(rng), c(rng)});
    ScratchPoints sp;
    std::uniform_int_distribution<int> t(4, 64);
    for (auto [y, x] : cells) sp.push(x + 3, y + 5, std::uint8_t(t(rng)));
    return sp;
}

// Strokes: short random walks of thick pen, like handwriting, in row order.
inline ScratchPoints strokes(int n, int side, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::set<std::pair<int, int>> cells;
    std::uniform_int_distribution<int> pos(0, side - 1), dir(-1, 1), len(5, 60);
    while (int(cells.size()) < n) {
        int x = pos(rng), y = pos(rng);
        const int dx = dir(rng), dy = dir(rng), l = len(rng);
        for (int k = 0; k < l && int(cells.size()) < n; ++k) {
            for (int w = 0; w < 2; ++w)
                if (x >= 0 && y + w >= 0 && x < side && y + w < side) cells.insert({y + w, x});
            x += dx;
            y += dy;
            if (rng() % 4 == 0) x += dir(rng);
        }
    }
    ScratchPoints sp;
    for (auto [y, x] : cells) sp.push(x, y, 64);
    return sp;
}

using Triple = std::tuple<std::int32_t, std::int32_t, std::uint8_t>;

inline std::vector<Triple> triples(const PointList& l, std::size_t from = 0) {
    std::vector<Triple> v;
    for (std::size_t i = from; i < l.size(); ++i) v.emplace_back(l.listx[i], l.listy[i], l.lists[i]);
    return v;
}

inline std::vector<Triple> triples(const ScratchPoints& s) {
    std::vector<Triple> v;
    for (int i = 0; i < s.ccscount(); ++i) v.emplace_back(s.xData[std::size_t(i)], s.yData[std::size_t(i)], s.sData[std::size_t(i)]);
    return v;
}

}  // namespace orvex::testpoints
