#include "job/path_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "literal_order.h"
#include "point_sets.h"

namespace orvex {
namespace {

using testpoints::triples;

using OrderFn = bool (*)(const ScratchPoints&, PointList&);

// fast and literal must use the same search order, or equally near points would come out
// differently without either being wrong.
struct Variant {
    const char* name;
    OrderFn fast;
    OrderFn literal;
};

const Variant variants[] = {
    {"cc1", &cc1, &literal::cc1},
    {"cc2", &cc2, &literal::cc2},
};

ScratchPoints fromtriples(std::initializer_list<testpoints::Triple> pts) {
    ScratchPoints sp;
    for (auto [x, y, s] : pts) sp.push(x, y, s);
    return sp;
}

// A failed ASSERT leaves only this helper: the remaining variant is skipped, but the calling test
// goes on with its next set.
void expectsameorder(const ScratchPoints& in, const char* what) {
    for (const Variant& v : variants) {
        PointList fast, lit;
        ASSERT_TRUE(v.fast(in, fast)) << v.name << " " << what;
        ASSERT_TRUE(v.literal(in, lit));
        ASSERT_EQ(fast.size(), std::size_t(in.ccscount())) << v.name << " " << what;
        const auto a = triples(fast), b = triples(lit);
        // The first differing step is the one worth reporting, since a walk that has parted there
        // usually differs from then on.
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        ASSERT_TRUE(diff.first == a.end()) << v.name << " " << what << " n=" << in.ccscount()
                                           << ": first difference at step " << (diff.first - a.begin());
    }
}

TEST(PathOrder, ChunkSizesSplitEightWaysFrom160Points) {
    struct Case {
        int n;
        // 50001 / 8 = 6250, and the first chunk takes what is left: 50001 - 7 * 6250 = 6251.
        int chunks, first, other;
    } cases[] = {{1, 1, 1, 1}, {159, 1, 159, 159}, {160, 8, 20, 20}, {165, 8, 25, 20}, {50001, 8, 6251, 6250}};
    for (const Case& c : cases) {
        EXPECT_EQ(ccchunks(c.n), c.chunks) << c.n;
        EXPECT_EQ(ccchunksize(c.n, 0), c.first) << c.n;
        if (c.chunks > 1) {
            EXPECT_EQ(ccchunksize(c.n, 7), c.other) << c.n;
        }
    }
}

TEST(PathOrder, NothingToOrderLeavesTheListAndReportsNotFinished) {
    for (const Variant& v : variants) {
        PointList out;
        // An entry put in beforehand shows that a refused call neither clears the list nor adds to
        // it.
        out.push(1, 0, 65);
        EXPECT_FALSE(v.fast(ScratchPoints{}, out)) << v.name;
        EXPECT_EQ(out.size(), 1u);
    }
}

TEST(PathOrder, MatchesTheLiteralWalkOnRandomSets) {
    struct Case {
        int n;
        double fill;
    };
    // 159 and 160 lie on either side of the switch to eight chunks, and 165 adds a remainder.
    const Case cases[] = {{1, 0.5},   {2, 0.5},   {7, 0.9},    {159, 0.7},  {159, 0.01}, {160, 0.6},
                          {165, 0.05}, {500, 0.9}, {500, 0.02}, {1999, 0.75}, {2000, 0.003}, {3500, 0.4}};
    // The seed runs on across cases and repetitions, so the 36 sets use seeds 1 to 36 and a
    // failure can be repeated.
    std::uint32_t seed = 1;
    for (const Case& c : cases)
        for (int rep = 0; rep < 3; ++rep) {
            const ScratchPoints in = testpoints::randomcells(c.n, c.fill, seed++);
            expectsameorder(in, c.fill > 0.3 ? "dense" : "sparse");
        }
}

TEST(PathOrder, MatchesTheLiteralWalkOnStrokes) {
    expectsameorder(testpoints::strokes(3000, 200, 7), "strokes");
    expectsameorder(testpoints::strokes(12000, 400, 8), "strokes");
}

TEST(PathOrder, MatchesTheLiteralWalkOnAWideSparseRange) {
    // Far apart points make the search leave its neighbourhood.
    std::mt19937 rng(3);
    std::set<std::pair<int, int>> cells;
    std::uniform_int_distribution<int> c(0, 29999);
    while (cells.size() < 1200) cells.insert({c(rng), c(rng)});
    ScratchPoints in;
    // The set holds (y, x) pairs, so the points arrive without duplicates and in row order.
    for (auto [y, x] : cells) in.push(x, y, 10);
    expectsameorder(in, "wide");
}

TEST(PathOrder, MatchesTheLiteralWalkWithDuplicatesAndUnsortedInput) {
    // Not what the canvas produces, but the walk is defined for any array:
    // a point at distance 1 beats a duplicate at distance 0.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> c(0, 15);
    for (int n : {30, 170, 800}) {
        ScratchPoints in;
        // 800 points on 256 cells must repeat. The third value cycles through 4 to 63, so a swap
        // of two points in one cell usually shows.
        for (int i = 0; i < n; ++i) in.push(c(rng), c(rng), std::uint8_t(4 + i % 60));
        expectsameorder(in, "duplicates");
    }
}

TEST(PathOrder, MatchesTheLiteralWalkOnDistinctPointsOutOfRowOrder) {
    // Distinct positions, shuffled: a neighbour's place in the array no
    // longer follows from its place on the canvas.
    for (std::uint32_t seed : {5u, 6u, 7u}) {
        const ScratchPoints sorted = testpoints::randomcells(900, 0.6, seed);
        std::vector<std::size_t> order(std::size_t(sorted.ccscount()));
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        ScratchPoints in;
        for (std::size_t i : order) in.push(sorted.xData[i], sorted.yData[i], sorted.sData[i]);
        expectsameorder(in, "shuffled");
    }
}

TEST(PathOrder, MatchesTheLiteralWalkOnThinlySpreadPoints) {
    // One point to 10..30 positions: whole tiles are searched at once.
    struct Case {
        int n;
        double fill;
    };
    const Case cases[] = {{400, 0.1}, {3000, 0.07}, {6000, 0.04}};
    std::uint32_t seed = 40;
    for (const Case& c : cases) expectsameorder(testpoints::randomcells(c.n, c.fill, seed++), "thin");
}

TEST(PathOrder, EveryPointAppearsExactlyOnce) {
    const ScratchPoints in = testpoints::strokes(20000, 500, 21);
    for (const Variant& v : variants) {
        PointList out;
        ASSERT_TRUE(v.fast(in, out));
        auto a = triples(out), b = triples(in);
        // Sorting both sides drops the order but keeps the counts, so a lost or doubled point
        // shows even if the literal walk made the same mistake.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << v.name;
    }
}

TEST(PathOrder, AHorizontalLineKeepsRowOrder) {
    ScratchPoints in;
    // 300 points make chunks of 41 and seven times 37, so row order must also survive the seams,
    // where a new chunk has to start one step further on.
    for (int x = 0; x < 300; ++x) in.push(x + 10, 4, 20);
    for (const Variant& v : variants) {
        PointList out;
        v.fast(in, out);
        EXPECT_EQ(triples(out), triples(in)) << v.name;
    }
}

TEST(PathOrder, FinishesOneBlobBeforeJumpingToTheOther) {
    // Two 6x6 squares far apart, interleaved in row order.
    ScratchPoints in;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) in.push(x, y, 30);
        for (int x = 0; x < 6; ++x) in.push(x + 100, y, 40);
    }
    for (const Variant& v : variants) {
        PointList out;
        v.fast(in, out);
        ASSERT_EQ(out.size(), 72u);
        // Points within a square are at most about 7.1 apart and the gap between the squares is
        // 95, so a jump before step 36 would mean a nearer point was passed over.
        for (std::size_t i = 0; i < 36; ++i) EXPECT_LT(out.listx[i], 6) << v.name << " step " << i;
        for (std::size_t i = 36; i < 72; ++i) EXPECT_GE(out.listx[i], 100) << v.name << " step " << i;
    }
}

TEST(PathOrder, EquallyNearPointsGoByEachVariantsSearchOrder) {
    // From (4,0) the walk goes to (4,2); then (2,2) and (6,2) are equally
    // near. cc2 scans from index 0 and meets (2,2) first; cc1 probes index
    // c+1 before c-1 and meets (6,2) first.
    const ScratchPoints in = fromtriples({{4, 0, 10}, {2, 2, 11}, {4, 2, 12}, {6, 2, 13}});
    // In squared distances (4,2) wins the first step with 4 against 8; from there both remaining
    // points are at 4.
    PointList a, b;
    cc2(in, a);
    cc1(in, b);
    EXPECT_EQ(triples(a), (std::vector<testpoints::Triple>{{4, 0, 10}, {4, 2, 12}, {2, 2, 11}, {6, 2, 13}}));
    EXPECT_EQ(triples(b), (std::vector<testpoints::Triple>{{4, 0, 10}, {4, 2, 12}, {6, 2, 13}, {2, 2, 11}}));
}

TEST(PathOrder, NearIndexTieTakesTheCloserIndexBeforeTheHigherSide) {
    // At (10,2), index 2: (8,2) at index 1 and (10,4) at index 4 are equally
    // near; cc1 probes index 1 (one away) before index 4 (two away).
    const ScratchPoints in = fromtriples({{10, 0, 1}, {8, 2, 2}, {10, 2, 3}, {30, 3, 4}, {10, 4, 5}});
    PointList out;
    // In squared distances, (30,3) at index 3 is probed first and leads with 401, then (8,2)
    // brings 4, and (10,4) with another 4 is not strictly nearer.
    cc1(in, out);
    EXPECT_EQ(triples(out), (std::vector<testpoints::Triple>{{10, 0, 1}, {10, 2, 3}, {8, 2, 2}, {10, 4, 5}, {30, 3, 4}}));
}

}  // namespace
}  // namespace orvex
