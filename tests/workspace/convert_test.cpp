/*
 * Checks how a picture in any accepted layout becomes a trimmed grey RGBA picture with a clear
 * border, and when it is refused. Small grids written top row first are turned into pictures,
 * passed through caijian and read back as grids. The second argument of caijian decides ownership:
 * true consumes the caller's picture, even on refusal, and false leaves it untouched. A last test
 * compares random pictures with a slow, direct reading of the same rules.
 */
#include "workspace/convert.h"

#include <gtest/gtest.h>

#include <random>

#include "pictures.h"
#include "workspace/grey.h"

namespace orvex {
namespace {

using testing::Grid;
using testing::kBlank;
// Short enough to keep the grids below aligned; it marks a transparent pixel.
constexpr int B = kBlank;

// Plain ints, because the grids hold ints and a braced list may not narrow them to bytes.
struct Colour {
    int r, g, b, a;
};

// Writes a colour in the given layout; layouts without opacity get white
// for a transparent colour, as a decoder would flatten it.
void put(PixelLayout layout, std::uint8_t* p, Colour c) {
    switch (layout) {
        case PixelLayout::RGBA32:
            p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b), p[3] = std::uint8_t(c.a);
            break;
        case PixelLayout::ARGB32:
            p[0] = std::uint8_t(c.a), p[1] = std::uint8_t(c.r), p[2] = std::uint8_t(c.g), p[3] = std::uint8_t(c.b);
            break;
        case PixelLayout::RGB24:
            if (c.a == 0) c = {255, 255, 255, 255};
            p[0] = std::uint8_t(c.r), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.b);
            break;
        case PixelLayout::Grey8:
            // Takes the level from red alone, so a colour meant for Grey8 must carry its grey
            // value there.
            p[0] = c.a == 0 ? 255 : std::uint8_t(c.r);
            break;
        default:
            break;
    }
}

// A picture of grey levels (kBlank transparent) in any accepted layout;
// transparent pixels carry black so that only their opacity marks them.
PicturePtr inLayout(PixelLayout layout, const Grid& g) {
    const int h = int(g.size());
    // Takes the width from the first row, so a grid needs at least one row and all rows must be
    // equally long.
    const int w = int(g[0].size());
    auto p = makePicture(w, h, layout);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            const int v = g[std::size_t(r)][std::size_t(x)];
            // Grids list the top row first while picture rows count from the bottom, hence the
            // flip: in a picture of height 4, grid row 0 lands in picture row 3.
            put(layout, p->pixel(x, h - 1 - r), v == B ? Colour{0, 0, 0, 0} : Colour{v, v, v, 255});
        }
    return p;
}

PicturePtr onePixel(PixelLayout layout, Colour c) {
    auto p = makePicture(1, 1, layout);
    put(layout, p->data(), c);
    return p;
}

// Every rule below has to hold for each of these; the tests that loop over them catch a branch
// that treats one layout differently.
constexpr PixelLayout kAccepted[] = {PixelLayout::RGBA32, PixelLayout::ARGB32, PixelLayout::RGB24, PixelLayout::Grey8};

// Opacity moves a level toward white. Level 124 lies 131 below white; at opacity 128 about half of
// that remains, which gives 190. The rows with opacity 1 and 254 check that black comes out one
// step from either end, at 254 and 1.
TEST(GreyLevel, WeighsColoursAndBlendsOpacityTowardWhite) {
    struct Case {
        Colour c;
        int level;
    } cases[] = {
        {{200, 100, 50, 255}, 124}, {{200, 100, 50, 128}, 190}, {{0, 0, 0, 255}, 0}, {{255, 255, 255, 255}, 255},
        {{0, 0, 0, 1}, 254},        {{0, 0, 0, 254}, 1},        {{0, 0, 0, 0}, 255},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(blendTowardWhite(greyLevel(unsigned(k.c.r), unsigned(k.c.g), unsigned(k.c.b)), unsigned(k.c.a)),
                  unsigned(k.level))
            << k.c.r << "," << k.c.g << "," << k.c.b << "," << k.c.a;
    }
}

TEST(GreyLevel, FullOpacityLeavesEveryLevelAsItIs) {
    // Goes through all 256 levels, since a rounding error in the blend might show at only a few of
    // them.
    for (unsigned g = 0; g < 256; ++g) {
        EXPECT_EQ(blendTowardWhite(g, 255), g);
        EXPECT_EQ(blendTowardWhite(g, 0), 255u);
    }
}

TEST(Caijian, ConvertsAColourPixelToItsGreyLevelInEveryLayoutWithColour) {
    struct Case {
        PixelLayout layout;
        Colour c;
        int level;
    } cases[] = {
        {PixelLayout::RGBA32, {200, 100, 50, 255}, 124}, {PixelLayout::ARGB32, {200, 100, 50, 255}, 124},
        {PixelLayout::RGB24, {200, 100, 50, 255}, 124},  {PixelLayout::RGBA32, {200, 100, 50, 128}, 190},
        {PixelLayout::ARGB32, {200, 100, 50, 128}, 190}, {PixelLayout::Grey8, {124, 0, 0, 255}, 124},
    };
    for (const auto& k : cases) {
        auto src = onePixel(k.layout, k.c);
        ConvertResult r = caijian(src, true);
        ASSERT_TRUE(r.picture) << layoutName(k.layout);
        // One engraved pixel gives a 3 by 3 result: the pixel itself and a clear border one pixel
        // wide on every side.
        EXPECT_EQ(testing::levels(*r.picture), (Grid{{B, B, B}, {B, k.level, B}, {B, B, B}})) << layoutName(k.layout);
        EXPECT_EQ(r.yuanpoints, 1);
        // yuanpoints counts the engraved pixels and yuanpoints255 adds up their levels, so for one
        // pixel the sum is its level.
        EXPECT_EQ(r.yuanpoints255, k.level);
        EXPECT_FALSE(r.notice);
    }
}

TEST(Caijian, TrimsEveryLayoutToTheSameBorderedGreyPicture) {
    const Grid content = {
        {B, B, B, B, B},
        {B, 10, 250, B, B},
        {B, 243, 244, 90, B},
        {B, B, B, B, B},
    };
    // Levels 250 and 244 are too light and turn clear inside the box. The remaining pixels span
    // columns 1 to 3 and rows 1 to 2, a 3 by 2 box that the border makes 5 by 4, by chance the
    // size of the source.
    const Grid expected = {
        {B, B, B, B, B},
        {B, 10, B, B, B},
        {B, 243, B, 90, B},
        {B, B, B, B, B},
    };
    for (PixelLayout layout : kAccepted) {
        auto src = inLayout(layout, content);
        ConvertResult r = caijian(src, true);
        ASSERT_TRUE(r.picture) << layoutName(layout);
        EXPECT_EQ(r.picture->layout(), PixelLayout::RGBA32);
        EXPECT_EQ(testing::levels(*r.picture), expected) << layoutName(layout);
        EXPECT_EQ(r.yuanpoints, 3) << layoutName(layout);
        EXPECT_EQ(r.yuanpoints255, 10 + 243 + 90) << layoutName(layout);
    }
}

TEST(Caijian, EngravesLevel243AndLeavesOut244) {
    for (PixelLayout layout : kAccepted) {
        // Tries both sides of the limit with a picture of one pixel, where leaving that pixel out
        // leaves nothing and so yields no picture at all.
        for (int level : {242, 243, 244, 245}) {
            auto src = inLayout(layout, {{level}});
            ConvertResult r = caijian(src, true);
            EXPECT_EQ(bool(r.picture), level <= 243) << layoutName(layout) << " level " << level;
        }
    }
}

TEST(Caijian, KeepsALoneDarkPixelOnAnyEdgeAsAThreeByThreePicture) {
    struct Case {
        int col, row;  // row from the top
    } cases[] = {{0, 0}, {3, 0}, {0, 2}, {6, 0}, {0, 4}, {6, 4}, {2, 4}};
    // Covers the four corners and points on the top, left and bottom edges. There the border lies
    // partly outside the source, so the conversion has to add it and cannot copy it.
    for (const auto& k : cases) {
        Grid g(5, std::vector<int>(7, B));
        g[std::size_t(k.row)][std::size_t(k.col)] = 7;
        for (PixelLayout layout : kAccepted) {
            auto src = inLayout(layout, g);
            ConvertResult r = caijian(src, true);
            ASSERT_TRUE(r.picture) << layoutName(layout) << " at " << k.col << "," << k.row;
            EXPECT_EQ(testing::levels(*r.picture), (Grid{{B, B, B}, {B, 7, B}, {B, B, B}}));
        }
    }
}

TEST(Caijian, RefusesABlankPictureWithItsMessage) {
    // The second picture is not empty, but its darkest level is 244, just past the limit, so it
    // counts as blank too.
    const Grid blankOnes[] = {{{B, B}, {B, B}}, {{244, 255}, {250, B}}};
    for (const Grid& g : blankOnes) {
        for (PixelLayout layout : kAccepted) {
            auto src = inLayout(layout, g);
            ConvertResult r = caijian(src, true);
            EXPECT_FALSE(r.picture);
            ASSERT_TRUE(r.notice) << layoutName(layout);
            EXPECT_EQ(r.notice->cn, "空白图片");
            EXPECT_EQ(r.notice->en, "Blank picture");
            EXPECT_FALSE(src) << "a handed-over picture is consumed even when refused";
        }
    }
}

TEST(Caijian, RefusesOtherLayoutsNamingThem) {
    for (PixelLayout layout : {PixelLayout::BGRA32, PixelLayout::RGB565}) {
        for (bool dis : {true, false}) {
            auto src = makePicture(2, 2, layout);
            ConvertResult r = caijian(src, dis);
            EXPECT_FALSE(r.picture);
            const std::string name = layoutName(layout);
            ASSERT_TRUE(r.notice);
            EXPECT_EQ(r.notice->cn, "图片格式不支持\n" + name);
            EXPECT_EQ(r.notice->en, "Image format not supported\n" + name);
            // Ownership follows the flag here as well: the unsupported picture is gone when handed
            // over and still there otherwise.
            EXPECT_EQ(bool(src), !dis);
        }
    }
}

TEST(Caijian, LeavesTheCallersPictureUnchangedUnlessHandedOver) {
    // A fixed seed repeats the same random sequence in every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (PixelLayout layout : kAccepted) {
        auto src = testing::randomPicture(9, 6, layout, rng);
        const auto before = testing::bytesOf(*src);
        // The call that keeps the source must come first, because the second one consumes it. Both
        // must yield identical bytes.
        ConvertResult kept = caijian(src, false);
        ASSERT_TRUE(src);
        EXPECT_EQ(testing::bytesOf(*src), before) << layoutName(layout);
        ConvertResult consumed = caijian(src, true);
        EXPECT_FALSE(src);
        ASSERT_TRUE(kept.picture && consumed.picture);
        EXPECT_EQ(testing::bytesOf(*kept.picture), testing::bytesOf(*consumed.picture));
    }
}

// Against a direct reading of the rules: every pixel's level, the box of the
// engraved ones, the border, the counts.
TEST(Caijian, MatchesAPixelByPixelReadingOnArbitraryPictures) {
    std::mt19937 rng(11);
    // Single pixels, rows and columns are included because there the box touches opposite edges of
    // the picture at once.
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {13, 7}, {32, 17}};
    for (PixelLayout layout : kAccepted) {
        for (const auto& s : sizes) {
            for (int round = 0; round < 4; ++round) {
                auto src = testing::randomPicture(s[0], s[1], layout, rng);
                // Make most pixels blank so the box is smaller than the picture.
                std::bernoulli_distribution sparse(0.85);
                for (int y = 0; y < src->height(); ++y)
                    for (int x = 0; x < src->width(); ++x)
                        if (sparse(rng)) put(layout, src->pixel(x, y), {0, 0, 0, 0});
                // Reads the source through a reference, so src must stay alive and unchanged; that
                // is why the conversion below is called with false.
                auto levelOf = [&](int x, int y) {
                    const std::uint8_t* p = src->pixel(x, y);
                    switch (layout) {
                        case PixelLayout::RGBA32:
                            return p[3] == 0 ? 255 : int(blendTowardWhite(greyLevel(p[0], p[1], p[2]), p[3]));
                        case PixelLayout::ARGB32:
                            return p[0] == 0 ? 255 : int(blendTowardWhite(greyLevel(p[1], p[2], p[3]), p[0]));
                        case PixelLayout::RGB24:
                            return int(greyLevel(p[0], p[1], p[2]));
                        default:
                            return int(p[0]);
                    }
                };
                // The limits start outside the picture on the wrong sides, so the first engraved
                // pixel sets all four. They mean nothing while count is 0.
                int minx = s[0], maxx = -1, miny = s[1], maxy = -1, count = 0;
                long long sum = 0;
                for (int y = 0; y < s[1]; ++y)
                    for (int x = 0; x < s[0]; ++x)
                        if (levelOf(x, y) <= 243) {
                            minx = std::min(minx, x), maxx = std::max(maxx, x);
                            miny = std::min(miny, y), maxy = std::max(maxy, y);
                            ++count, sum += levelOf(x, y);
                        }
                ConvertResult r = caijian(src, false);
                if (count == 0) {
                    EXPECT_FALSE(r.picture);
                    // A small picture can end up entirely blank. It then has no box to compare,
                    // only the missing result.
                    continue;
                }
                ASSERT_TRUE(r.picture);
                const Picture& out = *r.picture;
                // A box from column 4 to 6 holds three columns, and 6 - 4 + 3 gives 5 with the
                // border on both sides.
                ASSERT_EQ(out.width(), maxx - minx + 3);
                ASSERT_EQ(out.height(), maxy - miny + 3);
                for (int y = 0; y < out.height(); ++y)
                    for (int x = 0; x < out.width(); ++x) {
                        const std::uint8_t* p = out.pixel(x, y);
                        const bool ring = x == 0 || y == 0 || x == out.width() - 1 || y == out.height() - 1;
                        // Output pixel (1, 1) is the box's first corner, hence the - 1. The ring
                        // is tested first because its source position can lie outside the picture.
                        const int want = ring ? 255 : levelOf(minx + x - 1, miny + y - 1);
                        if (want <= 243) {
                            EXPECT_EQ(p[3], 255);
                            EXPECT_EQ(p[0], want);
                            EXPECT_TRUE(p[1] == p[0] && p[2] == p[0]);
                        } else {
                            // Only the opacity is checked, since the colour beneath a clear pixel
                            // carries no meaning here.
                            EXPECT_EQ(p[3], 0) << x << "," << y;
                        }
                    }
                EXPECT_EQ(r.yuanpoints, count);
                EXPECT_EQ(r.yuanpoints255, sum);
            }
        }
    }
}

}  // namespace
}  // namespace orvex
