#pragma once
// Typed text laid out as glyph quads and drawn into a picture. The layout
// and the drawing are apart so that effects of the text tool (letter
// spacing) can move the quads in between; what is drawn follows the quads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace orvex {

enum class TextAlign : std::uint8_t { Left, Centre, Right };

struct TextStyle {
    int typeface = 5;          // index of the typeface table; others use 4
    float size = 50;           // pixels per em
    float lineSpacing = 1;     // factor of the line height (1.2 em)
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    bool whiteLetters = false;  // hollow styles: the letters stay white
    int outlineLayers = 0;      // 0..3 dark outline layers around the letters
};

// One corner of a glyph quad, pixels from the text box's top-left, y down.
struct QuadVertex {
    float x = 0;
    float y = 0;
};

struct LaidGlyph {
    int face = 0;              // renderer's own face number
    std::uint32_t glyph = 0;   // glyph index in that face
    float penx = 0, peny = 0;  // the glyph's origin on its baseline
};

// Six vertices per glyph, in reading order: top-left, top-right,
// bottom-right, top-left, bottom-right, bottom-left of the glyph's cell (its
// advance wide, one line high). A glyph is drawn shifted by however far its
// first vertex moved from where the layout put it.
struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<QuadVertex> vertices;  // as laid out, then as moved by effects
    std::vector<QuadVertex> laid;      // first vertex of each glyph as laid out
    float width = 0;                   // the box the lines were aligned in
    float height = 0;                  // all lines
    float size = 0;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    // Number of typefaces and their names as the dropdown lists them.
    virtual int typefaceCount() const = 0;
    virtual std::string typefaceName(int index) const = 0;
    // Whether the typeface could be opened (its file was found).
    virtual bool available(int index) const = 0;
    // Lines split at '\n', aligned in a box of boxWidth pixels; a boxWidth of
    // 0 fits the box to the widest line. Never wraps.
    virtual TextLayout layout(std::string_view utf8, const TextStyle& style, float boxWidth) = 0;
    // Draws the glyphs at their quads' positions into an RGB24 or RGBA32
    // picture whose top-left row is the text box's top-left shifted by
    // (x, y) pixels: outline layers dark under the letters, the letters black
    // or white.
    virtual void draw(const TextLayout& layout, const TextStyle& style, Picture& target, float x, float y) = 0;
};

}  // namespace orvex
