/*
 * Checks the four copies between RGBA32 and RGB24, first on three chosen pixels, then on random
 * pictures against a rule written out per pixel. Blank means opacity 0 in RGBA32 and a first byte
 * of 255 in RGB24, and the copies translate one into the other. Each gives a new picture and
 * refuses a source in the wrong layout.
 */
#include "workspace/layout_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orvex {
namespace {

using Bytes = std::vector<int>;

// The height follows from the byte count, so the bytes must fill whole rows: 12 bytes of RGBA32 at
// width 3 make one row.
PicturePtr from(PixelLayout layout, int w, const Bytes& bytes) {
    const int ch = bytesPerPixel(layout);
    auto p = makePicture(w, int(bytes.size()) / ch / w, layout);
    for (std::size_t i = 0; i < bytes.size(); ++i) p->data()[i] = std::uint8_t(bytes[i]);
    return p;
}

Bytes bytes(const Picture& p) { return Bytes(p.data(), p.data() + p.byteSize()); }

TEST(LayoutCopy, ConvertsEachPixelByItsOpacityOrWhiteness) {
    using Copy = PicturePtr (*)(const Picture&);
    // The inputs sit on the edges of the rules: opacity 1 already counts as engraved and becomes
    // 255, and a first byte of 254 is still grey while 255 is blank. The unequal channels show
    // that grey comes from the first byte alone, and that only 32to32gc keeps the colours.
    struct Case {
        const char* name;
        Copy copy;
        PixelLayout from, to;
        Bytes in, out;
    } cases[] = {
        {"32to32",
         copynewtexture32to32,
         PixelLayout::RGBA32,
         PixelLayout::RGBA32,
         {40, 90, 7, 1, 200, 1, 2, 255, 10, 20, 30, 0},
         {40, 40, 40, 255, 200, 200, 200, 255, 255, 255, 255, 0}},
        {"32to32gc",
         copynewtexture32to32gc,
         PixelLayout::RGBA32,
         PixelLayout::RGBA32,
         {40, 90, 7, 1, 200, 1, 2, 255, 10, 20, 30, 0},
         {40, 90, 7, 255, 200, 1, 2, 255, 255, 255, 255, 0}},
        {"32to24",
         copynewtexture32to24,
         PixelLayout::RGBA32,
         PixelLayout::RGB24,
         {40, 90, 7, 1, 200, 1, 2, 255, 10, 20, 30, 0},
         {40, 40, 40, 200, 200, 200, 255, 255, 255}},
        {"24to32",
         copynewtexture24to32,
         PixelLayout::RGB24,
         PixelLayout::RGBA32,
         {40, 9, 9, 254, 0, 0, 255, 0, 0},
         {40, 40, 40, 255, 254, 254, 254, 255, 255, 255, 255, 0}},
    };
    for (const auto& k : cases) {
        auto src = from(k.from, 3, k.in);
        const Bytes before = bytes(*src);
        auto out = k.copy(*src);
        ASSERT_TRUE(out) << k.name;
        EXPECT_EQ(out->layout(), k.to) << k.name;
        EXPECT_EQ(out->width(), 3);
        EXPECT_EQ(out->height(), 1);
        EXPECT_EQ(bytes(*out), k.out) << k.name;
        // The source must come through unchanged, since the copies are meant to leave it usable.
        EXPECT_EQ(bytes(*src), before) << k.name;

        // The wrong input layout is refused.
        auto foreign = makePicture(3, 1, k.from == PixelLayout::RGB24 ? PixelLayout::RGBA32 : PixelLayout::RGB24);
        EXPECT_FALSE(k.copy(*foreign)) << k.name;
    }
}

// Wide enough for the four-at-a-time path and its tail, with every kind of
// pixel in random places.
TEST(LayoutCopy, FollowsThePixelRuleOnArbitraryPictures) {
    using Copy = PicturePtr (*)(const Picture&);
    using Rule = Bytes (*)(const std::uint8_t*);
    // The rule gives the output bytes for one source pixel, three or four depending on the target
    // layout. The lambdas capture nothing, which is what lets them convert to the plain function
    // pointer Rule.
    struct Case {
        const char* name;
        Copy copy;
        PixelLayout from;
        Rule rule;
    } cases[] = {
        {"32to32", copynewtexture32to32, PixelLayout::RGBA32,
         [](const std::uint8_t* p) {
             return p[3] ? Bytes{p[0], p[0], p[0], 255} : Bytes{255, 255, 255, 0};
         }},
        {"32to32gc", copynewtexture32to32gc, PixelLayout::RGBA32,
         [](const std::uint8_t* p) {
             return p[3] ? Bytes{p[0], p[1], p[2], 255} : Bytes{255, 255, 255, 0};
         }},
        {"32to24", copynewtexture32to24, PixelLayout::RGBA32,
         [](const std::uint8_t* p) {
             return p[3] ? Bytes{p[0], p[0], p[0]} : Bytes{255, 255, 255};
         }},
        {"24to32", copynewtexture24to32, PixelLayout::RGB24,
         [](const std::uint8_t* p) {
             return p[0] != 255 ? Bytes{p[0], p[0], p[0], 255} : Bytes{255, 255, 255, 0};
         }},
    };
    std::mt19937 rng(8);
    for (const auto& k : cases) {
        // Widths 4 and 16 divide evenly into fours; the others leave 1, 2 or 3 pixels over in a
        // row.
        for (int w : {4, 5, 6, 7, 9, 16, 23}) {
            const int ch = bytesPerPixel(k.from);
            auto src = makePicture(w, 3, k.from);
            for (int i = 0; i < w * 3; ++i) {
                std::uint8_t* p = src->data() + i * ch;
                for (int c = 0; c < ch; ++c) p[c] = std::uint8_t(rng());
                // A random byte is 0 or 255 only once in 256 times, so about a third of the pixels
                // are made blank on purpose, through the opacity or, in RGB24, the first byte.
                // Blank and engraved pixels then mix within a group of four.
                if (rng() % 3 == 0) p[ch == 4 ? 3 : 0] = ch == 4 ? 0 : 255;
            }
            auto out = k.copy(*src);
            ASSERT_TRUE(out);
            Bytes want;
            for (int i = 0; i < w * 3; ++i) {
                const Bytes px = k.rule(src->data() + i * ch);
                want.insert(want.end(), px.begin(), px.end());
            }
            EXPECT_EQ(bytes(*out), want) << k.name << " width " << w;
        }
    }
}

}  // namespace
}  // namespace orvex
