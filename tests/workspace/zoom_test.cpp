/*
 * Runs zoom24_32 on small pictures and compares the result with a slow double-precision reference
 * and with counts taken from the result itself. Uniform sources come from rgb and random ones from
 * generators with fixed seeds, so a failure repeats. A result pixel is either a blank with alpha 0
 * or an opaque grey level up to 243, and the tests look at both the pixels and the two totals
 * returned beside them.
 */
#include "workspace/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "pictures.h"

namespace orvex {
namespace {

constexpr int B = testing::kBlank;

PicturePtr rgb(int w, int h, std::uint8_t v) {
    auto p = makePicture(w, h, PixelLayout::RGB24);
    std::memset(p->data(), v, p->byteSize());
    return p;
}

// The sampling rule read directly, in double precision.
int referenceLevel(const Picture& src, int k, int i, int neww, int newh) {
    // Finds the two source pixels around output index k and the weight f of the second. With n =
    // 12 and size = 6, k = 0 gives p = -0.5, so fl = -1 and f = 0.5, and both neighbours clamp to
    // pixel 0. At the other end k = 11 gives p = 5.5, and both clamp to pixel 5.
    auto axis = [](int k, int n, int size, int& lo, int& hi, double& f) {
        // A single output pixel would divide 0 by 0, so it samples the start of the axis.
        const double u = n == 1 ? 0.0 : double(k) / (n - 1);
        const double p = u * size - 0.5;
        const double fl = std::floor(p);
        f = p - fl;
        lo = std::clamp(int(fl), 0, size - 1);
        hi = std::clamp(int(fl) + 1, 0, size - 1);
    };
    int x0, x1, y0, y1;
    double fx, fy;
    axis(k, neww, src.width(), x0, x1, fx);
    axis(i, newh, src.height(), y0, y1, fy);
    auto red = [&](int x, int y) { return double(src.pixel(x, y)[0]) / 255.0; };
    const double top = red(x0, y0) * (1 - fx) + red(x1, y0) * fx;
    const double bottom = red(x0, y1) * (1 - fx) + red(x1, y1) * fx;
    // The cast drops the fraction, so a tiny arithmetic difference near a whole number moves the
    // level by one. The comparison below allows for that.
    return int((top * (1 - fy) + bottom * fy) * 255.0);
}

TEST(Zoom, GivesNothingForANonPositiveOrUnchangedSizeOrAForeignLayout) {
    auto src = rgb(6, 4, 0);
    struct Case {
        int w, h;
    } cases[] = {{0, 4}, {6, 0}, {-3, 8}, {12, -1}, {6, 4}};
    // The last case is the source's own size; the others have a zero or negative side.
    for (const auto& k : cases) {
        ZoomResult r = zoom24_32(*src, k.w, k.h);
        EXPECT_FALSE(r.picture) << k.w << "x" << k.h;
        EXPECT_EQ(r.nowpoints, 0);
        EXPECT_EQ(r.nowpoints255, 0);
    }
    // The requested size would be acceptable, so the layout alone decides here.
    auto rgba = makePicture(6, 4, PixelLayout::RGBA32);
    EXPECT_FALSE(zoom24_32(*rgba, 12, 8).picture);
}

TEST(Zoom, AgreesWithBilinearSamplingWithinOneLevel) {
    std::mt19937 rng(9);
    struct Case {
        // The 1 x 1 and 1 x 20 targets reach the single-pixel branch of the reference, and the
        // source of height 1 makes both row neighbours the same row.
        int sw, sh, nw, nh;
    } cases[] = {{5, 4, 10, 8}, {5, 4, 2, 2},     {17, 9, 1, 1},    {17, 9, 1, 20},
                 {3, 3, 30, 2}, {40, 30, 13, 77}, {64, 64, 32, 32}, {9, 1, 18, 3}};
    for (const auto& k : cases) {
        auto src = testing::randomPicture(k.sw, k.sh, PixelLayout::RGB24, rng);
        ZoomResult r = zoom24_32(*src, k.nw, k.nh);
        ASSERT_TRUE(r.picture);
        ASSERT_EQ(r.picture->width(), k.nw);
        ASSERT_EQ(r.picture->height(), k.nh);
        EXPECT_EQ(r.picture->layout(), PixelLayout::RGBA32);
        for (int i = 0; i < k.nh; ++i)
            for (int x = 0; x < k.nw; ++x) {
                const std::uint8_t* p = r.picture->pixel(x, i);
                const int want = referenceLevel(*src, x, i, k.nw, k.nh);
                if (p[3] == 0) {
                    // A blank means the level came out above 243. The reference may truncate to
                    // 243 where the zoom reached 244, hence 243 and not 244 as the bound.
                    EXPECT_GE(want, 243) << x << "," << i;
                } else {
                    EXPECT_EQ(p[3], 255);
                    EXPECT_LE(std::abs(int(p[0]) - want), 1) << x << "," << i;
                    EXPECT_LE(p[0], 243);
                    EXPECT_TRUE(p[1] == p[0] && p[2] == p[0]);
                }
            }
    }
}

TEST(Zoom, CountsExactlyThePixelsItLeavesToBeEngraved) {
    std::mt19937 rng(4);
    const int sizes[][4] = {{20, 10, 40, 20}, {20, 10, 10, 5}, {33, 21, 7, 50}, {8, 8, 100, 3}};
    for (const auto& s : sizes) {
        auto src = testing::randomPicture(s[0], s[1], PixelLayout::RGB24, rng);
        ZoomResult r = zoom24_32(*src, s[2], s[3]);
        ASSERT_TRUE(r.picture);
        int count = 0;
        long long sum = 0;
        for (const auto& row : testing::levels(*r.picture))
            for (int v : row)
                if (v != B) ++count, sum += v;
        // A black pixel counts as a point but adds 0 to the sum, so the two totals are checked
        // separately.
        EXPECT_EQ(r.nowpoints, count);
        EXPECT_EQ(r.nowpoints255, sum);
        EXPECT_GT(count, 0);
    }
}

TEST(Zoom, KeepsUniformAreasExact) {
    // Black filling the picture stays black everywhere; white stays blank.
    ZoomResult black = zoom24_32(*rgb(7, 5, 0), 21, 4);
    ASSERT_TRUE(black.picture);
    EXPECT_EQ(black.nowpoints, 21 * 4);
    EXPECT_EQ(black.nowpoints255, 0);

    // The lightest engraved level survives resampling, the next one does not.
    ZoomResult lightest = zoom24_32(*rgb(9, 5, 243), 18, 10);
    ASSERT_TRUE(lightest.picture);
    EXPECT_EQ(lightest.nowpoints, 18 * 10);
    // Each of the 180 points adds 243, which makes 43740; one level lighter and the whole picture
    // turns blank.
    EXPECT_EQ(lightest.nowpoints255, 18 * 10 * 243);
    ZoomResult tooLight = zoom24_32(*rgb(9, 5, 244), 18, 10);
    ASSERT_TRUE(tooLight.picture);
    EXPECT_EQ(tooLight.nowpoints, 0);

    ZoomResult white = zoom24_32(*rgb(7, 5, 255), 3, 11);
    ASSERT_TRUE(white.picture);
    EXPECT_EQ(white.nowpoints, 0);
    for (const auto& row : testing::levels(*white.picture))
        for (int v : row) EXPECT_EQ(v, B);
}

TEST(Zoom, BlendsAWhiteBorderIntoTheEdgesAndLeavesTheResultsEdgesBlank) {
    // A black square inside a white one-pixel border, doubled.
    auto src = rgb(6, 6, 255);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) std::memset(src->pixel(x, y), 0, 3);
    ZoomResult r = zoom24_32(*src, 12, 12);
    ASSERT_TRUE(r.picture);
    const auto g = testing::levels(*r.picture);
    // Indices 0 and 11 sample at -0.5 and 5.5, where both neighbours clamp to the white border
    // pixel.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(g[0][std::size_t(i)], B);
        EXPECT_EQ(g[11][std::size_t(i)], B);
        EXPECT_EQ(g[std::size_t(i)][0], B);
        EXPECT_EQ(g[std::size_t(i)][11], B);
    }
    // Index 3 samples at 3 / 11 * 6 - 0.5 = 1.14 and index 8 at 3.86, so their neighbours lie
    // within the black pixels 1 to 4. Index 2 samples at 0.59 and still mixes in the border.
    for (int r2 = 3; r2 <= 8; ++r2)
        for (int x = 3; x <= 8; ++x) EXPECT_EQ(g[std::size_t(r2)][std::size_t(x)], 0) << x << "," << r2;
}

}  // namespace
}  // namespace orvex
