/*
 * Checks imgchuli, which builds the picture an item shows from its source and its settings, and
 * keepCentred, which moves an item when its size changes. An item goes through turn and mirror,
 * scaling and tone, and the result carries a picture with its counts, or no picture. Most
 * expectations are built by calling the single steps (rotate32to32, zoom24_32, caijianq) directly
 * and comparing bytes, so these tests check how the steps are joined, not the steps themselves.
 */
#include "workspace/process.h"

#include <gtest/gtest.h>

#include "pictures.h"
#include "workspace/item.h"
#include "workspace/layout_copy.h"
#include "workspace/rotate.h"
#include "workspace/tone.h"
#include "workspace/zoom.h"

namespace orvex {
namespace {

using testing::Grid;
constexpr int B = testing::kBlank;

// Converted and trimmed: 4 x 3 content inside a blank ring.
const Grid kContent = {
    {10, 20, 30, 40},
    {50, B, 70, 80},
    {90, 100, 110, 243},
};

// makeItem empties the pointer it is given when the flag is true, so the picture is built here and
// the item becomes its only holder.
tp itemOf(const Grid& g) {
    auto bit = testing::greyPicture(g);
    ItemResult r = makeItem(bit, true);
    EXPECT_TRUE(r.item);
    return std::move(*r.item);
}

// Adds the one-pixel ring that makeItem puts around trimmed content, so kContent's 4 x 3 is
// expected as 6 x 5.
Grid bordered(const Grid& g) {
    Grid out(g.size() + 2, std::vector<int>(g[0].size() + 2, B));
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[0].size(); ++c) out[r + 1][c + 1] = g[r][c];
    return out;
}

TEST(Imgchuli, WithoutSettingsShowsTheSourceWithItsCounts) {
    tp item = itemOf(kContent);
    ProcessResult r = imgchuli(item, false);
    ASSERT_TRUE(r.xstexture);
    EXPECT_EQ(testing::levels(*r.xstexture), bordered(kContent));
    EXPECT_EQ(r.nowpoints, item.yuanpoints);
    EXPECT_EQ(r.nowpoints255, item.yuanpoints255);
    // The content has 12 pixels and one of them is blank; the ring adds none.
    EXPECT_EQ(item.yuanpoints, 11);
}

TEST(Imgchuli, TurnsAndMirrorsTheSourceNotThePreviousResult) {
    tp item = itemOf(kContent);
    item.rotate = 270;
    item.flipx = true;
    ProcessResult first = imgchuli(item, false);
    // A second run on the same item must give the same bytes. Had the first run turned the source
    // itself, this one would add another 270 degrees and end at 180.
    ProcessResult again = imgchuli(item, false);
    ASSERT_TRUE(first.xstexture && again.xstexture);
    const auto want = rotate32to32(*item.yuantexture, true, false, 270);
    EXPECT_EQ(testing::bytesOf(*first.xstexture), testing::bytesOf(*want));
    EXPECT_EQ(testing::bytesOf(*again.xstexture), testing::bytesOf(*want));
    EXPECT_EQ(first.nowpoints, item.yuanpoints);
}

TEST(Imgchuli, ScalesTheSourcesOwnAxes) {
    // The trimmed source is 6 x 5 with its ring.
    struct Case {
        // The factors belong to the source's width and height before the turn. With 270 degrees
        // and factors 1 and 3, the 6 x 5 source becomes 6 x 15 and is shown as 15 x 6. Sizes are
        // truncated, so 5 * 0.5 gives 2.
        int rotate;
        double zx, zy;
        int w, h;
    } cases[] = {
        {0, 2, 1, 12, 5},   {180, 2, 1, 12, 5}, {90, 2, 1, 5, 12},
        {270, 1, 3, 15, 6}, {90, 2, 2, 10, 12}, {0, 0.5, 0.5, 3, 2},
    };
    for (const auto& k : cases) {
        tp item = itemOf(kContent);
        item.rotate = std::int16_t(k.rotate);
        item.zoomx = k.zx;
        item.zoomy = k.zy;
        ProcessResult r = imgchuli(item, false);
        ASSERT_TRUE(r.xstexture);
        EXPECT_EQ(r.xstexture->width(), k.w) << k.rotate << " " << k.zx << " " << k.zy;
        EXPECT_EQ(r.xstexture->height(), k.h) << k.rotate << " " << k.zx << " " << k.zy;
    }
}

TEST(Imgchuli, CountsWhatTheResamplingKeeps) {
    tp item = itemOf(kContent);
    item.zoomx = item.zoomy = 2;
    ProcessResult r = imgchuli(item, false);
    ASSERT_TRUE(r.xstexture);
    // Scaling works on the 3-byte copy and returns a 4-byte picture. 12 x 10 is the ringed 6 x 5
    // source doubled.
    const ZoomResult z = zoom24_32(*copynewtexture32to24(*item.yuantexture), 12, 10);
    EXPECT_EQ(testing::bytesOf(*r.xstexture), testing::bytesOf(*z.picture));
    EXPECT_EQ(r.nowpoints, z.nowpoints);
    // zoom24_32 returns the sum of levels, while an item and a ProcessResult hold that sum divided
    // by 255.
    EXPECT_EQ(r.nowpoints255, z.nowpoints255 / 255);
    // Makes sure the counts really come from the scaled picture; without a difference the two
    // checks above could pass on the source's counts.
    EXPECT_NE(r.nowpoints, item.yuanpoints);
}

TEST(Imgchuli, AZoomThatKeepsTheSizeShowsTheSourceAndItsCounts) {
    tp item = itemOf(kContent);
    item.zoomx = 1.05;  // 6 * 1.05 truncates to 6
    item.zoomy = 1.1;   // 5 * 1.1 truncates to 5
    ProcessResult r = imgchuli(item, false);
    ASSERT_TRUE(r.xstexture);
    EXPECT_EQ(testing::levels(*r.xstexture), bordered(kContent));
    EXPECT_EQ(r.nowpoints, item.yuanpoints);
    EXPECT_EQ(r.nowpoints255, item.yuanpoints255);
}

TEST(Imgchuli, TonesTheTurnedPicture) {
    tp item = itemOf(kContent);
    item.rotate = 90;
    item.invert = true;
    item.ld = 15;
    ProcessResult r = imgchuli(item, true);
    ASSERT_TRUE(r.xstexture);
    // The turn comes before the tone pass, and the tone pass works on its result. As in scaling,
    // the level total is divided by 255 only when it enters the ProcessResult.
    PicturePtr turned = rotate32to32(*item.yuantexture, false, false, 90);
    const ToneResult want = caijianq(turned, ToneSettings{0, 15, 0, true, true}, true, true);
    EXPECT_EQ(testing::bytesOf(*r.xstexture), testing::bytesOf(*want.picture));
    EXPECT_EQ(r.nowpoints, want.nowpoints);
    EXPECT_EQ(r.nowpoints255, want.nowpoints255 / 255);
}

TEST(Imgchuli, ATonePassThatKeepsNothingLeavesABlankPictureAndTheSourceCounts) {
    tp item = itemOf(kContent);
    // The cut-off is 255 - 250 = 5, and the darkest level in the content is 10.
    item.white = 250;  // cut-off 5: every level here is lighter
    ProcessResult r = imgchuli(item, false);
    ASSERT_TRUE(r.xstexture);
    // The tone pass adds its own ring: 6 x 5 becomes 8 x 7. The size grows even though nothing is
    // left to engrave.
    EXPECT_EQ(r.xstexture->width(), 8);
    EXPECT_EQ(r.xstexture->height(), 7);
    for (const auto& row : testing::levels(*r.xstexture))
        for (int v : row) EXPECT_EQ(v, B);
    EXPECT_EQ(r.nowpoints, item.yuanpoints);
    EXPECT_EQ(r.nowpoints255, item.yuanpoints255);
}

TEST(Imgchuli, LeavesGcodeItemsAndItemsWithoutSourceAlone) {
    tp gcode(true);
    gcode.xstexture = makePicture(4, 4, PixelLayout::RGBA32);
    // The item already has a shown picture, yet the result is empty. An empty result without a
    // picture therefore means there is nothing to replace.
    EXPECT_FALSE(imgchuli(gcode, false).xstexture);
    tp empty(false);
    EXPECT_FALSE(imgchuli(empty, false).xstexture);
}

TEST(Imgchuli, RefusesAnEnlargementBeyondAnyMachine) {
    tp item = itemOf(kContent);
    // The 6 x 5 source would become 6,000,000 x 5,000,000 pixels. The refusal has to come back as
    // a notice with text, not as a failed allocation.
    item.zoomx = item.zoomy = 1e6;
    ProcessResult r = imgchuli(item, false);
    EXPECT_FALSE(r.xstexture);
    ASSERT_TRUE(r.notice);
    EXPECT_FALSE(r.notice->en.empty());
}

TEST(KeepCentred, MovesByHalfTheGrowthWhileTheItemStillFits) {
    struct Case {
        ItemPosition at;
        int w0, h0, w1, h1;
        // No value means the item would not fit at the new place. The far edge must stay below
        // 1000, and one axis that fails is enough to refuse both.
        std::optional<ItemPosition> want;
    } cases[] = {
        {{100, 200}, 50, 40, 70, 60, ItemPosition{90, 190}},
        {{100, 200}, 50, 40, 30, 20, ItemPosition{110, 210}},
        {{5, 5}, 50, 40, 71, 61, ItemPosition{0, 0}},          // odd growth, clamped at the edge
        {{100, 200}, 50, 40, 51, 41, ItemPosition{100, 200}},  // half of 1 is 0
        {{990, 0}, 10, 10, 30, 10, std::nullopt},              // 980 + 30 = 1010 is not inside 1000
        {{0, 990}, 10, 10, 10, 30, std::nullopt},
        {{960, 960}, 10, 10, 30, 30, ItemPosition{950, 950}},  // 980 < 1000
    };
    // Half the growth is subtracted, so shrinking from 50 to 30 moves x from 100 to 110. Growing
    // from 50 to 71 gives half of 21, which is 10, and 5 - 10 is clamped to 0.
    for (const auto& k : cases) {
        EXPECT_EQ(keepCentred(k.at, k.w0, k.h0, k.w1, k.h1, 1000, 1000), k.want)
            << k.at.x << "," << k.at.y << " " << k.w1 << "x" << k.h1;
    }
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

TEST(Imgchuli, ATurnedAndScaledItemIsTheScaledTurnOfItsWhiteBlankCopy) {
    // The reference builds the turn whole, from the 3-byte copy, then scales it.
    struct Case {
        int rotate;
        bool flipx, flipy;
        double zx, zy;
    };
    const Case cases[] = {{90, false, false, 2, 2},   {270, true, false, 1.5, 0.75}, {180, false, true, 0.5, 3},
                          {0, true, true, 2.5, 1.25}, {90, true, true, 0.75, 2},      {270, false, false, 3, 1}};
    for (const Case& k : cases) {
        tp item = itemOf(kContent);
        item.rotate = std::int16_t(k.rotate);
        item.flipx = k.flipx;
        item.flipy = k.flipy;
        item.zoomx = k.zx;
        item.zoomy = k.zy;
        const ProcessResult r = imgchuli(item, false);
        ASSERT_TRUE(r.xstexture) << k.rotate;
        // Blank pixels become white in the 3-byte copy before anything is scaled, so engraved
        // pixels at an edge blend with white. Turning first and scaling second fixes the order in
        // which rounding happens.
        const PicturePtr turned =
            rotate24to24(*copynewtexture32to24(*item.yuantexture), k.flipx, k.flipy, k.rotate);
        double fx = k.zx, fy = k.zy;
        // The factors follow the source's axes, so a quarter turn swaps them for the turned
        // picture. For 270 degrees with 1.5 and 0.75 the turned picture is 5 x 6 and is scaled to
        // int(3.75) = 3 by 9.
        if (k.rotate == 90 || k.rotate == 270) std::swap(fx, fy);
        const ZoomResult z = zoom24_32(*turned, int(fx * turned->width()), int(fy * turned->height()));
        ASSERT_TRUE(z.picture);
        EXPECT_EQ(testing::bytesOf(*r.xstexture), testing::bytesOf(*z.picture))
            << k.rotate << " " << k.flipx << k.flipy << " " << k.zx << "x" << k.zy;
        EXPECT_EQ(r.nowpoints, z.nowpoints);
    }
}

}  // namespace
}  // namespace orvex
