/*
 * Turns a point list into steps with cumulative times and draws a chosen number of them as a
 * picture. buildPathPreview makes one pass over the list, dropping markers, deciding which moves
 * are travel, growing the bounding box and noting a raw cost per step, then scales the costs to
 * the given total. The renderer and the scale choice read only the finished preview, so both rely
 * on its inclusive box and on the steps staying in list order.
 */
#include "job/path_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace orvex {

namespace {

// Needs the picture types to form one unbroken range with the lightest lowest; after markers are
// dropped, a type outside it is costed as G-code.
bool isPicturePoint(std::uint8_t type) { return type >= pointtype::lightest && type <= pointtype::darkest; }

// The darkness the estimate weighs a picture point by, from its type: the
// type keeps the level to a band of four.
float darkness(std::uint8_t type) {
    // The darkest type gives level 0 and a weight of 1; three types lighter gives level 12 and
    // 243/255, about 0.95. Meant for picture types only.
    const float level = 4.0f * float(pointtype::darkest - type);
    return (255.0f - level) / 255.0f;
}

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr std::array<Rgb, 5> ramp{{{40, 60, 200}, {20, 170, 230}, {40, 190, 80}, {240, 200, 30}, {215, 40, 30}}};
constexpr Rgb ground{255, 255, 255};
constexpr Rgb ahead{218, 222, 228};  // not reached yet
constexpr Rgb travelline{20, 20, 20};
constexpr Rgb head{0, 0, 0};

// Five colours make four segments. t = 0.6 becomes 2.4, so i = 2 and f = 0.4, giving {120, 194,
// 60}. At t = 1, i is held at 3 with f = 1, which yields the last colour without reading past the
// array.
Rgb rampAt(double t) {
    t = std::clamp(t, 0.0, 1.0) * double(ramp.size() - 1);
    const std::size_t i = std::min(std::size_t(t), ramp.size() - 2);
    const double f = t - double(i);
    auto mix = [f](std::uint8_t a, std::uint8_t b) { return std::uint8_t(std::lround(a + (double(b) - a) * f)); };
    return {mix(ramp[i].r, ramp[i + 1].r), mix(ramp[i].g, ramp[i + 1].g), mix(ramp[i].b, ramp[i + 1].b)};
}

// Drawing in shown coordinates (top row 0) onto a picture stored bottom first.
struct Canvas {
    Picture& p;
    // Clips silently, so lines and the head's ring may run over the edge. Row 0 is written to the
    // picture's last row.
    void put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= p.width() || y >= p.height()) return;
        std::uint8_t* px = p.pixel(x, p.height() - 1 - y);
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = 255;
    }
    void square(int x, int y, int s, Rgb c) {
        for (int j = 0; j < s; ++j)
            for (int i = 0; i < s; ++i) put(x + i, y + j, c);
    }
    // Integer line walk with both ends included; dy is kept negative so one error term serves both
    // axes. From (0,0) to (3,1) it draws (0,0), (1,0), (2,1), (3,1).
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (true) {
            put(x0, y0, c);
            if (x0 == x1 && y0 == y1) return;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
};

constexpr int margin = 8;  // pixels around the job

}  // namespace

PathPreview buildPathPreview(const PointList& list, const PathTimes& times) {
    PathPreview out;
    out.entries = list.size();
    out.steps.reserve(list.size());
    std::vector<double> cost;
    cost.reserve(list.size());
    bool sectionstart = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint8_t type = list.lists[i];
        // A marker yields no step and no cost, so step indices fall behind list indices; it only
        // leaves the flag for the next point.
        if (type == pointtype::marker) {
            sectionstart = true;
            continue;
        }
        PathStep s{list.listx[i], list.listy[i], type, false};
        const bool picture = isPicturePoint(type);
        // The very first step has no predecessor, so it stays without travel and adds no length.
        if (!out.steps.empty()) {
            const PathStep& prev = out.steps.back();
            // Widened before subtracting, as the difference of two 32-bit coordinates may not fit
            // in 32 bits.
            const std::int64_t dx = std::int64_t(s.x) - prev.x;
            const std::int64_t dy = std::int64_t(s.y) - prev.y;
            // From (10,10), a picture point at (11,11) is a neighbour, while (12,10) is travel of
            // length 2.
            if (picture)
                s.travel = sectionstart || std::max(std::abs(dx), std::abs(dy)) > 1;
            else
                s.travel = sectionstart || type == pointtype::runstart || type == pointtype::dot;
            if (s.travel) out.travelPoints += std::sqrt(double(dx * dx + dy * dy));
        }
        sectionstart = false;
        // The first step must replace the empty box outright; merging with its initial zeros would
        // pull the origin in.
        if (out.steps.empty()) {
            out.minx = out.maxx = s.x;
            out.miny = out.maxy = s.y;
        } else {
            out.minx = std::min(out.minx, s.x);
            out.maxx = std::max(out.maxx, s.x);
            out.miny = std::min(out.miny, s.y);
            out.maxy = std::max(out.maxy, s.y);
        }
        // Pushed together with the step, so cost, steps and later ms share one index.
        cost.push_back(picture ? double(times.pictureMs) * darkness(type) : double(times.cutMs));
        out.steps.push_back(s);
    }

    double total = 0;
    for (double c : cost) total += c;
    // With costs 10 and 30 and a total of 1000 ms, k is 25 and the times are 250 and 1000. If the
    // costs sum to zero, k is 0 and only the last step gets a time.
    const double k = total > 0 ? double(times.totalMs) / total : 0;
    out.ms.resize(out.steps.size());
    double sum = 0;
    for (std::size_t i = 0; i < cost.size(); ++i) {
        // The running sum is scaled, not each cost, so truncation to whole milliseconds doesn't
        // pile up.
        sum += cost[i];
        out.ms[i] = std::int32_t(std::min(double(times.totalMs), sum * k));
    }
    // Whatever the rounding, the last step ends on the estimate.
    if (!out.ms.empty()) out.ms.back() = times.totalMs;
    return out;
}

// A side of 300 gives 3 and a side of 100 is capped at 8. Above 1024 the division gives 0, raised
// to 1, so the picture then exceeds 1024 pixels.
int pathPreviewScale(const PathPreview& preview) {
    if (preview.empty()) return 1;
    const int side = std::max(preview.maxx - preview.minx + 1, preview.maxy - preview.miny + 1);
    return std::clamp(1024 / std::max(1, side), 1, 8);
}

PicturePtr renderPathPreview(const PathPreview& preview, std::size_t upto, int scale) {
    scale = std::clamp(scale, 1, 8);
    const int w = preview.empty() ? 1 : preview.maxx - preview.minx + 1;
    const int h = preview.empty() ? 1 : preview.maxy - preview.miny + 1;
    auto pic = makePicture(w * scale + 2 * margin, h * scale + 2 * margin, PixelLayout::RGBA32);
    Canvas c{*pic};
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x) c.put(x, y, ground);
    const std::size_t n = preview.steps.size();
    upto = std::min(upto, n);
    // The box's minimum lands just inside the margin, so negative coordinates need no special
    // care.
    auto px = [&](std::int32_t x) { return margin + (x - preview.minx) * scale; };
    auto py = [&](std::int32_t y) { return margin + (y - preview.miny) * scale; };

    // Later drawing covers earlier: unreached steps go first so that a position visited twice
    // shows its reached colour.
    for (std::size_t i = upto; i < n; ++i) c.square(px(preview.steps[i].x), py(preview.steps[i].y), scale, ahead);
    // Taken from the whole job, not from upto, so a step keeps its colour while the slider moves;
    // 1 avoids dividing by zero for a single step.
    const double last = n > 1 ? double(n - 1) : 1.0;
    for (std::size_t i = 0; i < upto; ++i)
        c.square(px(preview.steps[i].x), py(preview.steps[i].y), scale, rampAt(double(i) / last));
    // Centres of the cells, so a line meets the dots it joins.
    const int mid = scale / 2;
    // Starts at 1 because each line needs the step before it.
    for (std::size_t i = 1; i < upto; ++i) {
        const PathStep& s = preview.steps[i];
        if (!s.travel) continue;
        const PathStep& p = preview.steps[i - 1];
        c.line(px(p.x) + mid, py(p.y) + mid, px(s.x) + mid, py(s.y) + mid, travelline);
    }
    if (upto > 0) {
        // A ring around the head, clear of the dot itself.
        const PathStep& s = preview.steps[upto - 1];
        const int cx = px(s.x) + mid, cy = py(s.y) + mid;
        const int r = std::max(4, 2 * scale);
        // 64 dots, each pi/32 apart; at radius 16 the circumference is about 100 pixels, so the
        // ring looks dotted.
        for (int a = 0; a < 64; ++a) {
            const double t = a * 3.14159265358979 / 32;
            c.put(cx + int(std::lround(r * std::cos(t))), cy + int(std::lround(r * std::sin(t))), head);
        }
    }
    pic->touch();
    return pic;
}

}  // namespace orvex
