#include "platform/posix/freetype_text.h"

#include <gtest/gtest.h>


namespace orvex {
namespace {

FreeTypeTextRenderer& renderer() {
    // Built on first use and then shared by the tests, so the manifest is loaded once per run.
    static FreeTypeTextRenderer r(loadFontManifest(ORVEX_SOURCE_DIR "/resources/fonts", defaultFontDirs()));
    return r;
}

// Dark pixels (any channel below 128) in columns [x0, x1) of the picture.
int darkIn(const Picture& p, int x0, int x1) {
    // The caller keeps x0 and x1 within the picture's width; nothing is clipped here.
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (p.pixel(x, y)[0] < 128) ++n;
    return n;
}

PicturePtr whitePicture(int w, int h) {
    PicturePtr p = makePicture(w, h, PixelLayout::RGB24);
    std::fill(p->data(), p->data() + p->byteSize(), std::uint8_t(255));
    return p;
}

TEST(FreeTypeTextRenderer, finds_all_ten_typefaces_from_the_manifest) {
    ASSERT_EQ(renderer().typefaceCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(renderer().available(i)) << renderer().typefaceName(i);
    EXPECT_EQ(renderer().typefaceName(5), "Noto Serif CJK SC");
}

TEST(FreeTypeTextRenderer, every_typeface_draws_latin_and_chinese_letters) {
    for (int face = 0; face < 10; ++face) {
        TextStyle s;
        s.typeface = face;
        s.size = 40;
        const TextLayout l = renderer().layout("Ab激光", s, 0);
        // Four letters from eight bytes: the two Chinese ones take three UTF-8 bytes each, so this
        // fails if bytes are counted instead of characters.
        ASSERT_EQ(l.glyphs.size(), 4u) << face;
        ASSERT_EQ(l.vertices.size(), 24u);
        PicturePtr p = whitePicture(int(l.width) + 4, int(l.height) + 4);
        renderer().draw(l, s, *p, 2, 2);
        // Vertex 12 is the first of the third glyph (2 x 6). The added 2 is the x offset passed to
        // draw(), which the layout does not include.
        const int split = int(l.vertices[12].x) + 2;  // left edge of 激
        EXPECT_GT(darkIn(*p, 0, split), 20) << face;
        EXPECT_GT(darkIn(*p, split, p->width()), 20) << face;
    }
}

TEST(FreeTypeTextRenderer, lines_are_aligned_in_their_box_and_spaced_by_the_factor) {
    TextStyle s;
    s.size = 50;
    s.typeface = 0;
    s.align = TextAlign::Right;
    s.lineSpacing = 2;
    const TextLayout l = renderer().layout("ab\nc", s, 400);
    ASSERT_EQ(l.glyphs.size(), 3u);
    // The second vertex of a quad lies on its right edge. The line break yields no glyph, so c is
    // glyph 2 and its vertices start at 12.
    EXPECT_FLOAT_EQ(l.vertices[6 * 1 + 1].x, 400);  // b's right edge
    EXPECT_FLOAT_EQ(l.vertices[6 * 2 + 1].x, 400);  // c's right edge
    EXPECT_FLOAT_EQ(l.vertices[6 * 2].y - l.vertices[0].y, 50 * 1.2f * 2);
    // The spacing factor applies between lines only: 50 x 1.2 x 2 = 120 down to the second line,
    // plus a plain line height of 60, gives 180.
    EXPECT_FLOAT_EQ(l.height, 50 * 1.2f * 2 + 60);
}

TEST(FreeTypeTextRenderer, glyphs_are_drawn_where_their_quads_were_moved) {
    TextStyle s;
    s.size = 40;
    s.typeface = 4;
    TextLayout l = renderer().layout("II", s, 0);
    PicturePtr plain = whitePicture(300, 80);
    renderer().draw(l, s, *plain, 0, 0);
    // Only the quad moves; the glyph entry keeps its old pen position. Drawing must follow the
    // vertices for the letter to show up on the right.
    for (std::size_t k = 6; k < 12; ++k) l.vertices[k].x += 150;  // the second I
    PicturePtr moved = whitePicture(300, 80);
    renderer().draw(l, s, *moved, 0, 0);
    EXPECT_EQ(darkIn(*plain, 150, 300), 0);
    EXPECT_GT(darkIn(*moved, 150, 300), 20);
    // A shift by whole pixels must neither lose nor add dark pixels, so the two halves add up to
    // the unmoved count.
    EXPECT_EQ(darkIn(*moved, 0, 150) + darkIn(*moved, 150, 300), darkIn(*plain, 0, 300));
}

TEST(FreeTypeTextRenderer, hollow_white_letters_leave_only_a_dark_outline) {
    TextStyle s;
    s.size = 120;
    s.typeface = 4;
    s.whiteLetters = true;
    const TextLayout l = renderer().layout("O", s, 0);
    PicturePtr none = whitePicture(int(l.width) + 20, int(l.height) + 20);
    renderer().draw(l, s, *none, 10, 10);
    EXPECT_EQ(darkIn(*none, 0, none->width()), 0);

    int previous = 0;
    for (int layers = 1; layers <= 3; ++layers) {
        // The layout from before the loop is reused: the outline is applied when drawing.
        s.outlineLayers = layers;
        PicturePtr p = whitePicture(none->width(), none->height());
        renderer().draw(l, s, *p, 10, 10);
        const int dark = darkIn(*p, 0, p->width());
        EXPECT_GT(dark, previous) << layers;  // more layers, thicker outline
        previous = dark;
        // The letter's inside stays white: the middle of the O's stroke.
        TextStyle solid = s;
        solid.whiteLetters = false;
        solid.outlineLayers = 0;
        PicturePtr letters = whitePicture(p->width(), p->height());
        renderer().draw(l, solid, *letters, 10, 10);
        int insideDark = 0, inside = 0;
        for (int y = 0; y < p->height(); ++y)
            for (int x = 0; x < p->width(); ++x)
                if (letters->pixel(x, y)[0] == 0) {
                    ++inside;
                    insideDark += p->pixel(x, y)[0] < 128;
                }
        EXPECT_GT(inside, 100);
        // Fewer than a tenth of the inside pixels may be dark, so an outline that creeps slightly
        // inwards is tolerated.
        EXPECT_LT(insideDark * 10, inside) << layers;
    }
}

TEST(FreeTypeTextRenderer, bold_darkens_more_and_italic_leans_right) {
    TextStyle s;
    s.size = 60;
    s.typeface = 0;
    const TextLayout l = renderer().layout("l", s, 0);
    auto drawn = [&](const TextStyle& st) {
        PicturePtr p = whitePicture(120, 100);
        renderer().draw(renderer().layout("l", st, 0), st, *p, 20, 10);
        return p;
    };
    TextStyle b = s;
    b.bold = true;
    // Bold must give over 20 percent more dark pixels: with 100 for the plain letter, at least
    // 121.
    EXPECT_GT(darkIn(*drawn(b), 0, 120), darkIn(*drawn(s), 0, 120) * 6 / 5);
    TextStyle it = s;
    it.italic = true;
    // The top of a slanted l sits further right than its foot.
    PicturePtr p = drawn(it);
    auto firstDarkColumn = [&](int yFromTop) {
        for (int x = 0; x < p->width(); ++x)
            if (p->pixel(x, p->height() - 1 - yFromTop)[0] < 128) return x;
        return -1;
    };
    // peny plus the draw offset of 10 is the baseline counted from the top; the two rows probed
    // lie 35 and 3 pixels above it.
    const int top = firstDarkColumn(int(l.glyphs[0].peny) + 10 - 35);
    const int foot = firstDarkColumn(int(l.glyphs[0].peny) + 10 - 3);
    ASSERT_GE(top, 0);
    // firstDarkColumn() gives -1 for a row without dark pixels. A foot of -1 would let the
    // comparison below pass without proving a slant.
    ASSERT_GE(foot, 0);
    EXPECT_GT(top, foot + 3);
}

TEST(FreeTypeTextRenderer, damaged_utf8_and_odd_sizes_still_lay_out) {
    TextStyle s;
    s.typeface = 99;  // not in the table: v1
    for (float size : {-5.0f, 0.0f, 3000.0f}) {
        s.size = size;
        // Holds a lead byte with no valid continuation, two sequences cut short, a byte that never
        // occurs in UTF-8, and both kinds of line end. At least a and b must survive.
        const TextLayout l = renderer().layout("a\xC3\x28\xF0\x9F\xE2\x82\n\xFF\r\nb", s, 0);
        EXPECT_EQ(l.vertices.size(), l.glyphs.size() * 6);
        EXPECT_GE(l.glyphs.size(), 2u);
        PicturePtr p = whitePicture(64, 64);
        renderer().draw(l, s, *p, -10, -10);  // partly outside: clipped
    }
    EXPECT_TRUE(renderer().layout("", s, 0).glyphs.empty());
}

TEST(FontManifest, skips_malformed_lines_and_keeps_the_fallback) {
    const FontManifest m = parseFontManifest(
        "# comment\n1\tb\tB\tpkg\t/x/b.ttf\t0\tOFL\nbad line\nx\tc\tC\tp\tf\t0\tL\n"
        "fallback\tf\tF\tpkg\t/x/f.ttc\t2\tOFL\r\n");
    // The index in the first field sets the table's size: entry 1 makes two entries, and entry 0
    // stays empty. The line without tabs and the one with x as its index add nothing.
    ASSERT_EQ(m.typefaces.size(), 2u);
    EXPECT_EQ(m.typefaces[1].family, "B");
    EXPECT_TRUE(m.typefaces[0].family.empty());
    EXPECT_EQ(m.fallback.face, 2);
    // The fallback line ends in CR LF; the CR must not stay attached to its last field.
    EXPECT_EQ(m.fallback.licence, "OFL");
}

}  // namespace
}  // namespace orvex

namespace orvex {
namespace {

// Where a solid letter is fully dark, its pixel and its four neighbours:
// inside the letter, clear of its anti-aliased edge.
bool deepInside(const Picture& solid, int x, int y) {
    if (x < 1 || y < 1 || x + 1 >= solid.width() || y + 1 >= solid.height()) return false;
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (solid.pixel(x + dx, y + dy)[0] != 0) return false;
    return true;
}

TEST(FreeTypeTextRenderer, hollow_bold_letters_have_no_seams_inside) {
    for (int face = 0; face < renderer().typefaceCount(); ++face) {
        TextStyle s;
        s.size = 110;
        s.typeface = face;
        s.bold = true;
        const TextLayout l = renderer().layout("Hex", s, 0);
        ASSERT_EQ(l.glyphs.size(), 3u) << face;
        TextStyle solidStyle = s;
        PicturePtr solid = whitePicture(int(l.width) + 40, int(l.height) + 40);
        renderer().draw(l, solidStyle, *solid, 20, 20);
        for (int layers = 1; layers <= 3; ++layers) {
            s.whiteLetters = true;
            s.outlineLayers = layers;
            PicturePtr hollow = whitePicture(solid->width(), solid->height());
            renderer().draw(l, s, *hollow, 20, 20);
            int inside = 0, seams = 0;
            for (int y = 0; y < solid->height(); ++y)
                for (int x = 0; x < solid->width(); ++x) {
                    if (!deepInside(*solid, x, y)) continue;
                    ++inside;
                    seams += hollow->pixel(x, y)[0] < 128;
                }
            EXPECT_GT(inside, 500) << renderer().typefaceName(face);
            EXPECT_EQ(seams, 0) << renderer().typefaceName(face) << " with " << layers << " layers: dark pixels inside the letters";
        }
    }
}

}  // namespace
}  // namespace orvex
