/*
 * Works out once what the tone settings make of each of the 256 engraved levels and of a blank
 * pixel, then looks pixels up instead of computing them. caijianq goes over the picture twice with
 * that table: first to find the box around the kept pixels, then to write that box and count it.
 * Since toneOutcome fills the table, it and the pass cannot disagree.
 */
#include "workspace/tone.h"

#include <array>
#include <cstring>

#include "workspace/content_box.h"
#include "workspace/grey.h"

namespace orvex {
namespace {

// Single precision throughout: the truncation of contrast values depends on it.
struct Contrast {
    float f;
    float operator()(float v) const { return (f * (v / 255.0f - 0.5f) + 0.5f) * 255.0f; }
};

// The factor is squared: dbd 0 gives 1 and changes nothing, 100 gives 4, -50 gives 0.25. Levels
// move away from or towards 127.5, so at dbd 100 level 100 becomes 17.5, cut to 17.
Contrast contrastOf(std::int16_t dbd) {
    const float t = (float(dbd) + 100.0f) / 100.0f;
    return Contrast{t * t};
}

ToneOutcome keep(int v) { return ToneOutcome{true, std::uint8_t(v)}; }

// Inversion makes background level 0, whatever the other settings. Otherwise, with toneBackground
// set, it starts as 255 and is kept just when toning brings it to the cut-off or below: ld 55
// makes it 200, kept with white 20, whose cut-off is 235.
ToneOutcome backgroundOutcome(const ToneSettings& tone, int cutoff) {
    if (tone.invert) return keep(0);
    if (!tone.toneBackground || (tone.ld == 0 && tone.dbd == 0) || tone.ld < 0) return {};
    const int e = tone.ld == 0 ? 255 : std::max(0, 255 - int(tone.ld));
    int b = e;
    if (tone.dbd != 0) {
        const float h = contrastOf(tone.dbd)(float(e));
        if (h < 0.0f) return keep(0);
        if (h >= 255.0f) return {};
        b = int(h);
    }
    if (b > cutoff) return {};
    return keep(b);
}

// One table entry per input state: index v for an engraved pixel of level v,
// index 256 for a blank pixel.
struct ToneTable {
    std::array<std::uint32_t, 257> pixel;  // output pixel, byte order R, G, B, A
    std::array<std::uint64_t, 257> count;  // (1 << 32) | level when kept
    std::array<bool, 257> kept;
};

ToneTable buildTable(const ToneSettings& tone) {
    ToneTable t{};
    for (int i = 0; i <= 256; ++i) {
        const ToneOutcome o = i < 256 ? toneOutcome(tone, i, true) : toneOutcome(tone, 0, false);
        std::uint8_t px[4];
        if (o.kept)
            putLevel(px, o.level);
        else
            putBlank(px);
        std::memcpy(&t.pixel[std::size_t(i)], px, 4);
        t.count[std::size_t(i)] = o.kept ? ((std::uint64_t(1) << 32) | o.level) : 0;
        t.kept[std::size_t(i)] = o.kept;
    }
    return t;
}

inline unsigned stateOf(const std::uint8_t* p) { return p[3] != 0 ? p[0] : 256u; }

}  // namespace

// White 11 still gives the fixed limit, 12 gives 243 and 255 gives 0.
int toneCutoff(std::uint8_t white) { return white <= 11 ? int(kLightestEngraved) : 255 - int(white); }

ToneOutcome toneOutcome(const ToneSettings& tone, int v, bool engraved) {
    const int cutoff = toneCutoff(tone.white);
    // The cut-off comes before the inversion: light pixels count as background.
    if (!engraved || v > cutoff) return backgroundOutcome(tone, cutoff);
    // Positive ld lowers the level: 50 inverted is 205, and ld 5 makes it 200.
    if (tone.invert) v = 255 - v;
    if (tone.ld != 0) {
        v -= tone.ld;
        if (v >= 255) return {};
        if (v < 0) v = 0;
    }
    if (tone.dbd != 0) {
        const float c = contrastOf(tone.dbd)(float(v));
        if (c < 0.0f) return keep(0);
        if (c >= 255.0f) return {};
        v = int(c);
    }
    // Tested again because toning can lift a level past the cut-off.
    if (v > cutoff) return {};
    return keep(v);
}

ToneResult caijianq(PicturePtr& srctex, const ToneSettings& tone, bool dis, bool addk) {
    ToneResult out;
    if (!srctex || srctex->empty() || srctex->layout() != PixelLayout::RGBA32) {
        if (dis) srctex.reset();
        return out;
    }
    const Picture& src = *srctex;
    const ToneTable table = buildTable(tone);
    const int border = addk ? 1 : 0;

    const ContentBox box = findContentBox(
        src, [&](const std::uint8_t* row, int x) { return table.kept[stateOf(row + 4 * std::size_t(x))]; });
    if (box.empty()) {
        auto blank = makePicture(src.width() + 2 * border, src.height() + 2 * border, PixelLayout::RGBA32);
        blankAll(*blank);
        out.picture = std::move(blank);
        if (dis) srctex.reset();
        return out;
    }

    auto result = makePicture(box.width() + 2 * border, box.height() + 2 * border, PixelLayout::RGBA32);
    if (addk) blankRing(*result);
    const int bw = box.width();
    std::uint64_t points = 0;
    std::uint64_t sum = 0;
    for (int j = 0; j < box.height(); ++j) {
        const std::uint8_t* s = src.row(box.miny + j) + 4 * std::size_t(box.minx);
        std::uint8_t* d = result->row(border + j) + 4 * border;
        // Count and level sum share one accumulator; a row's sum fits in 32 bits.
        std::uint64_t acc = 0;
        for (int i = 0; i < bw; ++i) {
            const unsigned st = stateOf(s + 4 * std::size_t(i));
            std::memcpy(d + 4 * std::size_t(i), &table.pixel[st], 4);
            acc += table.count[st];
        }
        // Kept levels 10 and 20 leave 2 in the upper half and 30 in the lower.
        points += acc >> 32;
        sum += acc & 0xffffffffu;
    }
    out.picture = std::move(result);
    out.nowpoints = std::int32_t(points);
    out.nowpoints255 = std::int64_t(sum);
    // src refers to the picture srctex owns, so the reset waits until the last row has been read.
    if (dis) srctex.reset();
    return out;
}

}  // namespace orvex
