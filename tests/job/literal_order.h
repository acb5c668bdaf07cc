/*
 * Orders points by a greedy walk to the nearest unused point. order() copies the input into a
 * Walk, fills one chunk at a time through search1 or search2, appends it to the output and
 * compacts the leftovers before the next chunk. The two searches differ only in the sequence of
 * indices they probe, which settles ties. Both rely on cur and used being up to date, because
 * probe measures from cur and skips used points.
 */
#pragma once
// The path ordering written out step by step, scanning the working array for
// every point: the yardstick the fast ordering must match exactly.
#include <cstdint>
#include <vector>

#include "job/path_order.h"
#include "job/point_list.h"
#include "job/scratch_points.h"

namespace orvex::literal {

struct Walk {
    std::vector<std::int32_t> x, y;
    std::vector<std::uint8_t> s;
    std::vector<bool> used;
    int cur = 0;

    // Squared distance gives the same ranking as the true one without rounding. The 64-bit
    // operands matter: a difference of 50000 squared no longer fits an int.
    std::int64_t dist(int j, std::int64_t px, std::int64_t py) const {
        const std::int64_t dx = x[std::size_t(j)] - px, dy = y[std::size_t(j)] - py;
        return dx * dx + dy * dy;
    }
};

// One probe of a search: false when the search must stop (distance 1).
inline bool probe(const Walk& w, int j, int& best, std::int64_t& bestd) {
    if (w.used[std::size_t(j)]) return true;
    const std::int64_t d = w.dist(j, w.x[std::size_t(w.cur)], w.y[std::size_t(w.cur)]);
    if (d == 1) {
        best = j;
        return false;
    }
    // Strictly less, so of equally near points the one probed first stays. best < 0 lets the first
    // candidate in whatever bestd holds.
    if (best < 0 || d < bestd) {
        best = j;
        bestd = d;
    }
    return true;
}

inline int search2(const Walk& w) {
    int best = -1;
    std::int64_t bestd = 0;
    const int n = int(w.x.size());
    for (int j = 0; j < n; ++j)
        if (!probe(w, j, best, bestd)) break;
    return best;
}

// Probes outward from cur by index, higher side first, then runs along the longer side alone. With
// n = 5 and c = 1 the sequence is 2, 0, 3, 4; with c = 3 it is 4, 2, 1, 0.
inline int search1(const Walk& w) {
    int best = -1;
    std::int64_t bestd = 0;
    const int n = int(w.x.size());
    const int c = w.cur, h = n / 2;
    if (c < h) {
        for (int k = 1; k <= c; ++k) {
            if (!probe(w, c + k, best, bestd)) return best;
            if (!probe(w, c - k, best, bestd)) return best;
        }
        for (int j = 2 * c + 1; j <= n - 1; ++j)
            if (!probe(w, j, best, bestd)) return best;
    } else {
        for (int k = 1; k <= n - 1 - c; ++k) {
            if (!probe(w, c + k, best, bestd)) return best;
            if (!probe(w, c - k, best, bestd)) return best;
        }
        for (int j = 2 * c - n; j >= 0; --j)
            if (!probe(w, j, best, bestd)) return best;
    }
    return best;
}

inline bool order(const ScratchPoints& in, PointList& out, bool large) {
    const int total = in.ccscount();
    if (total == 0) return false;
    Walk w;
    w.x.assign(in.xData.begin(), in.xData.begin() + total);
    w.y.assign(in.yData.begin(), in.yData.begin() + total);
    w.s.assign(in.sData.begin(), in.sData.begin() + total);
    w.used.assign(std::size_t(total), false);
    const int chunks = total >= 160 ? 8 : 1;
    std::int32_t lastx = 0, lasty = 0;
    for (int k = 0; k < chunks; ++k) {
        // The first chunk takes the remainder of the division: 165 points give 25, then seven
        // chunks of 20.
        const int size = k == 0 ? total - (chunks - 1) * (total / chunks) : total / chunks;
        const int n = int(w.x.size());
        int start = 0;
        // A later chunk starts at the leftover nearest to the previous end, kept as coordinates
        // because compaction renumbers the indices. This scan runs from index 0 in both variants.
        if (k > 0) {
            start = -1;
            std::int64_t bestd = 0;
            for (int j = 0; j < n; ++j) {
                const std::int64_t dx = w.x[std::size_t(j)] - lastx, dy = w.y[std::size_t(j)] - lasty;
                const std::int64_t d = dx * dx + dy * dy;
                if (d == 1) {
                    start = j;
                    break;
                }
                if (start < 0 || d < bestd) {
                    start = j;
                    bestd = d;
                }
            }
        }
        std::vector<int> taken;
        w.cur = start;
        w.used[std::size_t(start)] = true;
        taken.push_back(start);
        while (int(taken.size()) < size) {
            const int next = large ? search1(w) : search2(w);
            w.used[std::size_t(next)] = true;
            taken.push_back(next);
            w.cur = next;
        }
        for (int j : taken) out.push(w.x[std::size_t(j)], w.y[std::size_t(j)], w.s[std::size_t(j)]);
        lastx = w.x[std::size_t(taken.back())];
        lasty = w.y[std::size_t(taken.back())];
        // Leftovers keep their relative order, since ties in the next chunk depend on the index.
        if (k + 1 < chunks) {
            Walk rest;
            for (int j = 0; j < n; ++j) {
                if (w.used[std::size_t(j)]) continue;
                rest.x.push_back(w.x[std::size_t(j)]);
                rest.y.push_back(w.y[std::size_t(j)]);
                rest.s.push_back(w.s[std::size_t(j)]);
            }
            rest.used.assign(rest.x.size(), false);
            w = std::move(rest);
        }
    }
    return true;
}

inline bool cc1(const ScratchPoints& in, PointList& out) { return order(in, out, true); }
inline bool cc2(const ScratchPoints& in, PointList& out) { return order(in, out, false); }

}  // namespace orvex::literal
