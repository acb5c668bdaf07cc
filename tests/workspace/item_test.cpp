/*
 * Checks how a picture becomes a workspace item and which starting settings it can get. makeItem
 * trims the picture, puts a blank ring around it and counts its engraved pixels, or returns a
 * notice and no item. fitScale and the automatic tone lookups are plain functions tested by
 * tables.
 */
#include "workspace/item.h"

#include <gtest/gtest.h>

#include "pictures.h"

namespace orvex {
namespace {

using testing::Grid;
constexpr int B = testing::kBlank;

TEST(MakeItem, GivesTheItemItsSourceShownAsItIs) {
    // The blank top row and left column are trimmed, leaving 2 x 2, and the ring makes that 4 x 4.
    auto bit = testing::greyPicture({{B, B, B}, {B, 100, 200}, {B, B, 30}});
    ItemResult r = makeItem(bit, true);
    EXPECT_FALSE(bit);
    ASSERT_TRUE(r.item);
    const tp& item = *r.item;
    EXPECT_FALSE(item.isgc);
    const Grid want = {{B, B, B, B}, {B, 100, 200, B}, {B, B, 30, B}, {B, B, B, B}};
    ASSERT_TRUE(item.yuantexture && item.xstexture);
    EXPECT_EQ(testing::levels(*item.yuantexture), want);
    // One picture in memory, not a copy per use.
    EXPECT_EQ(item.yuantexture.get(), item.xstexture.get());
    EXPECT_EQ(item.yuanpoints, 3);
    // The levels are summed before the division: 330 / 255 gives 1, where dividing each level
    // first would give 0.
    EXPECT_EQ(item.yuanpoints255, (100 + 200 + 30) / 255);
    EXPECT_EQ(item.nowpoints, item.yuanpoints);
    EXPECT_EQ(item.nowpoints255, item.yuanpoints255);
    EXPECT_EQ(item.kleft, 1);
    EXPECT_EQ(item.kwide, 0);
}

TEST(MakeItem, RefusesPicturesLargerThan8192) {
    struct Case {
        int w, h;
        bool refused;
    } cases[] = {{8193, 1, true}, {1, 8193, true}, {8192, 1, false}};
    for (const auto& k : cases) {
        for (bool dis : {true, false}) {
            auto bit = makePicture(k.w, k.h, PixelLayout::Grey8);
            ItemResult r = makeItem(bit, dis);
            EXPECT_EQ(bool(r.item), !k.refused) << k.w << "x" << k.h;
            if (k.refused) {
                ASSERT_TRUE(r.notice);
                EXPECT_EQ(r.notice->cn, "图片尺寸>8192,无法加载");
                EXPECT_EQ(r.notice->en, "Image size>8192, unable to load");
            }
            // The flag alone decides whether the caller's picture is released, even when the item
            // is refused.
            EXPECT_EQ(bool(bit), !dis);
        }
    }
}

TEST(MakeItem, PassesOnTheConvertersRefusal) {
    auto blank = makePicture(3, 3, PixelLayout::RGBA32);
    ItemResult r = makeItem(blank, true);
    EXPECT_FALSE(r.item);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->en, "Blank picture");
}

TEST(FitScale, ShrinksOnlyWhatPassesTheMachinesRangeByHalfAMillimetre) {
    struct Case {
        int w, h;
        std::optional<double> scale;
    } cases[] = {
        {1000, 400, std::nullopt},
        {1025, 400, std::nullopt},
        {1100, 400, double(float(102.0 / 110.0))},
        {400, 1100, double(float(102.0 / 110.0))},
        {1200, 1196, double(float(102.0 / (0.1 * 1196)))},
        {1200, 1194, double(float(102.0 / (0.1 * 1200)))},
    };
    // At 0.1 mm per pixel 1025 is exactly 102.5 mm and still passes. 1200 x 1196 is scaled by its
    // height, which leaves the width at 102.34 mm, within the half millimetre; at 1200 x 1194 the
    // width decides.
    for (const auto& k : cases) {
        const auto got = fitScale(k.w, k.h, 0.1, 102, 102);
        ASSERT_EQ(bool(got), bool(k.scale)) << k.w << "x" << k.h;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *k.scale) << k.w << "x" << k.h;
        }
    }
}

TEST(AutomaticTone, MapsTheDropdownIndexToItsSetting) {
    const int contrast[] = {0, 25, 50, 75, 100, 0, 0};
    const int white[] = {0, 50, 100, 150, 200, 0, 0};
    // The seventh round passes -1, an index with no selection, which must give 0 just as index 5
    // does.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(autoContrast(i - (i == 6 ? 7 : 0)), contrast[i]);
        EXPECT_EQ(autoWhite(i - (i == 6 ? 7 : 0)), white[i]);
    }
}

}  // namespace
}  // namespace orvex
