#pragma once
// The manual's pages: text sources laid out and drawn into tall pictures by
// the app's own text renderer, so the pictures are never edited by hand.
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/text_renderer.h"

namespace orvex::manual {

constexpr int pagewidth = 1080;
constexpr int margin = 60;

enum class BlockKind { Heading, Entry, Paragraph };

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::string text;
};

// "# " headings, "- " list entries, paragraphs ended by an empty line.
std::vector<Block> parse(const std::string& source);

// Splits a paragraph into lines no wider than `width` pixels: Latin words
// stay whole, Chinese breaks between any two characters.
std::vector<std::string> wrap(TextRenderer& r, const std::string& text, const TextStyle& style, float width);

// The page drawn at body size `size`; its height is what the text needs.
PicturePtr render(TextRenderer& r, const std::vector<Block>& blocks, float size, int typeface);

// The largest body size (at most `largest`) whose page is at most `height`
// tall, drawn on a white picture exactly that tall; null when even the
// smallest size does not fit.
PicturePtr renderFitting(TextRenderer& r, const std::vector<Block>& blocks, int height, int typeface,
                         float largest = 36);

}  // namespace orvex::manual
