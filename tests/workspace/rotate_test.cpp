/*
 * Checks rotate32to32 and rotate24to24 against a plain model that works on grids of numbers. A
 * grid is written into a picture by asLayout, turned by the function under test, read back by
 * shown and compared with expectedView of the same grid. Grids start with the top row while a
 * picture's y counts from the bottom, so both helpers flip the row index and must stay in step.
 * Separate tests pin the memory order of one combination and the refused input.
 */
#include "workspace/rotate.h"

#include <gtest/gtest.h>

#include <random>

#include "pictures.h"

namespace orvex {
namespace {

using testing::Grid;

// Geometry as the user sees it, on grids written top row first.
Grid turnClockwise(const Grid& g) {
    // The left column, read from the bottom up, becomes the top row: {0,1,2},{3,4,5} turns into
    // {3,0},{4,1},{5,2}.
    const std::size_t h = g.size(), w = g[0].size();
    Grid out(w, std::vector<int>(h));
    for (std::size_t r = 0; r < w; ++r)
        for (std::size_t c = 0; c < h; ++c) out[r][c] = g[h - 1 - c][r];
    return out;
}

Grid mirrorLeftRight(Grid g) {
    for (auto& row : g) std::reverse(row.begin(), row.end());
    return g;
}

Grid mirrorTopBottom(Grid g) {
    std::reverse(g.begin(), g.end());
    return g;
}

// The mirrors come after the turn and so act on the axes of the result. Swapping the order would
// exchange the two mirrors for 90 and 270 degrees. The remainder by 4 makes 360 the same as no
// turn.
Grid expectedView(Grid g, int rotate, bool flipx, bool flipy) {
    for (int t = 0; t < (rotate / 90) % 4; ++t) g = turnClockwise(g);
    if (flipx) g = mirrorLeftRight(g);
    if (flipy) g = mirrorTopBottom(g);
    return g;
}

// Distinct value per pixel, so any misplaced pixel shows.
Grid numbered(int w, int h) {
    Grid g(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w)));
    int n = 0;
    for (auto& row : g)
        for (int& v : row) v = n++;
    return g;
}

// Small numbered pictures in both layouts; the 3-byte one stores the
// number in R and noise in G and B, which must not survive.
PicturePtr asLayout(const Grid& g, PixelLayout layout, std::mt19937& rng) {
    const int h = int(g.size()), w = int(g[0].size());
    auto p = makePicture(w, h, layout);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p->pixel(x, h - 1 - r);
            const int v = g[std::size_t(r)][std::size_t(x)];
            px[0] = std::uint8_t(v);
            // The noise goes into the 4-byte layout as well, so both functions have to copy R over
            // G and B.
            px[1] = std::uint8_t(rng());
            px[2] = std::uint8_t(rng());
            // Multiplying by 7 modulo 256 gives each of the 256 levels its own alpha, so an alpha
            // byte that does not travel with its pixel is noticed.
            if (layout == PixelLayout::RGBA32) px[3] = std::uint8_t(v * 7);
        }
    return p;
}

// Reads R (and A) back, checking that G and B copy R.
Grid shown(const Picture& p, bool alpha) {
    Grid g(std::size_t(p.height()), std::vector<int>(std::size_t(p.width())));
    for (int r = 0; r < p.height(); ++r)
        for (int x = 0; x < p.width(); ++x) {
            const std::uint8_t* px = p.pixel(x, p.height() - 1 - r);
            int v = px[0];
            // The marks -1 and -2 lie outside 0 to 255 and can't match an expected value, so a
            // wrong channel fails the comparison of the whole grid.
            if (px[1] != px[0] || px[2] != px[0]) v = -1;
            if (alpha && px[3] != std::uint8_t(px[0] * 7)) v = -2;
            g[std::size_t(r)][std::size_t(x)] = v;
        }
    return g;
}

TEST(Rotate, TurnsClockwiseThenMirrorsInTheResultsOwnAxes) {
    std::mt19937 rng(1);
    // None of the widths is a multiple of four, so code that takes four pixels at a time would
    // have some left over in every row.
    const int sizes[][2] = {{1, 1}, {3, 2}, {2, 3}, {5, 4}, {1, 7}, {70, 3}, {67, 131}};
    for (const auto& s : sizes) {
        const Grid g = numbered(s[0], s[1]);
        // 67 x 131 has 8777 pixels, more than a byte can number, so the expected values are cut to
        // their low byte just as the stored ones are.
        const Grid masked = [&] {
            Grid m = g;
            for (auto& row : m)
                for (int& v : row) v &= 0xff;
            return m;
        }();
        for (int rotate : {0, 90, 180, 270, 360}) {
            // Bit 0 selects the left-right mirror and bit 1 the top-bottom one, which covers the
            // four combinations.
            for (int flips = 0; flips < 4; ++flips) {
                const bool fx = flips & 1, fy = flips & 2;
                const Grid want = expectedView(masked, rotate, fx, fy);
                for (PixelLayout layout : {PixelLayout::RGBA32, PixelLayout::RGB24}) {
                    auto src = asLayout(masked, layout, rng);
                    PicturePtr out = layout == PixelLayout::RGBA32 ? rotate32to32(*src, fx, fy, rotate)
                                                                   : rotate24to24(*src, fx, fy, rotate);
                    ASSERT_TRUE(out);
                    EXPECT_EQ(out->layout(), layout);
                    EXPECT_EQ(shown(*out, layout == PixelLayout::RGBA32), want)
                        << s[0] << "x" << s[1] << " rotate " << rotate << " flipx " << fx << " flipy " << fy << " "
                        << layoutName(layout);
                }
            }
        }
    }
}

// With rows stored from the bottom up, this combination simply swaps x and y in memory. For
// example, out (0, 2) must hold the 5 that the source has at (2, 0).
TEST(Rotate, QuarterTurnWithTopBottomMirrorTransposesMemory) {
    std::mt19937 rng(2);
    auto src = asLayout(numbered(3, 2), PixelLayout::RGBA32, rng);
    auto out = rotate32to32(*src, false, true, 90);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->width(), 2);
    ASSERT_EQ(out->height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(out->pixel(x, y)[0], src->pixel(y, x)[0]);
}

TEST(Rotate, RefusesOtherAnglesAndLayouts) {
    auto rgba = makePicture(3, 2, PixelLayout::RGBA32);
    auto rgb = makePicture(3, 2, PixelLayout::RGB24);
    // 450 is a multiple of 90 and is refused all the same, as is -90, although 360 is accepted
    // above.
    for (int angle : {45, -90, 450, 1}) {
        EXPECT_FALSE(rotate32to32(*rgba, false, false, angle)) << angle;
        EXPECT_FALSE(rotate24to24(*rgb, true, false, angle)) << angle;
    }
    // The angle is valid here, so only the layout can cause the refusal.
    EXPECT_FALSE(rotate32to32(*rgb, false, false, 90));
    EXPECT_FALSE(rotate24to24(*rgba, false, false, 90));
}

}  // namespace
}  // namespace orvex
