#include "workspace/xiangpi.h"

#include <gtest/gtest.h>

namespace orvex {
namespace {

// A black opaque w x h picture on an eraser centred at (0, 0).
struct Eraser : ::testing::Test {
    xiangpi e;
    void make(int w, int h, int brush) {
        Picture p(w, h, PixelLayout::RGB24);
        std::fill(p.data(), p.data() + p.byteSize(), std::uint8_t(0));
        e.setup(p);
        e.brushSize = brush;
    }
    bool erased(int x, int y) const {
        const std::uint8_t* px = e.MyTex->pixel(x, y);
        return px[0] == 255 && px[1] == 255 && px[2] == 255 && px[3] == 0;
    }
    int erasedCount() const {
        int n = 0;
        for (int y = 0; y < e.mHeight; ++y)
            for (int x = 0; x < e.mWidth; ++x) n += erased(x, y);
        return n;
    }
};

TEST_F(Eraser, set_up_copies_the_picture_into_four_bytes) {
    Picture p(3, 2, PixelLayout::RGB24);
    p.pixel(2, 1)[0] = 9;
    e.setup(p);
    ASSERT_EQ(e.MyTex->layout(), PixelLayout::RGBA32);
    EXPECT_EQ(e.mWidth, 3);
    EXPECT_EQ(e.mHeight, 2);
    EXPECT_EQ(e.MyTex->pixel(2, 1)[0], 9);
    EXPECT_EQ(e.MyTex->pixel(2, 1)[3], 255);
}

TEST_F(Eraser, a_brush_circle_erases_the_pixels_within_its_radius_of_the_touched_pixel) {
    make(41, 41, 5);
    e.CheckPoint({0, 0});  // pixel (20, 20)
    EXPECT_TRUE(erased(20, 20));
    EXPECT_TRUE(erased(15, 20));   // distance 5 is inside
    EXPECT_FALSE(erased(25, 20));  // the square ends before cx + radius
    EXPECT_FALSE(erased(16, 16));  // a corner of the square, outside the circle
    int inCircle = 0;
    for (int dy = -5; dy < 5; ++dy)
        for (int dx = -5; dx < 5; ++dx) inCircle += dx * dx + dy * dy <= 25;
    EXPECT_EQ(erasedCount(), inCircle);
    // Rows counted from the bottom: y upward moves up the picture.
    make(41, 41, 1);
    e.CheckPoint({0, 10.5f});
    EXPECT_TRUE(erased(20, 30));
}

TEST_F(Eraser, a_touch_outside_erases_nothing_and_one_near_an_edge_only_its_inside_part) {
    make(20, 20, 8);
    e.CheckPoint({-11, 0});  // column -1: outside, though the circle reaches in
    e.CheckPoint({0, 10});   // row 20: outside
    EXPECT_EQ(erasedCount(), 0);
    e.CheckPoint({-10, -10});  // pixel (0, 0)
    int inCorner = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x * x + y * y <= 64 && x < 8 && y < 8) ++inCorner;
    EXPECT_EQ(erasedCount(), inCorner);
}

TEST_F(Eraser, bezier_runs_from_the_last_sample_to_the_new_one_pulled_by_the_one_before) {
    const auto pts = xiangpi::Beizier({0, 10}, {0, 0}, {10, 0}, 4);
    ASSERT_EQ(pts.size(), 5u);
    EXPECT_FLOAT_EQ(pts[0].x, 0);
    EXPECT_FLOAT_EQ(pts[4].x, 10);
    // t = 0.5: 0.25 mid + 0.5 start + 0.25 end
    EXPECT_FLOAT_EQ(pts[2].x, 2.5f);
    EXPECT_FLOAT_EQ(pts[2].y, 5);
    EXPECT_EQ(xiangpi::Beizier({}, {}, {}, 1).size(), 2u);
}

TEST_F(Eraser, a_fast_stroke_of_two_hundred_pixels_is_filled_with_nine_circles_between_its_samples) {
    make(400, 100, 2);
    e.touchdown({-150, 0});
    e.drag({-100, 0});  // first drag sample: no erasing
    EXPECT_EQ(e.circles, 1);
    EXPECT_TRUE(e.twoPoints);
    e.drag({100, 0});
    // The new sample, then the curve: the last sample, 9 between, the new one.
    EXPECT_EQ(e.circles, 1 + 1 + 11);
    EXPECT_FLOAT_EQ(e.lastPos.x, 100);
    const auto curve = xiangpi::Beizier({-150, 0}, {-100, 0}, {100, 0}, 10);
    EXPECT_FLOAT_EQ(e.penultPos.x, curve[9].x);  // the curve's last point but one
    for (const Vec2& q : curve) EXPECT_TRUE(erased(int(q.x) + 200, 50)) << q.x;
    EXPECT_FALSE(erased(int(curve[9].x + curve[10].x) / 2 + 200, 50));  // small brush, far apart: gaps
    // A movement within `distance` only moves the last position.
    const int before = e.circles;
    e.drag({100.5f, 0});
    EXPECT_EQ(e.circles, before);
    e.touchup();
    EXPECT_FALSE(e.startDraw || e.twoPoints);
    e.isEndEraser = true;
    e.touchdown({0, 0});
    EXPECT_EQ(e.circles, before);
}

}  // namespace
}  // namespace orvex
