#include "job/hebing.h"

#include <algorithm>
#include <vector>

namespace orvex {

namespace {

// Tone and coverage of one texture pixel; layouts without alpha count as
// covered everywhere.
struct Texel {
    int tone;
    bool covered;
};

Texel texel(const Picture& pic, int x, int y) {
    const std::uint8_t* p = pic.pixel(x, y);
    switch (pic.layout()) {
    case PixelLayout::RGBA32: return {p[0], p[3] != 0};
    case PixelLayout::BGRA32: return {p[2], p[3] != 0};
    case PixelLayout::ARGB32: return {p[1], p[0] != 0};
    case PixelLayout::RGB24:
    case PixelLayout::Grey8: return {p[0], true};
    case PixelLayout::RGB565: {
        const int r5 = (p[1] >> 3) & 31;
        return {(r5 << 3) | (r5 >> 2), true};
    }
    }
    return {255, false};
}

// The merged canvas: one byte per cell holding the point type (0 = nothing to
// engrave). Keeping the largest type keeps the darkest tone, and tones too
// light to engrave never change what is emitted, so one byte suffices.
struct Canvas {
    std::int64_t left = 0, top = 0;    // first cell, clipped to the work area
    std::int64_t right = 0, bottom = 0;  // exclusive
    std::int64_t hebingcount = 0;
    std::vector<std::uint8_t> cells;

    std::int64_t width() const { return right - left; }
};

Canvas merge(std::span<const tp* const> items, std::size_t index, std::size_t count) {
    Canvas cv;
    std::int64_t W = 1, H = 1, left = 0xFFFF, top = 0xFFFF;
    bool any = false;
    const std::size_t end = std::min(items.size(), index + count);
    for (std::size_t i = index; i < end; ++i) {
        const tp* t = items[i];
        if (!t || t->isgc) continue;
        any = true;
        W = std::max<std::int64_t>(W, std::int64_t(t->posx) + t->width());
        H = std::max<std::int64_t>(H, std::int64_t(t->posy) + t->height());
        left = std::min<std::int64_t>(left, t->posx);
        top = std::min<std::int64_t>(top, t->posy);
    }
    if (!any) return cv;
    cv.hebingcount = (W - left) * (H - top);
    // Nothing lies left of or above the work area; cells there could not be
    // addressed by the machine, so the canvas starts at the origin at most.
    cv.left = std::max<std::int64_t>(left, 0);
    cv.top = std::max<std::int64_t>(top, 0);
    cv.right = W;
    cv.bottom = H;
    if (cv.right <= cv.left || cv.bottom <= cv.top) {
        cv.right = cv.left;
        cv.bottom = cv.top;
        return cv;
    }
    cv.cells.assign(std::size_t(cv.width() * (cv.bottom - cv.top)), 0);

    for (std::size_t i = index; i < end; ++i) {
        const tp* t = items[i];
        if (!t || t->isgc || !t->xstexture) continue;
        const Picture& pic = *t->xstexture;
        const int w = pic.width(), h = pic.height();
        for (int r = 0; r < h; ++r) {
            const std::int64_t cy = std::int64_t(t->posy) + r;
            if (cy < cv.top) continue;
            std::uint8_t* row = cv.cells.data() + std::size_t((cy - cv.top) * cv.width());
            const int srow = h - 1 - r;  // rows are stored bottom first
            for (int c = 0; c < w; ++c) {
                const std::int64_t cx = std::int64_t(t->posx) + c;
                if (cx < cv.left) continue;
                const Texel px = texel(pic, c, srow);
                if (!px.covered) continue;
                const int type = tonetype(px.tone);
                if (type < pointtype::lightest) continue;
                std::uint8_t& cell = row[cx - cv.left];
                if (type > cell) cell = std::uint8_t(type);
            }
        }
    }
    return cv;
}

template <class Emit>
void emit(const Canvas& cv, bool isZ, Emit&& out) {
    const std::int64_t w = cv.width();
    for (std::int64_t y = cv.top; y < cv.bottom; ++y) {
        const std::uint8_t* row = cv.cells.data() + std::size_t((y - cv.top) * w);
        if (isZ && (y & 1)) {
            for (std::int64_t c = w - 1; c >= 0; --c)
                if (row[c]) out(std::int32_t(cv.left + c), std::int32_t(y), row[c]);
        } else {
            for (std::int64_t c = 0; c < w; ++c)
                if (row[c]) out(std::int32_t(cv.left + c), std::int32_t(y), row[c]);
        }
    }
}

// Engraved cells of the canvas: the room the list needs, so that it is
// allocated once at its size.
std::size_t cellcount(const Canvas& cv) {
    return std::size_t(cv.cells.size() - std::size_t(std::count(cv.cells.begin(), cv.cells.end(), std::uint8_t(0))));
}

}  // namespace

std::int64_t hebingdklist(std::span<const tp* const> items, std::size_t index, std::size_t count, bool isZ,
                          PointList& out) {
    const Canvas cv = merge(items, index, count);
    const std::size_t n = out.size() + cellcount(cv);
    out.listx.reserve(n);
    out.listy.reserve(n);
    out.lists.reserve(n);
    emit(cv, isZ, [&](std::int32_t x, std::int32_t y, std::uint8_t s) { out.push(x, y, s); });
    return cv.hebingcount;
}

std::int64_t hebingdklist(std::span<const tp* const> items, std::size_t index, std::size_t count,
                          ScratchPoints& out) {
    out.clear();
    const Canvas cv = merge(items, index, count);
    const std::size_t n = cellcount(cv);
    out.xData.reserve(n);
    out.yData.reserve(n);
    out.sData.reserve(n);
    emit(cv, false, [&](std::int32_t x, std::int32_t y, std::uint8_t s) { out.push(x, y, s); });
    return cv.hebingcount;
}

}  // namespace orvex
