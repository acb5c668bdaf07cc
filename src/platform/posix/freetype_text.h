#pragma once
// The text renderer of the app and the command line: HarfBuzz shapes each
// line (Chinese and Latin alike), FreeType gives and rasterises the glyph
// outlines, its stroker draws the outline layers. Bold and italic are made
// from the regular face (emboldened, slanted) so every typeface has them.
#include <memory>

#include "platform/posix/font_manifest.h"
#include "platform/text_renderer.h"

namespace orvex {

class FreeTypeTextRenderer final : public TextRenderer {
public:
    explicit FreeTypeTextRenderer(const FontManifest& manifest);
    ~FreeTypeTextRenderer() override;
    FreeTypeTextRenderer(const FreeTypeTextRenderer&) = delete;
    FreeTypeTextRenderer& operator=(const FreeTypeTextRenderer&) = delete;

    int typefaceCount() const override;
    std::string typefaceName(int index) const override;
    bool available(int index) const override;
    TextLayout layout(std::string_view utf8, const TextStyle& style, float boxWidth) override;
    void draw(const TextLayout& layout, const TextStyle& style, Picture& target, float x, float y) override;

    // Pixels of the outline layer k (1..3) at a size.
    static float outlineRadius(int layer, float size);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace orvex
