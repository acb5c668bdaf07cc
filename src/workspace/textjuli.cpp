/*
 * Finds the lines of laid-out text from jumps in y, then adds an x shift that grows along each
 * line.
 */
#include "workspace/textjuli.h"

#include <cmath>
#include <cstddef>

namespace orvex {

void textjuli::ModifyMesh(std::vector<QuadVertex>& vertices, float fontSize, TextAlign align) const {
    if (SpacingX == 0 || !active || vertices.empty()) return;
    const std::size_t glyphs = vertices.size() / 6;
    const float lineGap = fontSize * 1.2f * 0.5f;

    auto shiftLine = [&](std::size_t first, std::size_t n) {
        if (n < 2) return;
        float start = 0;
        // Three centred glyphs at spacing 4 shift by -4, 0 and 4; right-aligned ones by -8, -4 and
        // 0.
        if (align == TextAlign::Centre) start = -SpacingX * float(n - 1) / 2;
        if (align == TextAlign::Right) start = -SpacingX * float(n - 1);
        for (std::size_t j = 0; j < n; ++j) {
            const float dx = start + float(j) * SpacingX;
            for (std::size_t k = 0; k < 6; ++k) vertices[(first + j) * 6 + k].x += dx;
        }
    };

    std::size_t lineStart = 0;
    // The extra turn at g == glyphs closes the last line without reading past the vertices.
    for (std::size_t g = 1; g <= glyphs; ++g) {
        const bool newLine =
            g == glyphs || std::fabs(vertices[g * 6].y - vertices[lineStart * 6].y) > lineGap;
        if (!newLine) continue;
        shiftLine(lineStart, g - lineStart);
        lineStart = g;
    }
}

}  // namespace orvex
