// Turning the selected item by any angle: typed, by the rotate handle's drag
// and with quarter turns, on pictures and G-code, through the work area the
// app builds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/F.h"
#include "gcode/loadgcode.h"
#include "job/lenient_number.h"
#include "work_area_fixture.h"

using namespace orvex;
using orvex::testing::WorkArea;

namespace {

struct FreeTurn : WorkArea {
    static std::vector<std::uint8_t> bytes(const Picture& p) { return {p.data(), p.data() + p.byteSize()}; }
    void typeAngle(const std::string& text) {
        f->anglenum.setValue(text);
        f->anglenum.end();
    }
    // A grey gradient with a dark corner, so a misplaced pixel shows.
    tp* loadGradient(int w, int h) {
        auto p = makePicture(w, h, PixelLayout::RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = p->pixel(x, y);
                px[0] = px[1] = px[2] = std::uint8_t(x < 5 && y < 5 ? 0 : 20 + (x * 3 + y * 2) % 200);
                px[3] = 255;
            }
        return load(p);
    }
    tp& addLine(const char* text) {
        const GcodeMachine machine{0.1f, 102, 102, 500, 500, false};
        GcodeLoadResult r = loadgcodeitem(text, machine);
        EXPECT_TRUE(r.ok());
        f->listtp.push_back(std::move(r.item));
        tp& g = *f->listtp.back();
        f->selectitem(g);
        return g;
    }
};

}  // namespace

TEST_F(FreeTurn, ATypedAngleTurnsThePictureAndTheFieldsShowItsNewSize) {
    tp* t = loadGradient(60, 30);
    const int w0 = t->width(), h0 = t->height();
    typeAngle("30");
    EXPECT_EQ(t->rotate, 0);
    EXPECT_EQ(t->angle, 30);
    // The box around a w x h picture turned 30 degrees, worked out here.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    EXPECT_EQ(t->width(), int(std::ceil(w0 * c + h0 * s)));
    EXPECT_EQ(t->height(), int(std::ceil(w0 * s + h0 * c)));
    EXPECT_EQ(f->widthnum.text(), formatTenths(0.1 * t->width(), true));
    EXPECT_EQ(f->heightnum.text(), formatTenths(0.1 * t->height(), true));
    EXPECT_EQ(f->anglenum.text(), "30");
    EXPECT_EQ(f->rotatetext.text(), "30°");
    EXPECT_EQ(get<Rect>(t->widgetPrefix + "tram").width(), t->width());
}

TEST_F(FreeTurn, TurningBackAndForthLosesNothing) {
    tp* t = loadGradient(50, 40);
    const auto original = bytes(*t->xstexture);
    for (const char* a : {"17", "250.5", "-33", "89.9", "0"}) typeAngle(a);
    EXPECT_EQ(t->angle, 0);
    EXPECT_EQ(t->rotate, 0);
    EXPECT_EQ(bytes(*t->xstexture), original);
    // The same angle reached twice gives the same picture, not a turn of a turn.
    typeAngle("40");
    const auto first = bytes(*t->xstexture);
    typeAngle("10");
    typeAngle("40");
    EXPECT_EQ(bytes(*t->xstexture), first);
}

TEST_F(FreeTurn, AngleFieldTextsAreReadAsTheUserMeantThem) {
    struct Case {
        const char* typed;
        int rotate;
        double angle;
        const char* shown;
    };
    const Case cases[] = {
        {"30", 0, 30, "30"},     {"120", 90, 30, "120"},  {"-45", 270, 45, "315"}, {"370", 0, 10, "10"},
        {"45.25", 0, 45.3, "45.3"}, {"abc", 0, 0, "0"},   {"", 0, 0, "0"},          {"90", 90, 0, "90"},
    };
    for (const Case& c : cases) {
        start(1);
        tp* t = loadGradient(20, 10);
        typeAngle(c.typed);
        EXPECT_EQ(t->rotate, c.rotate) << c.typed;
        EXPECT_NEAR(t->angle, c.angle, 1e-9) << c.typed;
        EXPECT_EQ(f->anglenum.text(), c.shown) << c.typed;
    }
}

TEST_F(FreeTurn, TheQuarterTurnButtonKeepsTheFreeTurn) {
    tp* t = loadGradient(30, 20);
    typeAngle("30");
    press("rotatebtn");
    EXPECT_EQ(t->rotate, 90);
    EXPECT_EQ(t->angle, 30);
    EXPECT_EQ(f->rotatetext.text(), "120°");
    EXPECT_EQ(f->anglenum.text(), "120");
}

TEST_F(FreeTurn, EachDragOfTheRotateHandleIsOneUndoStep) {
    tp* t = loadGradient(40, 20);
    const auto original = bytes(*t->xstexture);
    app->handles.beginTurn();
    for (double a = 3; a <= 45; a += 3) app->handles.turnTo(a);
    app->handles.endTurn();
    EXPECT_EQ(t->angle, 45);
    const auto at45 = bytes(*f->nowtp->xstexture);
    app->handles.beginTurn();
    for (double a = 50; a <= 100; a += 5) app->handles.turnTo(a);
    app->handles.endTurn();
    EXPECT_EQ(f->nowtp->rotate, 90);
    EXPECT_EQ(f->nowtp->angle, 10);
    EXPECT_EQ(app->handles.turn(), 100);

    press("undobtn");
    ASSERT_NE(f->nowtp, nullptr);
    EXPECT_EQ(f->nowtp->angle, 45);
    EXPECT_EQ(bytes(*f->nowtp->xstexture), at45);
    press("undobtn");
    ASSERT_NE(f->nowtp, nullptr);
    EXPECT_EQ(f->nowtp->angle, 0);
    EXPECT_EQ(bytes(*f->nowtp->xstexture), original);
    // The step before is the picture's arrival.
    press("undobtn");
    EXPECT_TRUE(f->listtp.empty());
}

TEST_F(FreeTurn, ATurnKeepsTheItemsCentre) {
    tp* t = loadGradient(80, 20);
    t->posx = 300;
    t->posy = 300;
    const double cx = t->posx + t->width() / 2.0, cy = t->posy + t->height() / 2.0;
    typeAngle("60");
    EXPECT_NEAR(t->posx + t->width() / 2.0, cx, 1.0);
    EXPECT_NEAR(t->posy + t->height() / 2.0, cy, 1.0);
}

TEST_F(FreeTurn, AGcodeItemsRunsTurnAlongTheirLines) {
    // 20 mm along x, then back 10 mm up: two cuts meeting at a corner.
    tp& g = addLine("G0 X0 Y0\nG1 X20 Y0\nG1 X20 Y10\n");
    const std::size_t before = g.lx.size();
    typeAngle("30");
    EXPECT_EQ(g.angle, 30);
    // The corner points turned clockwise by 30 degrees, in points of 0.1 mm:
    // (0,0), (200,0) -> (173.2,-100), (200,100) -> (223.2,-13.4).
    const double wantW = 223.2, wantH = 100;
    EXPECT_NEAR(g.width() - 1, wantW, 1.5);
    EXPECT_NEAR(g.height() - 1, wantH, 1.5);
    // The runs are drawn along the turned lines: neighbours stay touching,
    // and about as many points as before.
    for (std::size_t i = 1; i < g.lx.size(); ++i) {
        if (g.lx[i] == 0) continue;
        EXPECT_LE(std::abs(g.x[i] - g.x[i - 1]), 1) << i;
        EXPECT_LE(std::abs(g.y[i] - g.y[i - 1]), 1) << i;
    }
    EXPECT_NEAR(double(g.lx.size()), double(before), before * 0.2);
    EXPECT_EQ(g.nowpoints, std::int32_t(g.lx.size()));
    // Back to no turn, the drawing is the one it was.
    const auto runsAt30 = g.x;
    typeAngle("0");
    EXPECT_EQ(g.lx.size(), before);
    EXPECT_EQ(g.width() - 1, 200);
    EXPECT_EQ(g.height() - 1, 100);
    EXPECT_NE(g.x, runsAt30);
}

TEST_F(FreeTurn, AMirroredGcodeItemTurnsTheWayThePictureWould) {
    // A single cut to the right turned 90 degrees clockwise points down as
    // shown; mirrored left-right first, it points left, then up.
    for (bool mirrored : {false, true}) {
        start(1);
        tp& g = addLine("G0 X0 Y0\nG1 X10 Y0\nG1 X10 Y2\n");
        if (mirrored) press("flipxbtn");
        typeAngle("90");  // a quarter turn, for reference
        const auto quarterX = g.x, quarterY = g.y;
        typeAngle("89.9");
        ASSERT_EQ(g.angle, 89.9);
        // Nearly the same drawing as the exact quarter turn: same extent.
        EXPECT_NEAR(g.width(), double(*std::max_element(quarterX.begin(), quarterX.end()) + 1), 1.5) << mirrored;
        EXPECT_NEAR(g.height(), double(*std::max_element(quarterY.begin(), quarterY.end()) + 1), 1.5) << mirrored;
        // The corner (the last point) lies where the quarter turn put it.
        ASSERT_FALSE(g.x.empty());
        EXPECT_NEAR(g.x.back(), quarterX.back(), 1.5) << mirrored;
        EXPECT_NEAR(g.y.back(), quarterY.back(), 1.5) << mirrored;
    }
}

TEST_F(FreeTurn, ATypedSizeOfATurnedItemKeepsItsProportions) {
    tp* t = loadGradient(60, 30);
    typeAngle("30");
    const double ratio = double(t->height()) / t->width();
    f->widthnum.setValue(formatTenths(0.1 * t->width() * 2, true));
    f->widthnum.end();
    EXPECT_NEAR(t->zoomx, 2, 0.05);
    EXPECT_NEAR(t->zoomy, 2, 0.05);
    EXPECT_NEAR(double(t->height()) / t->width(), ratio, 0.02);
}
