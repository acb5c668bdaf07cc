#include "workspace/dither.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

#include "pictures.h"
#include "workspace/process.h"

using namespace orvex;
using orvex::testing::Grid;
using orvex::testing::greyPicture;
using orvex::testing::kBlank;
using orvex::testing::levels;

namespace {

constexpr int B = kBlank;
constexpr int D = 0;  // a dot

Grid dithered(const Grid& g, DitherMode mode, std::int64_t* dots = nullptr) {
    PicturePtr p = greyPicture(g);
    const auto n = dither(*p, mode);
    EXPECT_TRUE(n.has_value());
    if (dots && n) *dots = *n;
    return levels(*p);
}

double density(DitherMode mode, int level, int side) {
    PicturePtr p = greyPicture(Grid(std::size_t(side), std::vector<int>(std::size_t(side), level)));
    return double(dither(*p, mode).value_or(-1)) / double(side * side);
}

}  // namespace

// Each case worked by hand: shares are rounded down, the share below takes
// the rest (Floyd–Steinberg: 7 ahead; 3, 5, 1 below), Atkinson's eighths
// are truncated toward zero.
TEST(Dither, SmallPicturesGiveTheHandComputedDots) {
    struct Case {
        const char* what;
        DitherMode mode;
        Grid in, out;
    } cases[] = {
        // 100 is a dot passing 100: 43 ahead, so 143 is blank.
        {"fs one row", DitherMode::floydsteinberg, {{100, 100}}, {{D, B}}},
        // Row 0: dot (e 100), then 143 blank (e -112); below they leave 12 and -29.
        // Row 1 runs right to left: 100 - 29 = 71 a dot, its 31 ahead makes 143 blank.
        {"fs serpentine", DitherMode::floydsteinberg, {{100, 100}, {100, 100}}, {{D, B}, {B, D}}},
        // A blank pixel takes no error and passes none on: 120 stays a dot.
        {"fs blank in between", DitherMode::floydsteinberg, {{100, B, 120}}, {{D, B, D}}},
        // Jarvis: 120 a dot, 17 one ahead and 12 two ahead; 137 blank passes
        // floor(-118 * 7 / 48) = -18, so the third is 120 + 12 - 18 = 114, a dot.
        {"jarvis one row", DitherMode::jarvis, {{120, 120, 120}}, {{D, B, D}}},
        // Stucki: 22 and 11 ahead; 142 blank passes -22: 120 + 11 - 22 = 109.
        {"stucki one row", DitherMode::stucki, {{120, 120, 120}}, {{D, B, D}}},
        // Atkinson: 100 + 12 = 112, 100 + 12 + 14 = 126 dots; 100 + 14 + 15 = 129 blank.
        {"atkinson one row", DitherMode::atkinson, {{100, 100, 100, 100}}, {{D, D, D, B}}},
        // Down a column: 150 blank gives -13 to the next two rows, 137 blank
        // gives -14 to the next: 150 - 13 - 14 = 123, a dot.
        {"atkinson two rows down", DitherMode::atkinson, {{150}, {150}, {150}}, {{B}, {B}, {D}}},
        // Every engraved pixel is a dot, whatever its level.
        {"threshold", DitherMode::threshold, {{0, 243, B}, {128, B, 7}}, {{D, D, B}, {D, B, D}}},
        // Thresholds 4 M + 2 of the first row's entries 0, 32, 8, 40: 2, 130, 34, 162.
        {"ordered", DitherMode::ordered, {{1, 129, 33, 161}, {B, 0, 0, 0}}, {{D, D, D, D}, {B, D, D, D}}},
        {"ordered just above", DitherMode::ordered, {{2, 130, 34, 162}}, {{B, B, B, B}}},
    };
    for (const Case& c : cases) EXPECT_EQ(dithered(c.in, c.mode), c.out) << c.what;
}

TEST(Dither, HalfGreyIsHalfDots) {
    // Floyd–Steinberg within 1 % of half; Bayer exactly half on whole tiles.
    for (int level : {127, 128}) {
        EXPECT_NEAR(density(DitherMode::floydsteinberg, level, 256), 0.5, 0.01) << level;
        EXPECT_EQ(density(DitherMode::ordered, level, 64), 0.5) << level;
    }
}

TEST(Dither, ErrorDiffusionKeepsTheMeanLevel) {
    // What is not engraved is white: a level v should be (255 - v) / 255 dots.
    // Atkinson drops a quarter of the error, so only its mid tones hold.
    for (int level : {20, 64, 128, 192, 240}) {
        const double want = (255.0 - level) / 255.0;
        for (DitherMode m : {DitherMode::floydsteinberg, DitherMode::jarvis, DitherMode::stucki})
            EXPECT_NEAR(density(m, level, 200), want, 0.01) << ditherName(m) << " " << level;
    }
    EXPECT_NEAR(density(DitherMode::atkinson, 128, 200), 0.5, 0.02);
}

TEST(Dither, OrderedCoversAQuarterLevelBandPerMatrixEntry) {
    for (int level = 0; level <= 243; ++level) {
        // Dots on one 8 x 8 tile: entries M with level < 4 M + 2.
        int want = 0;
        for (int m = 0; m < 64; ++m) want += level < 4 * m + 2;
        EXPECT_EQ(density(DitherMode::ordered, level, 8) * 64, want) << level;
    }
}

TEST(Dither, BayerMatrixIsTheRecursiveOne) {
    // M(2n) = [4M, 4M + 2; 4M + 3, 4M + 1] from M(1) = [0].
    std::vector<std::vector<int>> m{{0}};
    for (int n = 1; n < 8; n *= 2) {
        std::vector<std::vector<int>> next(std::size_t(2 * n), std::vector<int>(std::size_t(2 * n)));
        const int add[2][2] = {{0, 2}, {3, 1}};
        for (int y = 0; y < 2 * n; ++y)
            for (int x = 0; x < 2 * n; ++x)
                next[std::size_t(y)][std::size_t(x)] = 4 * m[std::size_t(y % n)][std::size_t(x % n)] + add[y / n][x / n];
        m = next;
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(bayer8(x, y), m[std::size_t(y)][std::size_t(x)]) << x << "," << y;
}

TEST(Dither, EveryModeGivesOnlyDotsAndBlanksWhereThePictureWasEngraved) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> level(-40, 243);  // about one in seven blank
    Grid g(37, std::vector<int>(53));
    for (auto& row : g)
        for (int& v : row) v = std::max(kBlank, level(rng));
    for (int i = 1; i < kDitherModes; ++i) {
        const DitherMode m = DitherMode(i);
        std::int64_t dots = -1;
        const Grid out = dithered(g, m, &dots);
        std::int64_t counted = 0;
        for (std::size_t r = 0; r < g.size(); ++r)
            for (std::size_t x = 0; x < g[r].size(); ++x) {
                const int v = out[r][x];
                ASSERT_TRUE(v == D || v == B) << ditherName(m) << " gave level " << v;
                if (g[r][x] == kBlank) {
                    EXPECT_EQ(v, B) << ditherName(m) << " dotted a blank pixel";
                }
                counted += v == D;
            }
        EXPECT_EQ(dots, counted) << ditherName(m);
        EXPECT_EQ(dithered(g, m), out) << ditherName(m) << " is not deterministic";
    }
}

TEST(Dither, GreyLevelsAndOtherLayoutsAreLeftAlone) {
    PicturePtr p = greyPicture({{10, 200}});
    const auto before = orvex::testing::bytesOf(*p);
    EXPECT_FALSE(dither(*p, DitherMode::grey));
    EXPECT_EQ(orvex::testing::bytesOf(*p), before);
    Picture rgb(2, 1, PixelLayout::RGB24);
    EXPECT_FALSE(dither(rgb, DitherMode::floydsteinberg));
}

TEST(Dither, ModesHaveTheirCommandLineNames) {
    std::set<std::string_view> seen;
    for (int i = 0; i < kDitherModes; ++i) {
        const DitherMode m = *ditherOf(i);
        EXPECT_EQ(ditherNamed(ditherName(m)), m);
        seen.insert(ditherName(m));
    }
    EXPECT_EQ(seen.size(), std::size_t(kDitherModes));
    EXPECT_EQ(ditherNamed("floyd-steinberg"), DitherMode::floydsteinberg);
    EXPECT_EQ(ditherNamed("ordered"), DitherMode::ordered);
    EXPECT_FALSE(ditherNamed("Floyd"));
    EXPECT_FALSE(ditherOf(7));
    EXPECT_FALSE(ditherOf(-1));
}

TEST(Dither, ComesAfterTheToneAndCountsDotsAtFullLevel) {
    // A 4 x 4 block of 100: inverted it is 155; brightness 27 makes it 128,
    // and 128 under Bayer is exactly half.
    tp item(false);
    item.yuantexture = greyPicture(Grid(6, std::vector<int>{B, B, B, B, B, B}));
    for (int r = 1; r <= 4; ++r)
        for (int x = 1; x <= 4; ++x) std::memcpy(item.yuantexture->pixel(x, r), "\x64\x64\x64\xff", 4);
    item.yuanpoints = 16;
    item.yuanpoints255 = 16 * 100 / 255;
    item.invert = true;
    item.ld = 27;
    item.dither = DitherMode::ordered;
    ProcessResult r = imgchuli(item, false);
    ASSERT_TRUE(r.xstexture);
    EXPECT_EQ(r.nowpoints, 8 + 20) << "the 16 pixels and the 20 blank ones inversion turned black";
    EXPECT_EQ(r.nowpoints255, 0) << "dots weigh as black";
    int dots = 0;
    for (const auto& row : levels(*r.xstexture))
        for (int v : row) {
            EXPECT_TRUE(v == D || v == B);
            dots += v == D;
        }
    EXPECT_EQ(dots, r.nowpoints);
}

namespace {

// Floyd–Steinberg as plainly written: one picture (or band) from its top
// row, serpentine, shares rounded down, the rest straight below, nothing
// through blank pixels.
Grid plainFloydSteinberg(const Grid& in) {
    const int h = int(in.size()), w = int(in[0].size());
    std::vector<std::vector<int>> err(std::size_t(h + 1), std::vector<int>(std::size_t(w + 2), 0));
    Grid out = in;
    for (int r = 0; r < h; ++r) {
        const int dir = r % 2 == 0 ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = dir > 0 ? i : w - 1 - i;
            if (in[std::size_t(r)][std::size_t(x)] == kBlank) continue;
            const int v = in[std::size_t(r)][std::size_t(x)] + err[std::size_t(r)][std::size_t(x + 1)];
            const bool dot = v < 128;
            out[std::size_t(r)][std::size_t(x)] = dot ? D : B;
            const int e = dot ? v : v - 255;
            const int ahead = (e * 7) >> 4, behind = (e * 3) >> 4, beyond = e >> 4;
            auto add = [&](int rr, int xx, int s) {
                if (xx >= 0 && xx < w && in[std::size_t(rr)][std::size_t(xx)] != kBlank) err[std::size_t(rr)][std::size_t(xx + 1)] += s;
            };
            add(r, x + dir, ahead);
            if (r + 1 < h) {
                add(r + 1, x - dir, behind);
                add(r + 1, x, e - ahead - behind - beyond);
                add(r + 1, x + dir, beyond);
            }
        }
    }
    return out;
}

Grid randomGrid(int h, int w, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> level(-30, 243);
    Grid g(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w)));
    for (auto& row : g)
        for (int& v : row) v = std::max(kBlank, level(rng));
    return g;
}

}  // namespace

TEST(Dither, FloydSteinbergIsThePlainWalkInEachBand) {
    const Grid small = randomGrid(41, 67, 3);
    EXPECT_EQ(dithered(small, DitherMode::floydsteinberg), plainFloydSteinberg(small));

    // Tall pictures are diffused in four bands of whole, even-started rows.
    EXPECT_EQ(ditherBandRows(1023), 1023);
    EXPECT_EQ(ditherBandRows(1100), 276);
    EXPECT_EQ(ditherBandRows(1030), 258);
    const Grid tall = randomGrid(1100, 9, 4);
    Grid want;
    for (int first = 0; first < 1100; first += 276) {
        const Grid band(tall.begin() + first, tall.begin() + std::min(1100, first + 276));
        for (const auto& row : plainFloydSteinberg(band)) want.push_back(row);
    }
    EXPECT_EQ(dithered(tall, DitherMode::floydsteinberg), want);
}
