#pragma once
// The text tool's letter spacing: moves each glyph quad sideways so that a
// line's left edge, centre or right edge stays where alignment put it.
#include <vector>

#include "platform/text_renderer.h"

namespace orvex {

struct textjuli {
    float SpacingX = 0;  // sideways step between neighbouring glyphs
    bool active = true;

    float ziju() const { return SpacingX; }
    // True when the value changed, so the text's geometry must be rebuilt.
    bool setziju(float v) {
        if (v == SpacingX) return false;
        SpacingX = v;
        return true;
    }
    // Six vertices per glyph in reading order; a trailing partial group is
    // left alone.
    void ModifyMesh(std::vector<QuadVertex>& vertices, float fontSize, TextAlign align) const;
};

}  // namespace orvex
