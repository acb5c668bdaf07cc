#include "job/path_order.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>
#include <vector>

namespace orvex {

int ccchunks(int ccscount) { return ccscount >= 160 ? 8 : 1; }

int ccchunksize(int ccscount, int chunk) {
    const int k = ccchunks(ccscount);
    const int base = ccscount / k;
    return chunk == 0 ? ccscount - (k - 1) * base : base;
}

namespace {

// Which of several equally near points wins.
enum class Tie {
    lowindex,   // lowest working index
    nearindex,  // index nearest the current one, the higher side first
};

struct Point {
    std::int32_t x, y;
    std::uint8_t s;
};

// The leaf grid over the points' bounding box: leaves of 2^shift points
// square, stored in 8 x 8 tiles so that a neighbourhood shares cache lines.
struct Grid {
    std::int64_t minx = 0, miny = 0, maxx = 0, maxy = 0;
    int shift = 0;
    int w = 0, h = 0, tilesw = 0;

    Grid(const ScratchPoints& in, int n) {
        minx = maxx = in.xData[0];
        miny = maxy = in.yData[0];
        for (int i = 1; i < n; ++i) {
            minx = std::min<std::int64_t>(minx, in.xData[std::size_t(i)]);
            maxx = std::max<std::int64_t>(maxx, in.xData[std::size_t(i)]);
            miny = std::min<std::int64_t>(miny, in.yData[std::size_t(i)]);
            maxy = std::max<std::int64_t>(maxy, in.yData[std::size_t(i)]);
        }
        const std::int64_t bw = maxx - minx + 1, bh = maxy - miny + 1;
        // About four leaves per point: point-sized leaves for pictures,
        // coarser ones for scattered points so that the rings reach further.
        const std::int64_t budget = std::max<std::int64_t>(4 * std::int64_t(n), 4096);
        while (side(bw, shift) * side(bh, shift) > budget) ++shift;
        if (bw * bh <= 32 * std::int64_t(n)) shift = 0;
        w = int(side(bw, shift));
        h = int(side(bh, shift));
        tilesw = (w + 7) / 8;
    }

    static std::int64_t side(std::int64_t len, int b) { return (len + (std::int64_t(1) << b) - 1) >> b; }
    std::size_t leaves() const { return std::size_t(tilesw) * std::size_t((h + 7) / 8) * 64; }
    int lx(std::int64_t px) const { return int((px - minx) >> shift); }
    int ly(std::int64_t py) const { return int((py - miny) >> shift); }
    int index(int x, int y) const { return (((y >> 3) * tilesw + (x >> 3)) << 6) | ((y & 7) << 3) | (x & 7); }
    int leafof(std::int64_t px, std::int64_t py) const { return index(lx(px), ly(py)); }
    bool inside(std::int64_t px, std::int64_t py) const { return px >= minx && px <= maxx && py >= miny && py <= maxy; }
};

// Leaf contents when every leaf is one position holding at most one point
// and the points come in row order (distinct points of the canvas, the usual
// case): the point's index and type are packed into the leaf, and a bitmap
// per 8 x 8 tile marks the leaves still holding an untaken point, so that
// empty ground is crossed by testing bits.
class CellStore {
public:
    static constexpr bool exact = true;

    CellStore(const ScratchPoints& in, int n, const Grid& g, bool& fits) : g_(g) {
        fits = g.shift == 0 && n <= maxindex;
        if (!fits) return;
        // Read only where live, so left unfilled.
        cell_.reset(new std::uint32_t[g.leaves()]);
        live_.assign(g.leaves() / 64, 0);
        std::int64_t last = -1;
        for (int i = 0; i < n; ++i) {
            const int lx = g.lx(in.xData[std::size_t(i)]), ly = g.ly(in.yData[std::size_t(i)]);
            // Out of row order or a repeated position: the neighbours'
            // order of index (see nextdoor) would not hold.
            const std::int64_t at = std::int64_t(ly) * g.w + lx;
            if (at <= last) {
                fits = false;
                return;
            }
            last = at;
            const int leaf = g.index(lx, ly);
            live_[std::size_t(leaf >> 6)] |= std::uint64_t(1) << (leaf & 63);
            cell_[std::size_t(leaf)] = (std::uint32_t(i) << 8) | in.sData[std::size_t(i)];
        }
    }

    bool occupied(int leaf) const { return (live_[std::size_t(leaf >> 6)] >> (leaf & 63)) & 1; }
    // The leaves of tile t holding an untaken point, bit (y & 7) * 8 + (x & 7).
    std::uint64_t tile(int t) const { return live_[std::size_t(t)]; }
    int pointat(int leaf) const { return int(cell_[std::size_t(leaf)] >> 8); }

    // Any untaken point in the 4 x 4 leaves from (lx, ly), both multiples of 4.
    bool blockoccupied(int lx, int ly) const {
        const std::uint64_t rows = std::uint64_t(0x0F0F0F0F) << (((ly & 7) << 3) | (lx & 7));
        return (live_[std::size_t(g_.index(lx, ly) >> 6)] & rows) != 0;
    }

    template <class F>
    void forleaf(int leaf, int lx, int ly, F&& f) const {
        if (occupied(leaf)) f(int(cell_[std::size_t(leaf)] >> 8), g_.minx + lx, g_.miny + ly);
    }

    std::uint8_t remove(int, int leaf) {
        live_[std::size_t(leaf >> 6)] &= ~(std::uint64_t(1) << (leaf & 63));
        return std::uint8_t(cell_[std::size_t(leaf)]);
    }

private:
    static constexpr int maxindex = (1 << 24) - 1;

    const Grid& g_;
    std::unique_ptr<std::uint32_t[]> cell_;  // point index << 8 | type, valid where live
    std::vector<std::uint64_t> live_;  // per tile: leaves holding an untaken point
};

// Leaf contents in general (coarse leaves, repeated positions): the points
// grouped by leaf in slots that carry their positions, a leaf's untaken ones
// first, so that a leaf's scan reads one run of memory.
class SlotStore {
public:
    static constexpr bool exact = false;

    SlotStore(const ScratchPoints& in, int n, const Grid& g) : types_(in.sData.data()) {
        leaf_.assign(g.leaves() + 1, Leaf{});
        slots_.resize(std::size_t(n));
        slotof_.resize(std::size_t(n));
        for (int i = 0; i < n; ++i) ++leaf_[std::size_t(g.leafof(in.xData[std::size_t(i)], in.yData[std::size_t(i)]))].live;
        std::int32_t start = 0;
        for (Leaf& l : leaf_) {
            l.start = start;
            start += l.live;
            l.live = 0;
        }
        for (int i = 0; i < n; ++i) {
            const std::int32_t x = in.xData[std::size_t(i)], y = in.yData[std::size_t(i)];
            Leaf& l = leaf_[std::size_t(g.leafof(x, y))];
            const std::int32_t slot = l.start + l.live++;
            slots_[std::size_t(slot)] = {x, y, i};
            slotof_[std::size_t(i)] = slot;
        }
    }

    bool occupied(int leaf) const { return leaf_[std::size_t(leaf)].live > 0; }

    template <class F>
    void forleaf(int leaf, int, int, F&& f) const {
        const Leaf& l = leaf_[std::size_t(leaf)];
        for (const Slot* p = slots_.data() + l.start, *e = p + l.live; p != e; ++p) f(p->w, p->x, p->y);
    }

    std::uint8_t remove(int w, int leaf) {
        Leaf& l = leaf_[std::size_t(leaf)];
        const std::int32_t last = l.start + l.live - 1;
        const std::int32_t slot = slotof_[std::size_t(w)];
        std::swap(slots_[std::size_t(slot)], slots_[std::size_t(last)]);
        slotof_[std::size_t(slots_[std::size_t(slot)].w)] = slot;
        slotof_[std::size_t(w)] = last;
        --l.live;
        return types_[w];
    }

private:
    struct Leaf {
        std::int32_t start = 0, live = 0;
    };
    struct Slot {
        std::int32_t x, y, w;
    };

    const std::uint8_t* types_;
    std::vector<Leaf> leaf_;
    std::vector<Slot> slots_;
    std::vector<std::int32_t> slotof_;
};

// The walk. Points are known by their input index, which orders them as the
// working array does; where a tie needs the distance between working indices
// (cc1, candidates on both sides of the current point) the untaken points'
// working indices are renumbered between chunks, as the plain walk compacts
// its array.
template <class Store>
class Walker {
public:
    Walker(const ScratchPoints& in, int n, const Grid& g, Store& store)
        : in_(in), n_(n), g_(g), store_(store), sparse_(8 * std::size_t(n) < g.leaves()) {
        levelw_.push_back(g.w);
        levelh_.push_back(g.h);
        while (levelw_.back() > 1 || levelh_.back() > 1) {
            levelw_.push_back(int(Grid::side(levelw_.back(), fanshift)));
            levelh_.push_back(int(Grid::side(levelh_.back(), fanshift)));
        }
        count_.resize(levelw_.size());
        for (std::size_t k = 2; k < levelw_.size(); ++k)
            count_[k].assign(std::size_t(levelw_[k]) * std::size_t(levelh_[k]), 0);
        if (count_.size() > 2) {
            // The lowest counted level from the leaves, each level above
            // from the one below: a pass over the points, not one per level.
            std::vector<std::int32_t>& c2 = count_[2];
            const int w2 = levelw_[2];
            if constexpr (Store::exact) {
                // A level-2 node is 2 x 2 tiles.
                const int tw = g.tilesw, th = (g.h + 7) >> 3;
                for (int ty = 0; ty < th; ++ty)
                    for (int tx = 0; tx < tw; ++tx)
                        c2[std::size_t((ty >> 1) * w2 + (tx >> 1))] += std::popcount(store.tile(ty * tw + tx));
            } else {
                for (int i = 0; i < n; ++i) {
                    const int lx = g.lx(in.xData[std::size_t(i)]) >> (2 * fanshift);
                    const int ly = g.ly(in.yData[std::size_t(i)]) >> (2 * fanshift);
                    ++c2[std::size_t(ly * w2 + lx)];
                }
            }
            for (std::size_t k = 3; k < count_.size(); ++k) {
                const int wk = levelw_[k], wb = levelw_[k - 1], hb = levelh_[k - 1];
                for (int y = 0; y < hb; ++y)
                    for (int x = 0; x < wb; ++x)
                        count_[k][std::size_t((y >> fanshift) * wk + (x >> fanshift))] +=
                            count_[k - 1][std::size_t(y * wb + x)];
            }
        }
        heap_.reserve(256);
    }

    void run(Tie tie, PointList& out) {
        if (tie == Tie::nearindex) {
            taken_.assign(std::size_t(n_), 0);
            widx_.resize(std::size_t(n_));
            for (int i = 0; i < n_; ++i) widx_[std::size_t(i)] = i;
        }
        out.listx.reserve(out.size() + std::size_t(n_));
        out.listy.reserve(out.size() + std::size_t(n_));
        out.lists.reserve(out.size() + std::size_t(n_));
        const int chunks = ccchunks(n_);
        for (int k = 0; k < chunks; ++k) {
            const int size = ccchunksize(n_, k);
            if (k == 0) {
                take(0, in_.xData[0], in_.yData[0], out);
            } else {
                search(curx_, cury_, Tie::lowindex, 0);
                take(best_, bestx_, besty_, out);
            }
            for (int t = 1; t < size; ++t) {
                search(curx_, cury_, tie, cur_);
                take(best_, bestx_, besty_, out);
            }
            if (k + 1 < chunks && tie == Tie::nearindex) renumber();
        }
    }

private:
    // Rings of leaves searched around the current point before the pyramid.
    static constexpr int rings = 4;
    // Then rings of tiles, where leaves are single positions.
    static constexpr int tilerange = 6;
    // A pyramid node covers 4 x 4 nodes of the level below.
    static constexpr int fanshift = 2;

    struct Node {
        std::int64_t d;
        int level, cx, cy;
        bool operator>(const Node& o) const { return d > o.d; }
    };

    const ScratchPoints& in_;
    int n_;
    const Grid& g_;
    Store& store_;
    bool sparse_;  // fewer than one point to eight leaves
    std::vector<int> levelw_, levelh_;
    // Untaken points per node from level 2 up; a level-1 node asks its 16
    // leaves instead, which costs less than keeping its count on every take.
    std::vector<std::vector<std::int32_t>> count_;
    std::vector<Node> heap_;
    std::vector<std::uint8_t> taken_;  // near-index tie only
    std::vector<std::int32_t> widx_;   // working index by input index

    int cur_ = 0;
    std::int64_t curx_ = 0, cury_ = 0;
    int best_ = -1;
    std::int64_t bestd_ = 0, bestx_ = 0, besty_ = 0;

    void count(std::int64_t px, std::int64_t py, int delta) {
        int lx = g_.lx(px) >> fanshift, ly = g_.ly(py) >> fanshift;
        for (std::size_t k = 2; k < count_.size(); ++k) {
            lx >>= fanshift;
            ly >>= fanshift;
            count_[k][std::size_t(ly * levelw_[k] + lx)] += delta;
        }
    }

    bool live(int level, int cx, int cy) const {
        if (level >= 2) return count_[std::size_t(level)][std::size_t(cy * levelw_[std::size_t(level)] + cx)] > 0;
        if (level == 0) return store_.occupied(g_.index(cx, cy));
        if constexpr (Store::exact) return store_.blockoccupied(cx << fanshift, cy << fanshift);
        const int fan = 1 << fanshift;
        for (int y = cy << fanshift; y < std::min((cy << fanshift) + fan, g_.h); ++y)
            for (int x = cx << fanshift; x < std::min((cx << fanshift) + fan, g_.w); ++x)
                if (store_.occupied(g_.index(x, y))) return true;
        return false;
    }

    void take(int w, std::int64_t px, std::int64_t py, PointList& out) {
        const std::uint8_t s = store_.remove(w, g_.leafof(px, py));
        out.push(std::int32_t(px), std::int32_t(py), s);
        count(px, py, -1);
        if (!taken_.empty()) taken_[std::size_t(w)] = 1;
        cur_ = w;
        curx_ = px;
        cury_ = py;
    }

    void renumber() {
        int w = 0;
        // Written for taken points too, which are never compared again: no
        // branch to mispredict on a half-taken array.
        for (int i = 0; i < n_; ++i) {
            widx_[std::size_t(i)] = w;
            w += taken_[std::size_t(i)] ^ 1;
        }
    }

    // Whether a wins the tie against b, both as near, with c current.
    bool before(int a, int b, Tie tie, std::int64_t c) const {
        if (tie == Tie::lowindex) return a < b;
        const bool aup = a > c, bup = b > c;
        // On one side the input order is the working order.
        if (aup == bup) return aup ? a < b : a > b;
        const std::int64_t wc = widx_[std::size_t(c)];
        const std::int64_t da = std::abs(widx_[std::size_t(a)] - wc), db = std::abs(widx_[std::size_t(b)] - wc);
        return da != db ? da < db : aup;
    }

    void consider(int w, std::int64_t d, std::int64_t px, std::int64_t py, Tie tie, std::int64_t c) {
        if (best_ < 0 || d < bestd_ || (d == bestd_ && before(w, best_, tie, c))) {
            best_ = w;
            bestd_ = d;
            bestx_ = px;
            besty_ = py;
        }
    }

    void scanleaf(int lx, int ly, std::int64_t qx, std::int64_t qy, Tie tie, std::int64_t c) {
        store_.forleaf(g_.index(lx, ly), lx, ly, [&](int w, std::int64_t px, std::int64_t py) {
            const std::int64_t dx = px - qx, dy = py - qy;
            consider(w, dx * dx + dy * dy, px, py, tie, c);
        });
    }

    // Distinct points in row order (rows downward, each rightward): of the
    // four neighbours the one above has the lowest index, then the left,
    // the right and the one below; the right one directly follows the
    // current point, the left one directly precedes it. So the lowest index
    // is the first of them untaken, and the nearest index is the right one
    // whenever it is untaken. Other cases take the general rule.
    bool nextdoor(std::int64_t qx, std::int64_t qy, Tie tie) {
        auto found = [&](std::int64_t px, std::int64_t py) {
            if (!g_.inside(px, py)) return false;
            const int lx = g_.lx(px), ly = g_.ly(py);
            bool hit = false;
            store_.forleaf(g_.index(lx, ly), lx, ly, [&](int w, std::int64_t, std::int64_t) {
                best_ = w;
                bestd_ = 1;
                bestx_ = px;
                besty_ = py;
                hit = true;
            });
            return hit;
        };
        if (tie == Tie::nearindex) return found(qx + 1, qy);
        return found(qx, qy - 1) || found(qx - 1, qy) || found(qx + 1, qy) || found(qx, qy + 1);
    }

    // Rings of whole 8 x 8 tiles around the query's tile, empty ground
    // crossed a word at a time; true when the nearest point is certain.
    bool tilerings(std::int64_t qx, std::int64_t qy, Tie tie, std::int64_t c) {
        const int qlx = g_.lx(qx), qly = g_.ly(qy);
        const int qtx = qlx >> 3, qty = qly >> 3;
        const int tw = g_.tilesw, th = (g_.h + 7) >> 3;
        auto scantile = [&](int tx, int ty) {
            std::uint64_t bits = store_.tile(ty * tw + tx);
            if (!bits) return;
            if (best_ >= 0) {
                // A tile wholly farther than the best so far holds no winner.
                const std::int64_t ax = g_.minx + (tx << 3), ay = g_.miny + (ty << 3);
                const std::int64_t dx = qx < ax ? ax - qx : (qx > ax + 7 ? qx - ax - 7 : 0);
                const std::int64_t dy = qy < ay ? ay - qy : (qy > ay + 7 ? qy - ay - 7 : 0);
                if (dx * dx + dy * dy > bestd_) return;
            }
            const int base = (ty * tw + tx) << 6;
            while (bits) {
                const int b = std::countr_zero(bits);
                bits &= bits - 1;
                const std::int64_t px = g_.minx + (tx << 3) + (b & 7), py = g_.miny + (ty << 3) + (b >> 3);
                const std::int64_t dx = px - qx, dy = py - qy;
                consider(store_.pointat(base | b), dx * dx + dy * dy, px, py, tie, c);
            }
        };
        for (int t = 0; t <= tilerange; ++t) {
            const int y0 = qty - t, y1 = qty + t, x0 = qtx - t, x1 = qtx + t;
            for (int ty = std::max(y0, 0); ty <= std::min(y1, th - 1); ++ty) {
                const int step = (ty == y0 || ty == y1) ? 1 : std::max(x1 - x0, 1);
                for (int tx = x0; tx <= x1; tx += step)
                    if (tx >= 0 && tx < tw) scantile(tx, ty);
            }
            // The nearest a point beyond these tiles can be, in whole leaves.
            const std::int64_t bound = std::min({std::int64_t(qlx - (x0 << 3)), std::int64_t((x1 << 3) + 7 - qlx),
                                                 std::int64_t(qly - (y0 << 3)), std::int64_t((y1 << 3) + 7 - qly)}) +
                                       1;
            if (best_ >= 0 && bestd_ < bound * bound) return true;
        }
        return false;
    }

    // Nearest untaken point to (qx, qy) into best_; c is the current index
    // for the near-index tie.
    void search(std::int64_t qx, std::int64_t qy, Tie tie, std::int64_t c) {
        best_ = -1;
        if constexpr (Store::exact) {
            if (nextdoor(qx, qy, tie)) return;
        }
        // Distance 1 ends the walk's scan at once, so any point at distance 1
        // beats everything else, even a duplicate at distance 0.
        static constexpr int nx[4] = {1, -1, 0, 0};
        static constexpr int ny[4] = {0, 0, 1, -1};
        // The lowest index of the four is known once none of them is free.
        const bool known = Store::exact && tie == Tie::lowindex;
        for (int k = 0; k < 4 && !known; ++k) {
            const std::int64_t px = qx + nx[k], py = qy + ny[k];
            if (!g_.inside(px, py)) continue;
            const int lx = g_.lx(px), ly = g_.ly(py);
            store_.forleaf(g_.index(lx, ly), lx, ly, [&](int w, std::int64_t x, std::int64_t y) {
                if (Store::exact || (x == px && y == py)) consider(w, 1, px, py, tie, c);
            });
        }
        if (best_ >= 0) return;

        // Few points to a leaf: whole tiles at once find them sooner.
        if constexpr (Store::exact) {
            if (sparse_ && tilerings(qx, qy, tie, c)) return;
        }
        const int qlx = g_.lx(qx), qly = g_.ly(qy);
        const std::int64_t side = std::int64_t(1) << g_.shift;
        for (int r = 0; r <= rings; ++r) {
            const int y0 = qly - r, y1 = qly + r, x0 = qlx - r, x1 = qlx + r;
            for (int yy = std::max(y0, 0); yy <= std::min(y1, g_.h - 1); ++yy) {
                const int step = (yy == y0 || yy == y1) ? 1 : std::max(x1 - x0, 1);
                for (int xx = x0; xx <= x1; xx += step)
                    if (xx >= 0 && xx < g_.w) scanleaf(xx, yy, qx, qy, tie, c);
            }
            const std::int64_t bound = std::int64_t(r) * side + 1;  // nearest possible beyond ring r
            if (best_ >= 0 && bestd_ < bound * bound) return;
        }
        if constexpr (Store::exact) {
            if (!sparse_ && tilerings(qx, qy, tie, c)) return;
        }

        // Best-first descent; nodes as near as the best so far may still hold
        // a point that wins the tie.
        auto nodedist = [&](int level, int cx, int cy) {
            const int sh = level * fanshift + g_.shift;
            const std::int64_t ax = g_.minx + (std::int64_t(cx) << sh), bx = ax + (std::int64_t(1) << sh) - 1;
            const std::int64_t ay = g_.miny + (std::int64_t(cy) << sh), by = ay + (std::int64_t(1) << sh) - 1;
            const std::int64_t dx = qx < ax ? ax - qx : (qx > bx ? qx - bx : 0);
            const std::int64_t dy = qy < ay ? ay - qy : (qy > by ? qy - by : 0);
            return dx * dx + dy * dy;
        };
        heap_.clear();
        heap_.push_back({0, int(count_.size()) - 1, 0, 0});
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<>());
            const Node nd = heap_.back();
            heap_.pop_back();
            if (best_ >= 0 && nd.d > bestd_) break;
            if (nd.level == 0) {
                if (std::abs(nd.cx - qlx) > rings || std::abs(nd.cy - qly) > rings) scanleaf(nd.cx, nd.cy, qx, qy, tie, c);
                continue;
            }
            const int cl = nd.level - 1, cw = levelw_[std::size_t(cl)], ch = levelh_[std::size_t(cl)];
            const int fan = 1 << fanshift;
            if (cl == 0) {
                // Leaves are scanned at once rather than queued: a point's own
                // distance is as good a bound as its leaf's.
                for (int dy = 0; dy < fan; ++dy) {
                    const int cy = (nd.cy << fanshift) + dy;
                    if (cy >= ch) break;
                    if (std::abs(cy - qly) > rings) {
                        for (int dx = 0; dx < fan; ++dx) {
                            const int cx = (nd.cx << fanshift) + dx;
                            if (cx >= cw) break;
                            scanleaf(cx, cy, qx, qy, tie, c);
                        }
                        continue;
                    }
                    for (int dx = 0; dx < fan; ++dx) {
                        const int cx = (nd.cx << fanshift) + dx;
                        if (cx >= cw) break;
                        if (std::abs(cx - qlx) > rings) scanleaf(cx, cy, qx, qy, tie, c);
                    }
                }
                continue;
            }
            for (int dy = 0; dy < fan; ++dy) {
                const int cy = (nd.cy << fanshift) + dy;
                if (cy >= ch) break;
                for (int dx = 0; dx < fan; ++dx) {
                    const int cx = (nd.cx << fanshift) + dx;
                    if (cx >= cw) break;
                    if (!live(cl, cx, cy)) continue;
                    const std::int64_t d = nodedist(cl, cx, cy);
                    if (best_ >= 0 && d > bestd_) continue;
                    heap_.push_back({d, cl, cx, cy});
                    std::push_heap(heap_.begin(), heap_.end(), std::greater<>());
                }
            }
        }
    }
};

bool order(const ScratchPoints& in, Tie tie, PointList& out) {
    const int n = in.ccscount();
    if (n == 0) return false;
    const Grid grid(in, n);
    bool fits = false;
    {
        CellStore cells(in, n, grid, fits);
        if (fits) {
            Walker<CellStore>(in, n, grid, cells).run(tie, out);
            return true;
        }
    }
    SlotStore slots(in, n, grid);
    Walker<SlotStore>(in, n, grid, slots).run(tie, out);
    return true;
}

}  // namespace

bool cc1(const ScratchPoints& in, PointList& out) { return order(in, Tie::nearindex, out); }

bool cc2(const ScratchPoints& in, PointList& out) { return order(in, Tie::lowindex, out); }

}  // namespace orvex
