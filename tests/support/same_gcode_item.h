/*
 * Expects one item to match another, stopping early only where going on would read past an end or
 * a null picture. Flags, records, point lists, scale and place are compared first, and the
 * picture's bytes last. An ASSERT leaves just the function it stands in, so after records that
 * differ expectSameItem still compares the rest.
 */
#pragma once
// Two G-code items compared field by field: their records bit for bit, their
// point lists, picture, counts, scale and place.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gcode/gdata.h"
#include "workspace/tp.h"

namespace orvex::testing {

inline void expectSameRecords(const std::vector<gdata>& got, const std::vector<gdata>& want) {
    // The loop indexes both lists by the length of got, so unequal lengths must end here.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const gdata &a = got[i], &b = want[i];
        EXPECT_EQ(a.lx, b.lx) << "record " << i;
        // Bits, not values: -0 and 0 would rasterise alike but are not the same record.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.x), std::bit_cast<std::uint32_t>(b.x)) << "record " << i << ": " << a.x << " vs " << b.x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.y), std::bit_cast<std::uint32_t>(b.y)) << "record " << i << ": " << a.y << " vs " << b.y;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.cx), std::bit_cast<std::uint32_t>(b.cx)) << "record " << i;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.cy), std::bit_cast<std::uint32_t>(b.cy)) << "record " << i;
        // One differing record is enough to report. HasFailure covers the whole running test, so a
        // failure from before this call also ends the loop after record 0.
        if (::testing::Test::HasFailure()) return;
    }
}

inline void expectSameItem(const tp& got, const tp& want) {
    EXPECT_TRUE(got.isgc);
    EXPECT_EQ(got.haveg23, want.haveg23);
    expectSameRecords(got.gd, want.gd);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.lx, want.lx);
    EXPECT_EQ(got.owidth, want.owidth);
    EXPECT_EQ(got.oheight, want.oheight);
    EXPECT_EQ(got.yuanpoints, want.yuanpoints);
    EXPECT_EQ(got.nowpoints, want.nowpoints);
    EXPECT_EQ(got.zoomx, want.zoomx);
    EXPECT_EQ(got.zoomy, want.zoomy);
    EXPECT_EQ(got.posx, want.posx);
    EXPECT_EQ(got.posy, want.posy);
    ASSERT_TRUE(got.xstexture && want.xstexture);
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    // Counted from got alone; memcmp may read as much from want because width, height and channels
    // are asserted equal before it.
    const std::size_t bytes =
        std::size_t(got.width()) * std::size_t(got.height()) * std::size_t(got.xstexture->channels());
    ASSERT_EQ(got.xstexture->channels(), want.xstexture->channels());
    EXPECT_EQ(std::memcmp(got.xstexture->data(), want.xstexture->data(), bytes), 0) << "the pictures differ";
}

}  // namespace orvex::testing
