/*
 * Checks the tone pass: the cut-off level, the rule for a single pixel in toneOutcome, and
 * caijianq, which applies that rule to a picture, trims it to the kept pixels, may add a blank
 * border and counts what is left. One table of cases feeds both the rule and the pass, so the two
 * can't drift apart. Later tests cover trimming, pictures that end up blank, refused input and who
 * owns the picture afterwards. The last test rebuilds the whole pass from the rule alone and
 * compares it on random grids.
 */
#include "workspace/tone.h"

#include <gtest/gtest.h>

#include <random>

#include "pictures.h"

namespace orvex {
namespace {

using testing::Grid;
constexpr int B = testing::kBlank;

TEST(ToneCutoff, StaysAt243UntilWhiteRemovalPassesTwelve) {
    struct Case {
        int white, cutoff;
    } cases[] = {{0, 243}, {5, 243}, {11, 243}, {12, 243}, {13, 242}, {100, 155}, {200, 55}, {255, 0}};
    for (const auto& k : cases) EXPECT_EQ(toneCutoff(std::uint8_t(k.white)), k.cutoff) << "white " << k.white;
}

struct ToneCase {
    const char* what;
    ToneSettings tone;
    int v;         // input level, or B for a blank pixel
    int expected;  // output level, or B
};

// Positive brightness is subtracted from the level, since the level becomes ink where low is dark:
// 230 with 50 gives 180.
ToneSettings brightness(int ld) { return ToneSettings{0, std::int16_t(ld), 0, false, false}; }
ToneSettings contrast(int dbd) { return ToneSettings{0, 0, std::int16_t(dbd), false, false}; }

// The steps have a fixed order. A level above the cut-off counts as background first; the others
// are inverted, then toned, then compared with the cut-off again. With white 100 the cut-off is
// 155: level 50 inverts to 205 and goes blank, while 200 is background from the start and inverts
// to black. A toned background starts from white, so brightness 30 gives 255 - 30 = 225, and it
// stays blank if the result is lighter than the cut-off.
const ToneCase kToneCases[] = {
    {"brightness clamps at black", brightness(50), 10, 0},
    {"brightness lightens", brightness(50), 230, 180},
    {"negative brightness past white is blank", brightness(-20), 240, B},
    {"negative brightness darkens", brightness(-20), 100, 120},
    {"strong contrast darkens mid levels", contrast(100), 100, 17},
    {"strong contrast pushes light levels out", contrast(100), 200, B},
    {"strong contrast clamps dark levels at black", contrast(100), 0, 0},
    {"no contrast flattens dark to 127", contrast(-100), 0, 127},
    {"no contrast flattens light to 127", contrast(-100), 243, 127},
    {"moderate contrast", contrast(50), 128, 128},
    {"white removal cuts at 255 - white", ToneSettings{100, 0, 0, false, false}, 155, 155},
    {"white removal cuts one above", ToneSettings{100, 0, 0, false, false}, 156, B},
    {"inversion", ToneSettings{0, 0, 0, true, false}, 40, 215},
    {"inversion then brightness", ToneSettings{0, 20, 0, true, false}, 40, 195},
    {"inverted light level is cut after inverting", ToneSettings{100, 0, 0, true, false}, 50, B},
    {"level above the cut-off counts as background and turns black", ToneSettings{100, 0, 0, true, false}, 200, 0},
    {"brightness applies before the cut-off", ToneSettings{100, -10, 0, false, false}, 150, B},
    {"blank stays blank", brightness(30), B, B},
    {"inversion blackens the background", ToneSettings{0, 0, 0, true, false}, B, 0},
    {"toned background takes the tone of white", ToneSettings{0, 30, 0, false, true}, B, 225},
    {"toned background ignores darkening", ToneSettings{0, -30, 0, false, true}, B, B},
    {"toned background without brightness or contrast stays blank", ToneSettings{50, 0, 0, false, true}, B, B},
    {"toned background lighter than the cut-off stays blank", ToneSettings{100, 30, 0, false, true}, B, B},
    {"toned background under strong contrast is pushed out", ToneSettings{0, 0, 100, false, true}, B, B},
    {"toned background under flat contrast", ToneSettings{0, 0, -100, false, true}, B, 127},
    {"toned background below zero contrast is black", ToneSettings{0, 200, 100, false, true}, B, 0},
    {"toned background with brightness past white", ToneSettings{0, 300, 0, false, true}, B, 0},
};

TEST(Caijianq, TonesEachPixelByTheItemSettings) {
    for (const ToneCase& k : kToneCases) {
        // A blank pixel goes in as level 0 marked as not opaque, because the sentinel B is not a
        // level.
        const ToneOutcome o = toneOutcome(k.tone, k.v == B ? 0 : k.v, k.v != B);
        EXPECT_EQ(o.kept ? int(o.level) : B, k.expected) << k.what;

        // The pass over a picture agrees with the rule.
        auto src = testing::greyPicture({{k.v}});
        ToneResult r = caijianq(src, k.tone, true, true);
        ASSERT_TRUE(r.picture) << k.what;
        // The result is 3 x 3 either way: a kept pixel is a 1 x 1 box plus the border, and with
        // nothing kept the input size of 1 x 1 gets the same border.
        EXPECT_EQ(testing::levels(*r.picture), (Grid{{B, B, B}, {B, k.expected, B}, {B, B, B}})) << k.what;
        // A kept black pixel counts as a point although it adds nothing to the sum of levels.
        EXPECT_EQ(r.nowpoints, k.expected == B ? 0 : 1) << k.what;
        EXPECT_EQ(r.nowpoints255, k.expected == B ? 0 : k.expected) << k.what;
    }
}

TEST(Caijianq, InvertingBlackTextOnTransparencyGivesABlackRectangleWithBlankLetters) {
    // As it comes from the converter: a blank ring around the letters' box.
    auto src = testing::greyPicture({
        {B, B, B, B, B},
        {B, 0, B, 0, B},
        {B, 0, 0, 0, B},
        {B, B, B, B, B},
    });
    // The five black letter pixels invert to 255, which is past the cut-off, and turn blank. The
    // other 15 of the 20 pixels are background and become black, so the box is the whole input and
    // the ring around it is the new border.
    ToneResult r = caijianq(src, ToneSettings{0, 0, 0, true, false}, true, true);
    ASSERT_TRUE(r.picture);
    EXPECT_EQ(testing::levels(*r.picture), (Grid{
                                               {B, B, B, B, B, B, B},
                                               {B, 0, 0, 0, 0, 0, B},
                                               {B, 0, B, 0, B, 0, B},
                                               {B, 0, B, B, B, 0, B},
                                               {B, 0, 0, 0, 0, 0, B},
                                               {B, B, B, B, B, B, B},
                                           }));
    EXPECT_EQ(r.nowpoints, 20 - 5);
    EXPECT_EQ(r.nowpoints255, 0);
}

TEST(Caijianq, TrimsToWhatTheSettingsKeep) {
    const Grid in = {
        {B, B, B, B, B}, {B, 200, 200, 200, B}, {B, 200, 30, 200, B}, {B, 200, 200, 200, B}, {B, B, B, B, B},
    };
    auto bordered = testing::greyPicture(in);
    // The cut-off is 155, so the pixels at 200 drop out and the box shrinks to the single 30 in
    // the middle.
    ToneResult r = caijianq(bordered, ToneSettings{100, 0, 0, false, false}, true, true);
    ASSERT_TRUE(r.picture);
    EXPECT_EQ(testing::levels(*r.picture), (Grid{{B, B, B}, {B, 30, B}, {B, B, B}}));

    auto bare = testing::greyPicture(in);
    // The last argument decides on the border; without it the picture is just the box.
    ToneResult noBorder = caijianq(bare, ToneSettings{100, 0, 0, false, false}, true, false);
    ASSERT_TRUE(noBorder.picture);
    EXPECT_EQ(testing::levels(*noBorder.picture), (Grid{{30}}));
}

TEST(Caijianq, LeavesABlankPictureOfTheInputsSizeWhenNothingIsKept) {
    for (bool addk : {true, false}) {
        auto src = testing::greyPicture({{B, 240, B, B}, {B, 250, 100, B}, {B, B, B, B}});
        // 100 + 160 = 260 is past white, and 240 and 250 go blank as well. With no box to trim to,
        // the picture keeps the size of the input.
        ToneResult r = caijianq(src, brightness(-160), true, addk);
        ASSERT_TRUE(r.picture);
        const int border = addk ? 2 : 0;
        EXPECT_EQ(r.picture->width(), 4 + border);
        EXPECT_EQ(r.picture->height(), 3 + border);
        for (const auto& row : testing::levels(*r.picture))
            for (int v : row) EXPECT_EQ(v, B);
        EXPECT_EQ(r.nowpoints, 0);
        EXPECT_EQ(r.nowpoints255, 0);
    }
}

TEST(Caijianq, GivesNothingForAMissingEmptyOrForeignPicture) {
    PicturePtr none;
    EXPECT_FALSE(caijianq(none, brightness(5), true, true).picture);
    auto empty = makePicture(0, 4, PixelLayout::RGBA32);
    EXPECT_FALSE(caijianq(empty, brightness(5), true, true).picture);
    // The picture was handed over, so the pointer is emptied even though the call gave no result.
    // The RGB24 picture below was not handed over and stays with the caller.
    EXPECT_FALSE(empty);
    auto rgb = makePicture(2, 2, PixelLayout::RGB24);
    EXPECT_FALSE(caijianq(rgb, brightness(5), false, true).picture);
    EXPECT_TRUE(rgb);
}

TEST(Caijianq, LeavesTheInputUnchangedUnlessHandedOver) {
    std::mt19937 rng(3);
    auto src = testing::randomPicture(12, 9, PixelLayout::RGBA32, rng);
    const auto before = testing::bytesOf(*src);
    const ToneSettings tone{30, 20, 40, true, true};
    // The call that leaves src alone has to come first, since the second one takes the picture and
    // empties the pointer. Both must give the same bytes.
    ToneResult kept = caijianq(src, tone, false, true);
    ASSERT_TRUE(src);
    EXPECT_EQ(testing::bytesOf(*src), before);
    ToneResult consumed = caijianq(src, tone, true, true);
    EXPECT_FALSE(src);
    ASSERT_TRUE(kept.picture && consumed.picture);
    EXPECT_EQ(testing::bytesOf(*kept.picture), testing::bytesOf(*consumed.picture));
}

// The pass against the per-pixel rule on arbitrary grey pictures: box,
// border, every pixel and the counts.
TEST(Caijianq, MatchesThePerPixelRuleOnArbitraryPictures) {
    const ToneSettings settings[] = {
        {0, 0, 0, false, false},    {150, 0, 0, false, false}, {0, 40, 0, false, false},  {0, 0, 60, false, false},
        {30, -20, 35, true, false}, {0, 25, 10, false, true},  {200, 0, 0, false, false},
    };
    std::mt19937 rng(5);
    // Levels stop at 243, the highest cut-off, so with white at 0 each non-blank pixel starts out
    // as content.
    std::uniform_int_distribution<int> level(0, 243);
    std::bernoulli_distribution blank(0.6);
    const int sizes[][2] = {{1, 1}, {7, 1}, {1, 6}, {11, 8}, {40, 23}};
    for (const ToneSettings& tone : settings) {
        for (const auto& s : sizes) {
            Grid g(static_cast<std::size_t>(s[1]), std::vector<int>(static_cast<std::size_t>(s[0])));
            for (auto& row : g)
                for (int& v : row) v = blank(rng) ? B : level(rng);
            auto src = testing::greyPicture(g);
            ToneResult r = caijianq(src, tone, true, true);
            ASSERT_TRUE(r.picture);

            Grid toned = g;
            // The box starts inside out, with the minimum past the far edge and the maximum at -1,
            // so the first kept pixel sets all four sides.
            int minx = s[0], maxx = -1, minr = s[1], maxr = -1, count = 0;
            long long sum = 0;
            for (int row = 0; row < s[1]; ++row)
                for (int x = 0; x < s[0]; ++x) {
                    // The grid is toned in place, so each cell must be read once and the expected
                    // picture copied only after the whole grid is done.
                    int& v = toned[std::size_t(row)][std::size_t(x)];
                    const ToneOutcome o = toneOutcome(tone, v == B ? 0 : v, v != B);
                    v = o.kept ? o.level : B;
                    if (o.kept) {
                        minx = std::min(minx, x), maxx = std::max(maxx, x);
                        minr = std::min(minr, row), maxr = std::max(maxr, row);
                        ++count, sum += o.level;
                    }
                }
            Grid expected;
            if (count == 0) {
                // Nothing kept means a blank picture of the input size plus the border.
                expected.assign(std::size_t(s[1] + 2), std::vector<int>(std::size_t(s[0] + 2), B));
            } else {
                // The 3 is one for the inclusive range and two for the border. A box from column 2
                // to column 5 is 4 wide and becomes 7 - 1 = 6 with its border.
                expected.assign(std::size_t(maxr - minr + 3), std::vector<int>(std::size_t(maxx - minx + 3), B));
                for (int row = minr; row <= maxr; ++row)
                    for (int x = minx; x <= maxx; ++x)
                        expected[std::size_t(row - minr + 1)][std::size_t(x - minx + 1)] =
                            toned[std::size_t(row)][std::size_t(x)];
            }
            EXPECT_EQ(testing::levels(*r.picture), expected);
            EXPECT_EQ(r.nowpoints, count);
            EXPECT_EQ(r.nowpoints255, sum);
        }
    }
}

}  // namespace
}  // namespace orvex
