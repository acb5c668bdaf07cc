/*
 * Stamps circles of transparent pixels along a touch stroke. setup must come first: it makes the
 * RGBA copy and opens the eraser for touches, which are ignored while isEndEraser is set.
 * touchdown stamps once, the first drag after it just notes a position, and later drags fill the
 * way from the last sample with curve points, stamped by CheckPoint. touchup ends the stroke so
 * that the next is not joined to it.
 */
#include "workspace/xiangpi.h"

#include <algorithm>
#include <cmath>

namespace orvex {

void xiangpi::setup(const Picture& shown) {
    const int w = shown.width(), h = shown.height();
    MyTex = makePicture(w, h, PixelLayout::RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* s = shown.pixel(x, y);
            std::uint8_t* d = MyTex->pixel(x, y);
            switch (shown.layout()) {
            case PixelLayout::RGBA32: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = s[3]; break;
            case PixelLayout::ARGB32: d[0] = s[1]; d[1] = s[2]; d[2] = s[3]; d[3] = s[0]; break;
            case PixelLayout::BGRA32: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3]; break;
            case PixelLayout::RGB24: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255; break;
            case PixelLayout::Grey8: d[0] = d[1] = d[2] = s[0]; d[3] = 255; break;
            case PixelLayout::RGB565: {
                const unsigned v = unsigned(s[0]) | unsigned(s[1]) << 8;
                // Scaled so that a full field becomes 255; a red field of 16 gives 131.
                d[0] = std::uint8_t((v >> 11 & 31) * 255 / 31);
                d[1] = std::uint8_t((v >> 5 & 63) * 255 / 63);
                d[2] = std::uint8_t((v & 31) * 255 / 31);
                d[3] = 255;
                break;
            }
            }
        }
    mWidth = w;
    mHeight = h;
    isEndEraser = false;
    startDraw = twoPoints = false;
    circles = 0;
}

void xiangpi::touchdown(Vec2 p) {
    if (isEndEraser) return;
    startDraw = true;
    penultPos = p;
    CheckPoint(p);
}

void xiangpi::drag(Vec2 p) {
    if (isEndEraser) return;
    const float moved = std::hypot(p.x - lastPos.x, p.y - lastPos.y);
    if (twoPoints && moved > distance) {
        CheckPoint(p);
        // A move of 40 at radius 12 gives 3 segments; beyond ten, pieces get longer instead of
        // more.
        const int n = std::clamp(int(moved / radius), 1, 10);
        const std::vector<Vec2> curve = Beizier(penultPos, lastPos, p, n);
        for (const Vec2& q : curve) CheckPoint(q);
        lastPos = p;
        // The point before the end shapes the next piece; with one segment there is none in
        // between, so penultPos stays.
        if (curve.size() >= 3) penultPos = curve[curve.size() - 2];
        return;
    }
    twoPoints = true;
    lastPos = p;
}

void xiangpi::touchup() {
    if (isEndEraser) return;
    startDraw = twoPoints = false;
}

std::vector<Vec2> xiangpi::Beizier(Vec2 start, Vec2 mid, Vec2 end, int segments) {
    std::vector<Vec2> out{mid};
    for (int k = 1; k < segments; ++k) {
        const float t = float(k) / float(segments);
        const float u = 1 - t;
        out.push_back({u * u * mid.x + 2 * t * u * start.x + t * t * end.x,
                       u * u * mid.y + 2 * t * u * start.y + t * t * end.y});
    }
    out.push_back(end);
    return out;
}

void xiangpi::CheckPoint(Vec2 pScreenPos) {
    ++circles;
    if (!MyTex) return;
    // With centre at 0 and a picture 100 wide, x -40 is column 10. Row 0 is the bottom, as y
    // points upward.
    const int cx = int(pScreenPos.x - centre.x) + mWidth / 2;
    const int cy = int(pScreenPos.y - centre.y) + mHeight / 2;
    if (cx < 0 || cy < 0 || cx >= mWidth || cy >= mHeight) return;
    const float r2 = float(brushSize) * float(brushSize);
    const int j0 = std::max(cx - brushSize, 0), j1 = std::min(cx + brushSize, mWidth);
    const int i0 = std::max(cy - brushSize, 0), i1 = std::min(cy + brushSize, mHeight);
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j) {
            const float di = float(i - cy), dj = float(j - cx);
            if (di * di + dj * dj > r2) continue;
            std::uint8_t* px = MyTex->pixel(j, i);
            px[0] = px[1] = px[2] = 255;
            px[3] = 0;
        }
    MyTex->touch();
}

}  // namespace orvex
