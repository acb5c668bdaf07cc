/*
 * Checks how caijiankuang rebuilds an item's displayed picture with new margins around its
 * content, and how the margin texts become counts of points. The picture tests mostly get an item
 * from makeItem, hand over four texts in millimetres at 0.1 mm per point, and compare the result
 * with a grid that framed draws on its own. The second argument picks the bands: 1 for black ones,
 * 2 for blank ones, 0 for the minimal blank ones. The result comes back in a pass, so a test that
 * builds on it first copies it into the item.
 */
#include "workspace/frame.h"

#include <gtest/gtest.h>

#include "pictures.h"
#include "workspace/item.h"

namespace orvex {
namespace {

using testing::Grid;
constexpr int B = testing::kBlank;

// Three wide and two high, so swapped axes show up; the blank corner pixel must stay blank even
// beside black bands.
const Grid kContent = {
    {10, 20, 30},
    {B, 50, 60},
};

// The item's xstexture is 5 x 4: kContent inside the one-point blank margin that makeItem puts
// around it. The tests' expected positions and sizes count from that margin of 1.
tp pictureItem() {
    auto bit = testing::greyPicture(kContent);
    ItemResult r = makeItem(bit, true);
    EXPECT_TRUE(r.item);
    return std::move(*r.item);
}

FrameInputs inputs(const char* up, const char* down, const char* left, const char* right) {
    return FrameInputs{up, down, left, right};
}

// kContent inside the given margins, each band black or blank as given,
// painted bottom, top, left, right.
Grid framed(FrameMargins m, bool blackUp, bool blackDown, bool blackLeft, bool blackRight) {
    // The 3 and 2 are kContent's size and must follow it: margins {1, 3, 1, 5} give 9 x 6.
    const int w = m.left + 3 + m.right, h = m.up + 2 + m.down;
    Grid g(std::size_t(h), std::vector<int>(std::size_t(w), B));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            g[std::size_t(m.up + r)][std::size_t(m.left + c)] = kContent[std::size_t(r)][std::size_t(c)];
    auto paint = [&](int r0, int r1, int c0, int c1, bool black) {
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) g[std::size_t(r)][std::size_t(c)] = black ? 0 : B;
    };
    // Later bands overwrite earlier ones, and the sides run the full height, so they decide the
    // corners. With a black bottom and a blank left, the bottom left corner ends up blank.
    paint(h - m.down, h, 0, w, blackDown);
    paint(0, m.up, 0, w, blackUp);
    paint(0, h, 0, m.left, blackLeft);
    paint(0, h, w - m.right, w, blackRight);
    return g;
}

TEST(Caijiankuang, OnePointMarginsAreBlankSoNoFrameIsEngraved) {
    tp item = pictureItem();
    FrameInputs in = inputs("0.1", "0.1", "0.1", "0.1");
    auto pass = caijiankuang(item, 1, in, 0.1);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->margins, (FrameMargins{1, 1, 1, 1}));
    EXPECT_EQ(testing::levels(*pass->xstexture), framed({1, 1, 1, 1}, false, false, false, false));
}

// In the third case 0.04 rounds to 0 and "x" reads as 0, and both are raised to the one-point
// minimum, which stays blank; 0.26 rounds to 0.3, so 3 points and black.
TEST(Caijiankuang, BandsOfTwoPointsOrMoreAreSolidBlackAndTheSidesOwnTheCorners) {
    struct Case {
        FrameInputs in;
        FrameMargins m;
        bool up, down, left, right;
    } cases[] = {
        {inputs("0.2", "0.2", "0.2", "0.2"), {2, 2, 2, 2}, true, true, true, true},
        {inputs("0", "0.3", "0.1", "0.5"), {1, 3, 1, 5}, false, true, false, true},
        {inputs("0.4", "0.04", "0.26", "x"), {4, 1, 3, 1}, true, false, true, false},
    };
    for (auto& k : cases) {
        tp item = pictureItem();
        auto pass = caijiankuang(item, 1, k.in, 0.1);
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->margins, k.m);
        EXPECT_EQ(testing::levels(*pass->xstexture), framed(k.m, k.up, k.down, k.left, k.right));
        EXPECT_EQ(pass->kwide, pass->xstexture->width());
        EXPECT_EQ(pass->kheight, pass->xstexture->height());
    }
}

TEST(Caijiankuang, BlankMarginsAndTheMinimalOnesTakeTheFrameOffAgain) {
    tp item = pictureItem();
    const auto original = testing::bytesOf(*item.xstexture);
    FrameInputs in = inputs("1", "0.5", "0.2", "0.3");
    auto solid = caijiankuang(item, 1, in, 0.1);
    ASSERT_TRUE(solid);
    // The next pass must find the frame in order to remove it: margins, kwide and kheight have to
    // describe the new xstexture, or the margins count as 1 and the black bands would be taken for
    // content.
    item.xstexture = std::move(solid->xstexture);
    item.kup = solid->margins.up, item.kdown = solid->margins.down;
    item.kleft = solid->margins.left, item.kright = solid->margins.right;
    item.kwide = solid->kwide, item.kheight = solid->kheight;

    auto blank = caijiankuang(item, 2, in, 0.1);
    ASSERT_TRUE(blank);
    EXPECT_EQ(testing::levels(*blank->xstexture), framed({10, 5, 2, 3}, false, false, false, false));

    // Mode 0 disregards the texts, which still ask for 10, 5, 2 and 3 points, and gives back the
    // very bytes makeItem produced.
    auto minimal = caijiankuang(item, 0, in, 0.1);
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->margins, (FrameMargins{1, 1, 1, 1}));
    EXPECT_EQ(testing::bytesOf(*minimal->xstexture), original);
}

TEST(Caijiankuang, MovesTheItemSoItsContentStaysInPlace) {
    // Only the left and top margins move the content.
    struct Case {
        int x, y;
        FrameInputs in;
        int wantX, wantY;
    } cases[] = {
        {10, 20, inputs("0.5", "0.5", "0.5", "0.5"), 6, 16},
        {10, 3, inputs("0.5", "0.5", "0.5", "0.5"), 6, 0},
        {0, 0, inputs("0.1", "0.1", "0.1", "0.1"), 0, 0},
        {10, 20, inputs("0.3", "2", "0.1", "2"), 10, 18},
    };
    // The position moves back by the growth of the margin, starting from 1 point: 10 - (5 - 1) = 6
    // and 20 - (5 - 1) = 16. In the second case 3 - 4 would be -1 and is held at 0.
    for (auto& k : cases) {
        tp item = pictureItem();
        item.posx = k.x;
        item.posy = k.y;
        FrameInputs& in = k.in;
        auto pass = caijiankuang(item, 2, in, 0.1);
        ASSERT_TRUE(pass);
        EXPECT_EQ(pass->posx, k.wantX);
        EXPECT_EQ(pass->posy, k.wantY);
    }
}

TEST(Caijiankuang, TreatsMarginsAsMinimalOnceThePictureWasRebuilt) {
    tp item = pictureItem();
    item.kup = item.kdown = item.kleft = item.kright = 9;
    item.kwide = 40;  // the frame's size, no longer that of xstexture
    item.kheight = 30;
    // Stored margins count only while kwide and kheight equal the size of xstexture. Here 40 x 30
    // is not 5 x 4, so the 9s are passed over.
    EXPECT_EQ(currentMargins(item), (FrameMargins{1, 1, 1, 1}));
    item.kwide = item.xstexture->width();
    item.kheight = item.xstexture->height();
    EXPECT_EQ(currentMargins(item), (FrameMargins{9, 9, 9, 9}));
    // Stored margins wider than the picture leave no content and read nothing outside it.
    FrameInputs in = inputs("0.2", "0.2", "0.2", "0.2");
    // 5 - 9 - 9 is below zero, so the content is empty and each side of the result is 2 + 0 + 2 =
    // 4.
    auto pass = caijiankuang(item, 1, in, 0.1);
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->xstexture->width(), 4);
    EXPECT_EQ(pass->xstexture->height(), 4);
}

// Drawings have no one-point minimum, so zero margins reproduce the picture byte for byte, even
// the colour under a transparent pixel. With 3 points on the left, the red pixel moves from x = 0
// to x = 3.
TEST(Caijiankuang, KeepsTheColoursAndZeroMarginsOfGcodeDrawings) {
    tp item(true);
    item.xstexture = makePicture(2, 1, PixelLayout::RGBA32);
    const std::uint8_t red[4] = {200, 10, 20, 255}, none[4] = {1, 2, 3, 0};
    std::memcpy(item.xstexture->pixel(0, 0), red, 4);
    std::memcpy(item.xstexture->pixel(1, 0), none, 4);
    FrameInputs zero = inputs("0", "0", "0", "0");
    auto same = caijiankuang(item, 2, zero, 0.1);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->margins, (FrameMargins{0, 0, 0, 0}));
    EXPECT_EQ(testing::bytesOf(*same->xstexture), (std::vector<std::uint8_t>{200, 10, 20, 255, 1, 2, 3, 0}));

    FrameInputs wide = inputs("0", "0", "0.3", "0");
    auto moved = caijiankuang(item, 2, wide, 0.1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->xstexture->width(), 5);
    EXPECT_EQ(std::vector<std::uint8_t>(moved->xstexture->pixel(3, 0), moved->xstexture->pixel(3, 0) + 4),
              (std::vector<std::uint8_t>{200, 10, 20, 255}));
}

TEST(Caijiankuang, DoesNothingWithoutDisplayedPixels) {
    tp item(false);
    FrameInputs in = inputs("1", "1", "1", "1");
    EXPECT_FALSE(caijiankuang(item, 1, in, 0.1));
    item.xstexture = makePicture(0, 0, PixelLayout::RGBA32);
    EXPECT_FALSE(caijiankuang(item, 1, in, 0.1));
}

// The text is rounded to a tenth before it is turned into points: 2.25 shows as 2.3 and gives 23.
// A picture's minimum of 1 affects only the margin, so the text still shows 0. Infinity counts as
// unreadable and gives 0, not the upper limit of 100.
TEST(ReadFrameInputs, ClampsToAHundredMillimetresAndRewritesTheText) {
    struct Case {
        const char* text;
        const char* shown;
        int picture, gcode;
    } cases[] = {
        {"0", "0", 1, 0},           {"0.1", "0.1", 1, 1},  {"0.2", "0.2", 2, 2}, {"2.25", "2.3", 23, 23},
        {"150", "100", 1000, 1000}, {"-3", "0", 1, 0},     {"abc", "0", 1, 0},   {"", "0", 1, 0},
        {" 4 ", "4", 40, 40},       {"0.26", "0.3", 3, 3}, {"inf", "0", 1, 0},
    };
    for (const auto& k : cases) {
        for (bool gcode : {false, true}) {
            FrameInputs in = inputs(k.text, "0", "0", "0");
            const FrameMargins m = readFrameInputs(in, 0.1, gcode);
            EXPECT_EQ(m.up, gcode ? k.gcode : k.picture) << k.text;
            EXPECT_EQ(in.up, k.shown) << k.text;
        }
    }
}

TEST(Addkallnumend, CopiesTheAllSidesTextToEachSide) {
    FrameInputs in = inputs("1", "2", "3", "4");
    addkallnumend(in, "0.7");
    EXPECT_EQ(readFrameInputs(in, 0.1, false), (FrameMargins{7, 7, 7, 7}));
}

}  // namespace
}  // namespace orvex
