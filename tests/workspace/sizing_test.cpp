/*
 * Checks the arithmetic behind turning and resizing an item: the next quarter turn, the zoom step,
 * the blur hint, and the zoom factors for a size typed or stepped in millimetres. The size tests
 * build an item with a known extent, pass limits and input texts, and compare the returned factors
 * through expectNear. An empty optional means that nothing is to change. At 0.1 mm per pixel a 200
 * x 100 picture measures 20 x 10 mm, which is the base of nearly every expected factor.
 */
#include "workspace/sizing.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

TEST(NextRotation, StepsAQuarterTurnAndComesBackAfterFour) {
    struct Case {
        int from, to;
    } cases[] = {{0, 90}, {90, 180}, {180, 270}, {270, 0}, {45, 90}, {100, 180}, {359, 0}};
    for (const auto& k : cases) EXPECT_EQ(nextRotation(std::int16_t(k.from)), k.to) << k.from;
    std::int16_t r = 0;
    for (int i = 0; i < 4; ++i) r = nextRotation(r);
    EXPECT_EQ(r, 0);
}

TEST(ZoomStep, GrowsShrinksAndResetsByTheSinglePrecisionStep) {
    // This is the float nearest to 0.1 widened to double. It is slightly more than 0.1, so
    // shrinking a factor of 0.1 falls below zero and is refused.
    EXPECT_EQ(kZoomStep, 0.10000000149011612);
    struct Case {
        ZoomFactors from;
        int lx;
        std::optional<ZoomFactors> to;
    } cases[] = {
        {{1, 1}, 2, ZoomFactors{1 + kZoomStep, 1 + kZoomStep}},
        {{1.3, 0.7}, 1, ZoomFactors{1, 1}},
        {{1, 2}, 0, ZoomFactors{1 - kZoomStep, 2 - kZoomStep}},
        {{1, 2}, 7, ZoomFactors{1 - kZoomStep, 2 - kZoomStep}},
        {{0.1, 1}, 0, std::nullopt},
        {{1, kZoomStep}, 0, std::nullopt},
        {{0.05, 0.05}, 3, std::nullopt},
        {{0.2, 0.2}, 0, ZoomFactors{0.2 - kZoomStep, 0.2 - kZoomStep}},
    };
    for (const auto& k : cases) EXPECT_EQ(zoomStep(k.from, k.lx), k.to) << k.from.zoomx << " " << k.lx;
}

TEST(Tszoom, HintsAtContrastOnlyForEnlargedLowContrastPictures) {
    struct Case {
        double zx, zy;
        int dbd;
        bool hint;
    } cases[] = {{1.1, 1, 0, true}, {0.5, 2, 49, true}, {1, 1, 0, false}, {1.1, 1, 50, false}, {0.9, 0.9, -20, false}};
    for (const auto& k : cases) {
        const auto n = tszoom(k.zx, k.zy, k.dbd);
        EXPECT_EQ(bool(n), k.hint) << k.zx << " " << k.zy << " " << k.dbd;
        if (n) {
            EXPECT_EQ(n->cn, "图片放大后会模糊，可以调高对比度会变清晰点");
        }
    }
}

// w and h are the size as shown, with zoom and turn already in it. Factors for a new size are
// therefore scaled from the present ones.
tp picture(int w, int h, double zx = 1, double zy = 1, int rotate = 0) {
    tp item(false);
    item.xstexture = makePicture(w, h, PixelLayout::RGBA32);
    item.zoomx = zx;
    item.zoomy = zy;
    item.rotate = std::int16_t(rotate);
    return item;
}

// One pixel is 0.1 mm and neither side may pass 102 mm.
SizeLimits limits(bool lock) { return SizeLimits{0.1, 102, 102, lock}; }

// The flag width tells which of the two inputs was typed in; text is what that input holds.
struct TypedCase {
    const char* what;
    tp item;
    bool lock;
    bool width;
    const char* text;
    std::optional<ZoomFactors> want;
};

void expectNear(const std::optional<ZoomFactors>& got, const std::optional<ZoomFactors>& want, const char* what) {
    // The fatal check leaves only this helper, so the optionals are not read when one is missing,
    // and the caller's loop goes on with its next case.
    ASSERT_EQ(bool(got), bool(want)) << what;
    if (!got) return;
    EXPECT_NEAR(got->zoomx, want->zoomx, 1e-9) << what;
    EXPECT_NEAR(got->zoomy, want->zoomy, 1e-9) << what;
}

TEST(Endzxzoom, ScalesAPictureToTheTypedMillimetres) {
    // When the aspect is locked, the other side can limit the factor: 20 x 100 mm typed to 30 wide
    // would be 150 high, so both factors stop at 102 / 100 = 1.02. For a quarter-turned picture
    // the shown width belongs to zoomy. A negative number is clamped to 1 mm, giving 1 / 20 =
    // 0.05, whereas 0 changes nothing.
    TypedCase cases[] = {
        {"locked width scales both", picture(200, 100), true, true, "30", ZoomFactors{1.5, 1.5}},
        {"locked width whose height would pass the range", picture(200, 1000), true, true, "30",
         ZoomFactors{1.02, 1.02}},
        {"locked width whose height would fall under 1 mm", picture(1000, 50), true, true, "1", ZoomFactors{0.2, 0.2}},
        {"locked height scales both", picture(200, 100), true, false, "20", ZoomFactors{2, 2}},
        {"free width", picture(200, 100), false, true, "30", ZoomFactors{1.5, 1}},
        {"free height", picture(200, 100), false, false, "25", ZoomFactors{1, 2.5}},
        {"free width of a quarter-turned picture", picture(200, 100, 1, 1, 90), false, true, "30", ZoomFactors{1, 1.5}},
        {"free height of a quarter-turned picture", picture(200, 100, 1, 1, 270), false, false, "25",
         ZoomFactors{2.5, 1}},
        {"relative to the present zoom", picture(200, 100, 2, 2), false, true, "30", ZoomFactors{3, 2}},
        {"clamped to the range", picture(200, 100), false, true, "500", ZoomFactors{5.1, 1}},
        {"clamped to 1 mm", picture(200, 100), false, true, "-5", ZoomFactors{0.05, 1}},
        {"unparsable", picture(200, 100), false, true, "2 0", std::nullopt},
        {"zero", picture(200, 100), false, true, "0", std::nullopt},
        {"unchanged", picture(200, 100), false, true, "20", std::nullopt},
    };
    for (const auto& k : cases) {
        // The input that was not typed in gets "10", because an empty text in either one gives no
        // result.
        expectNear(endzxzoom(k.item, limits(k.lock), k.width, k.width ? k.text : "10", k.width ? "10" : k.text), k.want,
                   k.what);
    }
}

TEST(Endzxzoom, WaitsUntilBothInputsHoldText) {
    const tp item = picture(200, 100);
    EXPECT_FALSE(endzxzoom(item, limits(false), true, "30", ""));
    EXPECT_FALSE(endzxzoom(item, limits(false), false, "", "30"));
}

TEST(Endzxzoom, SizesAGcodeDrawingByItsExtent) {
    // The extent of 500 x 250 stands for 50 x 25 mm, so a typed width of 25 gives 0.5.
    auto gcode = [](int rotate, bool arcs, int ow = 500, int oh = 250) {
        tp item(true);
        item.owidth = ow;
        item.oheight = oh;
        item.rotate = std::int16_t(rotate);
        item.haveg23 = arcs;
        return item;
    };
    // Arcs tie both factors together even without the lock. Unlike a picture, a drawing refuses a
    // negative size instead of clamping it, and an extent of 0 gives no result since there is
    // nothing to scale from.
    TypedCase cases[] = {
        {"width", gcode(0, false), false, true, "25", ZoomFactors{0.5, 1}},
        {"height", gcode(0, false), false, false, "50", ZoomFactors{1, 2}},
        {"arcs keep the aspect", gcode(0, true), false, true, "25", ZoomFactors{0.5, 0.5}},
        {"the lock keeps the aspect", gcode(0, false), true, false, "50", ZoomFactors{2, 2}},
        {"quarter turn: width is the drawing's height", gcode(90, false), false, true, "50", ZoomFactors{1, 2}},
        {"quarter turn: height is the drawing's width", gcode(270, false), false, false, "25", ZoomFactors{0.5, 1}},
        {"not positive", gcode(0, false), false, true, "-2", std::nullopt},
        {"a drawing without width", gcode(0, false, 0, 250), false, true, "25", std::nullopt},
    };
    for (const auto& k : cases) {
        expectNear(endzxzoom(k.item, limits(k.lock), k.width, k.width ? k.text : "10", k.width ? "10" : k.text), k.want,
                   k.what);
    }
}

TEST(OneMillimetre, StepsFromTheShownSize) {
    struct Case {
        const char* what;
        tp item;
        bool lock, width, add;
        const char* text;
        std::optional<ZoomFactors> want;
    } cases[] = {
        {"wider", picture(200, 100), false, true, true, "20", ZoomFactors{1.05, 1}},
        {"narrower", picture(200, 100), false, true, false, "20", ZoomFactors{0.95, 1}},
        {"taller, locked", picture(200, 100), true, false, true, "10", ZoomFactors{1.1, 1.1}},
        {"wider, quarter-turned", picture(200, 100, 1, 1, 90), false, true, true, "20", ZoomFactors{1, 1.05}},
        {"locked, the height would pass the range", picture(200, 1000), true, true, true, "20",
         ZoomFactors{1.02, 1.02}},
        {"down to nothing", picture(200, 100), false, true, false, "0.5", std::nullopt},
        {"back to the present size", picture(200, 100), false, true, true, "19", std::nullopt},
        {"empty input", picture(200, 100), false, true, true, "", std::nullopt},
    };
    for (const auto& k : cases) {
        const auto got = k.width ? zxzoomx1mm(k.item, limits(k.lock), k.add, k.text)
                                 : zxzoomy1mm(k.item, limits(k.lock), k.add, k.text);
        expectNear(got, k.want, k.what);
    }
    tp gcode(true);
    gcode.owidth = 500;
    gcode.oheight = 250;
    // 24 + 1 = 25 mm over the drawing's 50 mm gives 0.5; below, 1 - 1 = 0 is refused.
    expectNear(zxzoomx1mm(gcode, limits(false), true, "24"), ZoomFactors{0.5, 1}, "G-code one more");
    expectNear(zxzoomy1mm(gcode, limits(false), false, "1"), std::nullopt, "G-code down to nothing");
}

}  // namespace
}  // namespace orvex
