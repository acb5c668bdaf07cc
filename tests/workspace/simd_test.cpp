/*
 * Holds the four-lane grey functions to the scalar formulas in grey.h, which must agree exactly,
 * not just closely. The first two tests walk through whole input ranges, and the last one checks
 * the bytes that greyPixels leaves in memory.
 */
#include "workspace/simd.h"

#include <gtest/gtest.h>

#include "workspace/grey.h"

namespace orvex {
namespace {

using simd::u32x4;

u32x4 pixels(unsigned r, unsigned g, unsigned b, unsigned a) {
    // R sits in the lowest byte and alpha in the highest. All four lanes get the same pixel, so a
    // test needs to look at one lane only.
    const std::uint32_t p = r | g << 8 | b << 16 | a << 24;
    return u32x4{p, p, p, p};
}

TEST(SimdGrey, WeighsEveryOpaqueColourLikeTheScalarFormula) {
    for (unsigned r = 0; r < 256; ++r)
        for (unsigned g = 0; g < 256; ++g)
            for (unsigned b = 0; b < 256; b += 4) {
                // The lanes carry four neighbouring blue values, so the loops reach all 16,777,216
                // opaque colours and a mix-up of lanes shows too.
                const u32x4 px = {r | g << 8 | b << 16 | 255u << 24, r | g << 8 | (b + 1) << 16 | 255u << 24,
                                  r | g << 8 | (b + 2) << 16 | 255u << 24, r | g << 8 | (b + 3) << 16 | 255u << 24};
                const u32x4 got = simd::blendedGrey(px);
                for (unsigned k = 0; k < 4; ++k) {
                    // A plain comparison keeps gtest out of the inner loop; FAIL ends the test at
                    // the first mismatch.
                    if (got[k] != greyLevel(r, g, b + k)) {
                        FAIL() << r << "," << g << "," << b + k << ": " << got[k];
                    }
                }
            }
}

TEST(SimdGrey, BlendsEveryLevelAndOpacityLikeTheScalarFormula) {
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned a = 0; a < 256; ++a) {
            const u32x4 got = simd::blendedGrey(pixels(v, v, v, a));
            ASSERT_EQ(got[0], blendTowardWhite(v, a)) << v << " at " << a;
        }
}

TEST(SimdGrey, MakesGreyPixelsOrBlanksByTheMask) {
    const u32x4 levels = {0, 17, 243, 250};
    // A lane is switched by all ones or all zeros. The last one is off, so its level 250 is
    // ignored and white with alpha 0 comes out.
    const u32x4 on = {~0u, ~0u, ~0u, 0};
    const u32x4 px = simd::greyPixels(levels, on);
    std::uint8_t bytes[16];
    simd::store(bytes, px);
    const std::uint8_t want[16] = {0, 0, 0, 255, 17, 17, 17, 255, 243, 243, 243, 255, 255, 255, 255, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], want[i]) << i;
}

}  // namespace
}  // namespace orvex
