/*
 * Turns lightly marked text into blocks, breaks them into lines measured by the text renderer, and
 * draws the lines on a white page. The page height is found by the same routine that records the
 * line positions, so a size that was measured as fitting is drawn with the same layout. One entry
 * point lets the page grow to its text, the other lowers the body size until the text fits a given
 * height.
 */
#include "manual_pages.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace orvex::manual {

namespace {

constexpr float smallest = 14;
constexpr float headingscale = 1.4f;
// The step from one line to the next as a share of the font size: size 20 moves down 24 pixels.
constexpr float linefactor = 1.2f;

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so a Latin word ends where Chinese
// text begins.
bool isAsciiWordChar(unsigned char c) { return c < 0x80 && c != ' '; }

// Compares prefixes because a mark takes several bytes and its token may carry trailing blanks.
bool closing(const std::string& t) {
    for (const char* p : {"。", "，", "、", "；", "：", "！", "？", "）", "”", "\""})
        if (t.rfind(p, 0) == 0) return true;
    return false;
}

// Latin words with their following blanks, single characters otherwise.
std::vector<std::string> tokens(const std::string& s) {
    // The tokens joined together give back the input. For example "ab 中，c" becomes "ab ", "中，" and
    // "c".
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Starting one byte ahead guarantees progress, also for a leading blank that enters
        // neither branch below.
        std::size_t j = i + 1;
        if (isAsciiWordChar(c)) {
            while (j < s.size() && isAsciiWordChar(static_cast<unsigned char>(s[j]))) ++j;
        } else if (c >= 0x80) {
            while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        }
        while (j < s.size() && s[j] == ' ') ++j;
        std::string t = s.substr(i, j - i);
        // Closing punctuation never starts a line: it stays with what it closes.
        if (!out.empty() && closing(t))
            out.back() += t;
        else
            out.push_back(std::move(t));
        i = j;
    }
    return out;
}

PicturePtr white(int w, int h) {
    PicturePtr p = makePicture(w, h, PixelLayout::RGB24);
    std::fill(p->data(), p->data() + p->byteSize(), std::uint8_t(255));
    return p;
}

// A line waiting to be drawn, kept because the picture can be created only once the page height is
// known.
struct Placed {
    std::string text;
    TextStyle style;
    float x = 0, y = 0;
};

// Where every line goes; returns the page's height.
float place(TextRenderer& r, const std::vector<Block>& blocks, float size, int typeface, std::vector<Placed>* out) {
    float y = float(margin);
    const float width = float(pagewidth - 2 * margin);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        TextStyle st;
        st.typeface = typeface;
        // Rounded to a whole size: a body of 26 gives 36.4, so the heading is 36.
        st.size = block.kind == BlockKind::Heading ? std::round(size * headingscale) : size;
        st.bold = block.kind == BlockKind::Heading;
        if (block.kind == BlockKind::Heading && b > 0) y += size * 0.8f;
        // The indent both shifts an entry's lines and narrows them: at size 20 it is 24, leaving
        // 936 of the 960 pixels between the margins.
        const float indent = block.kind == BlockKind::Entry ? size * 1.2f : 0;
        const std::vector<std::string> lines = wrap(r, block.text, st, width - indent);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (out) {
                // The bullet goes with the first line, so an entry without text gets none.
                if (block.kind == BlockKind::Entry && i == 0) out->push_back({"•", st, float(margin) + size * 0.3f, y});
                out->push_back({lines[i], st, float(margin) + indent, y});
            }
            y += st.size * linefactor;
        }
        y += size * 0.4f;
    }
    return y + float(margin);
}

}  // namespace

std::vector<Block> parse(const std::string& source) {
    std::vector<Block> out;
    std::istringstream in(source);
    std::string line;
    bool open = false;  // a paragraph continues on the next line
    while (std::getline(in, line)) {
        // The carriage return has to go first, or it would hide trailing blanks from the next
        // loop.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) {
            open = false;
            continue;
        }
        if (line.rfind("# ", 0) == 0) {
            out.push_back({BlockKind::Heading, line.substr(2)});
            // A heading is one line long; text right below it starts a new paragraph.
            open = false;
        } else if (line.rfind("- ", 0) == 0) {
            out.push_back({BlockKind::Entry, line.substr(2)});
            // Left open, so unmarked lines that follow are joined to the entry.
            open = true;
        } else if (open) {
            // `open` is set only after a block was added, so back() exists. A line starting with
            // an ASCII character is joined with a blank, while Chinese text is joined directly.
            out.back().text += (static_cast<unsigned char>(line[0]) < 0x80 ? " " : "") + line;
        } else {
            out.push_back({BlockKind::Paragraph, line});
            open = true;
        }
    }
    return out;
}

std::vector<std::string> wrap(TextRenderer& r, const std::string& text, const TextStyle& style, float width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& t : tokens(text)) {
        const std::string longer = line + t;
        std::string trimmed = longer;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        // Trailing blanks don't count towards the width. The first token of a line is accepted
        // unmeasured, so a word wider than the page gets its own line and the loop still moves on.
        if (!line.empty() && r.layout(trimmed, style, 0).width > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            line = t;
        } else {
            line = longer;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Text that is empty or blank gives no lines.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

PicturePtr render(TextRenderer& r, const std::vector<Block>& blocks, float size, int typeface) {
    std::vector<Placed> placed;
    const float h = place(r, blocks, size, typeface, &placed);
    // Rounded up so that a fractional height does not cut the bottom margin.
    PicturePtr p = white(pagewidth, int(std::ceil(h)));
    for (const Placed& l : placed) r.draw(r.layout(l.text, l.style, 0), l.style, *p, l.x, l.y);
    return p;
}

PicturePtr renderFitting(TextRenderer& r, const std::vector<Block>& blocks, int height, int typeface, float largest) {
    // Tries whole steps downward, so the first size that fits is the largest on that ladder: from
    // 26 it tries 26, 25 and so on to 14. A `largest` below `smallest` gives null at once.
    for (float size = largest; size >= smallest; size -= 1) {
        if (place(r, blocks, size, typeface, nullptr) > float(height)) continue;
        std::vector<Placed> placed;
        place(r, blocks, size, typeface, &placed);
        PicturePtr p = white(pagewidth, height);
        for (const Placed& l : placed) r.draw(r.layout(l.text, l.style, 0), l.style, *p, l.x, l.y);
        return p;
    }
    return nullptr;
}

}  // namespace orvex::manual
