/*
 * Checks three picture operations: cutting out a rectangle, merging several placed pictures into
 * one, and shrinking to a size limit. Inputs are small grids with the top row first, and results
 * are compared as grids or by size. A null picture is the common answer when there is nothing to
 * do or the request cannot be met, so the tests look at both sides of each such limit.
 */
#include <gtest/gtest.h>

#include "pictures.h"
#include "workspace/crop.h"
#include "workspace/merge.h"
#include "workspace/shrink.h"

using namespace orvex;
using orvex::testing::greyPicture;
using orvex::testing::Grid;
using orvex::testing::kBlank;
using orvex::testing::levels;

namespace {
constexpr int B = kBlank;

// Builds an item with the flag false, which hebing treats as a picture; items built with true are
// G-code and are left out of a merge.
tp pictureItem(int x, int y, const Grid& g) {
    tp t(false);
    t.posx = x;
    t.posy = y;
    t.xstexture = greyPicture(g);
    return t;
}
}  // namespace

TEST(ClampCrop, KeepsThePartOfTheRectangleOnThePicture) {
    struct Case {
        CropRect in;
        std::optional<CropRect> out;
    };
    // The rectangle at -3, -2 covers columns -3 to 1 and rows -2 to 2, so two columns and three
    // rows remain. In the last two rows the first x + width exceeds the int range and must not
    // wrap round, and the second ends exactly at 0, just short of the picture.
    const Case cases[] = {
        {{0, 0, 10, 8}, CropRect{0, 0, 10, 8}},
        {{-3, -2, 5, 5}, CropRect{0, 0, 2, 3}},
        {{8, 6, 10, 10}, CropRect{8, 6, 2, 2}},
        {{10, 0, 3, 3}, std::nullopt},
        {{2, 2, 0, 4}, std::nullopt},
        {{2, 2, -4, 4}, std::nullopt},
        {{2147483600, 1, 1000, 1}, std::nullopt},
        {{-2147483647, 0, 2147483647, 8}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(clampCrop(c.in, 10, 8), c.out) << c.in.x << "," << c.in.y;
}

TEST(CropPicture, CutsTheRectangleCountedFromTheTopAsShown) {
    const Grid g{
        {1, 2, 3, 4},
        {5, 6, 7, 8},
        {9, 10, 11, 12},
    };
    auto pic = greyPicture(g);
    auto cut = cropPicture(*pic, {1, 0, 2, 2});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(levels(*cut), (Grid{{2, 3}, {6, 7}}));
    // Asks for 9 by 9 but only two columns and two rows are left from there, so the rest is cut
    // off without an error.
    cut = cropPicture(*pic, {2, 1, 9, 9});
    EXPECT_EQ(levels(*cut), (Grid{{7, 8}, {11, 12}}));
    EXPECT_EQ(cropPicture(*pic, {4, 0, 1, 1}), nullptr);

    Picture rgb(3, 2, PixelLayout::RGB24);
    // Picture rows count from the bottom, so row 1 of 2 is the top one, which the crop below
    // addresses as row 0.
    rgb.pixel(2, 1)[1] = 99;  // top-right, green
    auto c = cropPicture(rgb, {2, 0, 1, 1});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->layout(), PixelLayout::RGB24);
    EXPECT_EQ(c->pixel(0, 0)[1], 99);
}

TEST(Merge, DrawsEveryPictureAtItsPlaceAndTheDarkestLevelWins) {
    tp a = pictureItem(10, 20, {{50, 50}, {50, B}});
    tp b = pictureItem(11, 21, {{200, 200}, {200, 7}});
    tp g(true);
    // At 0, 0 this item would stretch the box down to the origin if it were counted, which the
    // check on minx and miny would reveal.
    g.posx = 0;
    g.posy = 0;
    g.xstexture = makePicture(3, 3, PixelLayout::RGBA32);
    // Runs the merge in two opposite orders, since the result must not depend on which item is
    // drawn last.
    for (auto order : {std::vector<const tp*>{&a, &b, &g}, std::vector<const tp*>{&g, &b, &a}}) {
        MergeResult m = hebing(order, 8192);
        ASSERT_NE(m.picture, nullptr);
        EXPECT_EQ(std::tuple(m.minx, m.miny, m.maxx, m.maxy), std::tuple(10, 20, 12, 22)) << "G-code is left out";
        // The items share only the cell at 11, 21, where the first is clear and the second has
        // 200, so the clear pixel must not erase it.
        EXPECT_EQ(levels(*m.picture), (Grid{{50, 50, B}, {50, 200, 200}, {B, 200, 7}}));
    }
}

TEST(Merge, NeedsTwoPicturesAndABoxItCanHold) {
    tp a = pictureItem(0, 0, {{1}});
    tp b = pictureItem(5000, 0, {{1}});
    tp g(true);
    g.xstexture = makePicture(2, 2, PixelLayout::RGBA32);
    // The G-code item does not count toward the two pictures that a merge needs.
    EXPECT_EQ(hebing(std::vector<const tp*>{&a, &g}, 8192).picture, nullptr);
    const MergeResult far = hebing(std::vector<const tp*>{&a, &b}, 4096);
    EXPECT_EQ(far.picture, nullptr);
    EXPECT_TRUE(far.tooLarge);
    // The box runs from 0 to 5000 inclusive, which is 5001 wide, so a limit of exactly that size
    // is still accepted.
    EXPECT_NE(hebing(std::vector<const tp*>{&a, &b}, 5001).picture, nullptr);
}

TEST(ShrinkToFit, KeepsTheProportionsWithinTheLimit) {
    struct Case {
        int w, h, limit;
        int nw, nh;  // 0: unchanged
    };
    // The longer side gets the limit and the other follows: 1000 * 620 / 3000 is 206.7, rounded to
    // 207. A side that would round to 0 stays at 1, as for 5000 by 1. A picture already at its
    // limit, or a limit of 0, gives no new picture.
    const Case cases[] = {
        {2000, 1000, 1020, 1020, 510}, {1000, 3000, 620, 207, 620}, {1020, 500, 1020, 0, 0},
        {5000, 1, 100, 100, 1},        {7, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Picture p(c.w, c.h, PixelLayout::RGBA32);
        auto s = shrinkToFit(p, c.limit);
        if (c.nw == 0) {
            EXPECT_EQ(s, nullptr) << c.w << "x" << c.h;
            continue;
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width(), c.nw) << c.w << "x" << c.h;
        EXPECT_EQ(s->height(), c.nh) << c.w << "x" << c.h;
    }
    EXPECT_EQ(shrinkToFit(Picture(3000, 10, PixelLayout::RGB24), 100), nullptr) << "only 4-byte pictures";
}

TEST(ShrinkToFit, AveragesColoursByOpacitySoClearPixelsDoNotDarkenEdges) {
    // Columns alternate opaque grey 100 and fully clear black.
    Picture p(400, 2, PixelLayout::RGBA32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 400; ++x) {
            std::uint8_t* px = p.pixel(x, y);
            const bool opaque = x % 2 == 0;
            px[0] = px[1] = px[2] = opaque ? 100 : 0;
            px[3] = opaque ? 255 : 0;
        }
    auto s = shrinkToFit(p, 200);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->width(), 200);
    ASSERT_EQ(s->height(), 1);
    for (int x = 0; x < 200; ++x) {
        const std::uint8_t* px = s->pixel(x, 0);
        // Each result pixel covers two opaque and two clear pixels. Weighted by opacity the colour
        // stays 100; a plain average would give 50.
        EXPECT_EQ(px[0], 100);
        // The opacity itself is averaged plainly: half of 255 is 127.5, rounded up.
        EXPECT_EQ(px[3], 128);
    }
}
