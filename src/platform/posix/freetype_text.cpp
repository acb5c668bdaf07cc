/*
 * Lays out UTF-8 text as positioned glyphs with HarfBuzz and draws them into a picture with
 * FreeType. The layout step decodes the text, splits it into lines and into runs of one face,
 * shapes each run and then aligns the lines. The draw step takes that result, loads the outlines
 * at the same size and blends outline layers and letters. Both steps share the opened faces, whose
 * current size is changeable state, so a face must be set to the wanted size before it shapes or
 * loads anything. Quads moved between the two steps carry their glyphs along.
 */
#include "platform/posix/freetype_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvex {

namespace {

constexpr float lineem = 1.2f;      // line height in ems at single spacing
// Used twice: for the shear of the outlines in draw and for the extra width that layout leaves for
// it.
constexpr float italicslant = 0.2f;  // sideways shift per unit of height
constexpr float maxsize = 2000;      // pixels per em: larger sizes are drawn at this

// Malformed input never stops decoding: a bad lead byte or a broken sequence yields U+FFFD and
// advances one byte, so the next valid character is still found. The bytes E2 82 AC give 2, then
// 130, then 8364 (U+20AC); E2 82 at the end of the text gives two replacements.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (c < 0x80) { cp = c; n = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            if (i + std::size_t(k) >= s.size()) { ok = false; break; }
            const auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        // Four-byte sequences carry 21 bits and can exceed the last Unicode code point.
        out.push_back(cp > 0x10FFFF ? char32_t(0xFFFD) : cp);
        i += std::size_t(n) + 1;
    }
    return out;
}

}  // namespace

// Owns the FreeType library, the faces with their HarfBuzz fonts, and the stroker. Any of them may
// be null after a failed load, so users check before use.
struct FreeTypeTextRenderer::Impl {
    FT_Library lib = nullptr;
    struct Face {
        FT_Face ft = nullptr;
        hb_font_t* hb = nullptr;
        // The size last set on this face; 0 until the first use.
        float size = 0;
    };
    std::vector<Face> faces;  // typefaces by index, then the fallback last
    // Holds no entry for the fallback, so range checks against this list keep the fallback out of
    // the public indexes.
    std::vector<std::string> names;
    int fallback = -1;
    FT_Stroker stroker = nullptr;

    explicit Impl(const FontManifest& m) {
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        auto open = [this](const FontEntry& e) {
            Face f;
            if (lib && !e.found.empty() && FT_New_Face(lib, e.found.c_str(), e.face, &f.ft) == 0) {
                // Bitmap-only fonts are refused, because draw works on outlines.
                if (!FT_IS_SCALABLE(f.ft)) {
                    FT_Done_Face(f.ft);
                    f.ft = nullptr;
                } else {
                    f.hb = hb_ft_font_create_referenced(f.ft);
                }
            }
            // A face that failed to open is stored too, empty, so that positions still match the
            // manifest's.
            faces.push_back(f);
        };
        for (const FontEntry& e : m.typefaces) {
            open(e);
            names.push_back(e.family);
        }
        open(m.fallback);
        fallback = int(faces.size()) - 1;
        if (lib) FT_Stroker_New(lib, &stroker);
    }
    // Fonts go before the faces they refer to, and the library last, since closing it also
    // destroys what was made from it.
    ~Impl() {
        for (Face& f : faces) {
            if (f.hb) hb_font_destroy(f.hb);
            if (f.ft) FT_Done_Face(f.ft);
        }
        if (stroker) FT_Stroker_Done(stroker);
        if (lib) FT_Done_FreeType(lib);
    }

    // Readies a face for shaping or loading; false when the index is out of range or the face did
    // not open. Sizes are in 1/64 points, and at 72 dpi a point is a pixel: 20.5 becomes 1312.
    // HarfBuzz must be told of the change, or it would go on shaping with the old scale.
    bool sized(int face, float size) {
        if (face < 0 || face >= int(faces.size()) || !faces[std::size_t(face)].ft) return false;
        Face& f = faces[std::size_t(face)];
        if (f.size != size) {
            FT_Set_Char_Size(f.ft, 0, FT_F26Dot6(std::lround(size * 64)), 72, 72);
            hb_ft_font_changed(f.hb);
            f.size = size;
        }
        return true;
    }

    // An index outside the list becomes 4, which then passes the same test as any other choice.
    // When that face did not open the fallback is used, and -1 means that nothing can draw.
    int primary(int typeface) const {
        if (typeface < 0 || typeface >= int(names.size())) typeface = 4;
        if (typeface < int(faces.size()) && faces[std::size_t(typeface)].ft) return typeface;
        return faces[std::size_t(fallback)].ft ? fallback : -1;
    }

    // The face that draws cp: the chosen one when it has the letter.
    int faceFor(int prim, char32_t cp) const {
        // Blanks stay with the chosen face so that they do not switch to the fallback. Glyph index
        // 0 means the face lacks the character; when both lack it, the chosen face shows its own
        // missing-glyph shape.
        if (cp == ' ' || cp == '\t' || FT_Get_Char_Index(faces[std::size_t(prim)].ft, cp) != 0) return prim;
        if (faces[std::size_t(fallback)].ft && FT_Get_Char_Index(faces[std::size_t(fallback)].ft, cp) != 0)
            return fallback;
        return prim;
    }
};

FreeTypeTextRenderer::FreeTypeTextRenderer(const FontManifest& manifest) : d_(std::make_unique<Impl>(manifest)) {}
FreeTypeTextRenderer::~FreeTypeTextRenderer() = default;

int FreeTypeTextRenderer::typefaceCount() const { return int(d_->names.size()); }

std::string FreeTypeTextRenderer::typefaceName(int index) const {
    return index >= 0 && index < int(d_->names.size()) ? d_->names[std::size_t(index)] : std::string();
}

bool FreeTypeTextRenderer::available(int index) const {
    return index >= 0 && index < int(d_->names.size()) && d_->faces[std::size_t(index)].ft != nullptr;
}

// The radius in pixels of one outline layer, counted from the innermost. At size 60 the step is 2,
// so layer 3 has radius 6; at size 300 the step is held at 5, giving 15; at size 12 it is raised
// to 1.
float FreeTypeTextRenderer::outlineRadius(int layer, float size) {
    // Capped so that three layers stay inside the canvas margin.
    return float(layer) * std::clamp(size / 30, 1.0f, 5.0f);
}

// Positions are in pixels from the text's top-left corner, with y growing downwards. A positive
// boxWidth sets the width to align in; it does not wrap lines.
TextLayout FreeTypeTextRenderer::layout(std::string_view utf8, const TextStyle& style, float boxWidth) {
    TextLayout out;
    const float size = std::clamp(style.size, 1.0f, maxsize);
    out.size = size;
    const int prim = d_->primary(style.typeface);
    // Line spacing changes the distance between lines, not the height of a line's cell. At size 20
    // and spacing 1.5 the distance is 36 and the cell 24, so three lines are 2 * 36 + 24 = 96
    // high.
    const float lineh = size * lineem * style.lineSpacing;
    const float cellh = size * lineem;
    const std::u32string all = decodeUtf8(utf8);

    // Starts with one line, so empty text is still one cell high. Dropping '\r' makes both
    // line-ending styles count the same.
    std::vector<std::u32string> lines(1);
    for (char32_t c : all) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back().push_back(c);
    }
    out.height = lines.empty() ? 0 : float(lines.size() - 1) * lineh + cellh;
    if (prim < 0) return out;
    d_->sized(prim, size);
    FT_Face pf = d_->faces[std::size_t(prim)].ft;
    // FreeType gives the descender as a negative number, hence the sign below. The letter box is
    // centred in the cell: with ascent 18, descent 4 and cell 24, the baseline lies at 1 + 18 =
    // 19.
    const float asc = float(pf->ascender) / float(pf->units_per_EM) * size;
    const float desc = -float(pf->descender) / float(pf->units_per_EM) * size;
    const float baseline = (cellh - (asc + desc)) / 2 + asc;
    // Matches the emboldening in draw, so that thickened letters do not crowd their neighbours.
    const float boldgrow = style.bold ? size / 24 : 0;

    struct LineGlyphs {
        std::size_t first = 0, count = 0;
        float width = 0;
    };
    std::vector<LineGlyphs> spans;
    hb_buffer_t* buf = hb_buffer_create();
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        LineGlyphs span;
        span.first = out.glyphs.size();
        float pen = 0;
        const float top = float(li) * lineh;
        std::size_t i = 0;
        // Each pass takes the longest stretch drawn by one face, since HarfBuzz shapes with one
        // font at a time.
        while (i < line.size()) {
            const int face = d_->faceFor(prim, line[i]);
            std::size_t j = i + 1;
            while (j < line.size() && d_->faceFor(prim, line[j]) == face) ++j;
            d_->sized(face, size);
            hb_buffer_clear_contents(buf);
            // The whole line is passed with the run's offset and length, so that shaping can see
            // the characters around the run.
            hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(line.data()), int(line.size()),
                                unsigned(i), int(j - i));
            hb_buffer_guess_segment_properties(buf);
            hb_shape(d_->faces[std::size_t(face)].hb, buf, nullptr, 0);
            unsigned n = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            for (unsigned k = 0; k < n; ++k) {
                const float adv = float(pos[k].x_advance) / 64 + boldgrow;
                LaidGlyph g;
                g.face = face;
                g.glyph = info[k].codepoint;
                g.penx = pen + float(pos[k].x_offset) / 64;
                // HarfBuzz offsets grow upwards while the layout's y grows downwards, hence the
                // subtraction.
                g.peny = top + baseline - float(pos[k].y_offset) / 64;
                out.glyphs.push_back(g);
                // The quad covers the advance and the full cell, not the ink. Its six vertices
                // form two triangles, and the first is the top-left corner, which draw relies on
                // to detect movement.
                const float x0 = pen, x1 = pen + adv, y0 = top, y1 = top + cellh;
                out.vertices.insert(out.vertices.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
                pen += adv;
            }
            i = j;
        }
        span.count = out.glyphs.size() - span.first;
        span.width = pen;
        spans.push_back(span);
    }
    hb_buffer_destroy(buf);

    float widest = 0;
    for (const LineGlyphs& s : spans) widest = std::max(widest, s.width);
    // Italic letters lean out past their advance.
    out.width = boxWidth > 0 ? boxWidth : std::ceil(widest + (style.italic ? cellh * italicslant : 0));
    for (const LineGlyphs& s : spans) {
        // In a box of 100 a line of 60 shifts by 20 when centred and by 40 when right-aligned. A
        // line wider than the box gets a negative shift and starts left of it. Pens and vertices
        // must shift together.
        float shift = 0;
        if (style.align == TextAlign::Centre) shift = (out.width - s.width) / 2;
        if (style.align == TextAlign::Right) shift = out.width - s.width;
        for (std::size_t g = s.first; g < s.first + s.count; ++g) {
            out.glyphs[g].penx += shift;
            for (std::size_t k = 0; k < 6; ++k) out.vertices[g * 6 + k].x += shift;
        }
    }
    // Recorded after alignment: draw adds the distance from these corners to the pens, so earlier
    // corners would count the shift twice.
    out.laid.reserve(out.glyphs.size());
    for (std::size_t g = 0; g < out.glyphs.size(); ++g) out.laid.push_back(out.vertices[g * 6]);
    return out;
}

namespace {

// Blends a rendered glyph bitmap of coverage into the picture, its top-left
// at (x, y) from the picture's top-left.
void blend(const FT_Bitmap& bm, int x, int y, std::uint8_t level, Picture& target) {
    const int ch = target.channels();
    if (ch != 3 && ch != 4) return;
    for (unsigned r = 0; r < bm.rows; ++r) {
        const int ty = y + int(r);
        if (ty < 0 || ty >= target.height()) continue;
        const std::uint8_t* src = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
        std::uint8_t* row = target.row(target.height() - 1 - ty);
        for (unsigned c = 0; c < bm.width; ++c) {
            const int tx = x + int(c);
            if (tx < 0 || tx >= target.width()) continue;
            const unsigned a = src[c];
            if (a == 0) continue;
            std::uint8_t* p = row + std::ptrdiff_t(tx) * ch;
            // Adding 127 rounds the division to nearest: 255 under black at coverage 128 gives
            // 32512 / 255 = 127. Full coverage gives exactly the level.
            for (int k = 0; k < 3; ++k) p[k] = std::uint8_t((p[k] * (255 - a) + level * a + 127) / 255);
            // Alpha rises to the coverage but is never lowered, so opaque pixels stay opaque.
            if (ch == 4) p[3] = std::uint8_t(std::max<unsigned>(p[3], a));
        }
    }
}

}  // namespace

void FreeTypeTextRenderer::draw(const TextLayout& layout, const TextStyle& style, Picture& target, float x, float y) {
    if (!d_->lib || target.empty()) return;
    // The layout's own size comes first, because its pens and glyphs were computed for it.
    const float size = layout.size > 0 ? layout.size : std::clamp(style.size, 1.0f, maxsize);
    const int layers = std::clamp(style.outlineLayers, 0, 3);
    const std::uint8_t letterlevel = style.whiteLetters ? 255 : 0;
    const FT_Pos bold = style.bold ? FT_Pos(std::lround(size / 24 * 64)) : 0;

    // Every glyph first, then the outline layers of the whole text (outer
    // ones first), then the letters over them: a letter's outline never
    // paints into a neighbour drawn before it, so hollow letters keep their
    // inside white.
    struct Placed {
        FT_Glyph glyph;
        FT_Vector origin;
        int ix, iy;
    };
    // Holds copies of the glyphs, since a face has a single glyph slot that the next load
    // overwrites.
    std::vector<Placed> placed;
    placed.reserve(layout.glyphs.size());
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
        const LaidGlyph& g = layout.glyphs[i];
        if (!d_->sized(g.face, size)) continue;
        FT_Face face = d_->faces[std::size_t(g.face)].ft;
        // Hinting would fit the outline to whole pixels, while the pen here is placed to a
        // fraction of one.
        if (FT_Load_Glyph(face, g.glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) continue;
        FT_Outline* outline = &face->glyph->outline;
        if (bold) FT_Outline_EmboldenXY(outline, bold, bold);
        if (style.italic) {
            // Shears around the baseline: a point 10 pixels above it moves 2 to the right, one on
            // it stays.
            FT_Matrix m{0x10000, FT_Fixed(italicslant * 0x10000), 0, 0x10000};
            FT_Outline_Transform(outline, &m);
        }
        // How far the glyph's quad has been moved since layout; zero when nothing changed.
        float dx = 0, dy = 0;
        if (i < layout.laid.size() && i * 6 < layout.vertices.size()) {
            dx = layout.vertices[i * 6].x - layout.laid[i].x;
            dy = layout.vertices[i * 6].y - layout.laid[i].y;
        }
        const float px = x + g.penx + dx;
        const float py = y + g.peny + dy;
        // Splits the pen into a whole pixel and a rest in 1/64: 12.75 becomes 12 and 48. The
        // vertical rest is negated because FreeType's y grows upwards.
        const int ix = int(std::floor(px));
        const int iy = int(std::floor(py));
        // The sub-pixel rest of the pen moves the outline before rasterising.
        const FT_Vector origin{FT_Pos(std::lround((px - float(ix)) * 64)), FT_Pos(-std::lround((py - float(iy)) * 64))};
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) != 0) continue;
        placed.push_back({glyph, origin, ix, iy});
    }
    // Without a stroker the letters are still drawn, with no outline.
    for (int k = layers; k >= 1 && d_->stroker; --k) {
        const float r = outlineRadius(k, size);
        FT_Stroker_Set(d_->stroker, FT_Fixed(std::lround(r * 64)), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        for (Placed& p : placed) {
            FT_Glyph ring = nullptr;
            // Works on a copy, as the original is needed for the next layer and for the letter
            // itself.
            if (FT_Glyph_Copy(p.glyph, &ring) != 0) continue;
            FT_Vector origin = p.origin;
            // On success each call frees the glyph it was given and puts the new one in its place;
            // on failure the old one remains. The single release below is therefore right in both
            // cases.
            if (FT_Glyph_StrokeBorder(&ring, d_->stroker, false, true) == 0 &&
                FT_Glyph_To_Bitmap(&ring, FT_RENDER_MODE_NORMAL, &origin, true) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(ring);
                blend(bg->bitmap, p.ix + bg->left, p.iy - bg->top, 0, target);
            }
            FT_Done_Glyph(ring);
        }
    }
    // The last use of the stored glyphs: each is turned into its bitmap and released, whether or
    // not rendering succeeded.
    for (Placed& p : placed) {
        FT_Vector origin = p.origin;
        if (FT_Glyph_To_Bitmap(&p.glyph, FT_RENDER_MODE_NORMAL, &origin, true) == 0) {
            auto* bg = reinterpret_cast<FT_BitmapGlyph>(p.glyph);
            blend(bg->bitmap, p.ix + bg->left, p.iy - bg->top, letterlevel, target);
        }
        FT_Done_Glyph(p.glyph);
    }
}

}  // namespace orvex
