/*
 * Checks how textjuli spreads the glyphs of a text mesh by a letter spacing. A test sets the
 * spacing with setziju, builds a mesh with lines, keeps a copy because ModifyMesh changes the
 * vertices in place, and reads the movement of each glyph with shifts. The expected movements
 * depend on the alignment and on which glyphs count as one line.
 */
#include "workspace/textjuli.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvex {
namespace {

// n glyph cells 10 wide on each line, lines `lineh` apart.
std::vector<QuadVertex> lines(std::vector<int> glyphsPerLine, float lineh) {
    std::vector<QuadVertex> v;
    for (std::size_t l = 0; l < glyphsPerLine.size(); ++l) {
        const float y0 = float(l) * lineh, y1 = y0 + 60;
        for (int g = 0; g < glyphsPerLine[l]; ++g) {
            const float x0 = float(g) * 10, x1 = x0 + 10;
            // Six vertices make the two triangles of one glyph, and the first is its upper or
            // lower left corner at x0. The order of glyphs in the vector is their order in the
            // line.
            v.insert(v.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
        }
    }
    return v;
}

std::vector<float> shifts(const std::vector<QuadVertex>& before, const std::vector<QuadVertex>& after) {
    std::vector<float> out;
    for (std::size_t g = 0; g * 6 < after.size(); ++g) {
        // All six vertices of a glyph must move by the same amount, otherwise its shape would be
        // stretched.
        for (std::size_t k = 1; k < 6; ++k)
            EXPECT_FLOAT_EQ(after[g * 6 + k].x - before[g * 6 + k].x, after[g * 6].x - before[g * 6].x);
        out.push_back(after[g * 6].x - before[g * 6].x);
    }
    return out;
}

TEST(textjuli, spacing_ten_on_a_centred_line_of_five_moves_them_by_minus_four_to_four) {
    textjuli t;
    EXPECT_TRUE(t.setziju(10.0f / 5));
    auto v = lines({5}, 60);
    const auto before = v;
    t.ModifyMesh(v, 50, TextAlign::Centre);
    // The middle glyph stays and the others move by 2 for each place they are away from it.
    EXPECT_EQ(shifts(before, v), (std::vector<float>{-4, -2, 0, 2, 4}));
}

TEST(textjuli, left_and_right_alignment_keep_their_edge_and_lines_are_spaced_apart) {
    struct Case {
        TextAlign align;
        std::vector<float> moved;
    };
    // Left alignment holds the first glyph of each line and right alignment the last. The second
    // line starts counting afresh, hence 0, 3 after 0, 3, 6.
    for (const Case& c : {Case{TextAlign::Left, {0, 3, 6, 0, 3}}, Case{TextAlign::Right, {-6, -3, 0, -3, 0}}}) {
        textjuli t;
        t.setziju(3);
        auto v = lines({3, 2}, 60);  // 60 > 50 * 1.2 * 0.5: two lines
        const auto before = v;
        t.ModifyMesh(v, 50, c.align);
        EXPECT_EQ(shifts(before, v), c.moved);
    }
}

TEST(textjuli, close_lines_join_and_lone_glyphs_or_zero_spacing_stay) {
    textjuli t;
    t.setziju(2);
    auto v = lines({2, 2}, 30);  // 30 <= 30: one line of four
    auto before = v;
    t.ModifyMesh(v, 50, TextAlign::Left);
    // Two separate lines would have given 0, 2, 0, 2.
    EXPECT_EQ(shifts(before, v), (std::vector<float>{0, 2, 4, 6}));

    v = lines({1, 1}, 100);
    before = v;
    t.ModifyMesh(v, 50, TextAlign::Centre);
    // The lines are far apart, so each glyph is alone and has no gap to widen. Joined into one
    // centred line they would have moved by -1 and 1.
    EXPECT_EQ(shifts(before, v), (std::vector<float>{0, 0}));

    textjuli none;
    EXPECT_FALSE(none.setziju(0));
    v = lines({4}, 60);
    before = v;
    none.ModifyMesh(v, 50, TextAlign::Centre);
    EXPECT_EQ(shifts(before, v), (std::vector<float>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace orvex
