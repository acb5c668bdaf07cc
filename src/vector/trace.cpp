#include "vector/trace.h"

#include <potracelib.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "vector/polyline_builder.h"

namespace orvex {

namespace {

constexpr int kwordbits = int(sizeof(potrace_word) * CHAR_BIT);

struct BitmapFree {
    void operator()(potrace_state_t* s) const { potrace_state_free(s); }
    void operator()(potrace_param_t* p) const { potrace_param_free(p); }
};

}  // namespace

std::optional<VectorLines> tracepicture(const Picture& picture, const TraceOptions& options, double mmPerPixel) {
    VectorLines out;
    const int w = picture.width(), h = picture.height();
    out.widthMm = w * mmPerPixel;
    out.heightMm = h * mmPerPixel;
    if (picture.empty() || picture.layout() != PixelLayout::RGBA32) return out;

    // potrace's rows go upward from y = 0, as this picture's rows are stored.
    const int dy = (w + kwordbits - 1) / kwordbits;
    std::vector<potrace_word> map(std::size_t(dy) * std::size_t(h), 0);
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = picture.row(y);
        potrace_word* words = map.data() + std::size_t(y) * std::size_t(dy);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* px = row + std::size_t(x) * 4;
            if (px[3] != 0 && px[0] < options.threshold) {
                words[x / kwordbits] |= potrace_word(1) << (kwordbits - 1 - x % kwordbits);
                any = true;
            }
        }
    }
    if (!any) return out;

    potrace_bitmap_t bitmap{w, h, dy, map.data()};
    std::unique_ptr<potrace_param_t, BitmapFree> param(potrace_param_default());
    if (!param) return std::nullopt;
    param->turdsize = std::max(0, options.speck);
    param->alphamax = std::clamp(options.smoothing, 0.0, 1.334);
    std::unique_ptr<potrace_state_t, BitmapFree> state(potrace_trace(param.get(), &bitmap));
    if (!state || state->status != POTRACE_STATUS_OK) return std::nullopt;

    // A quarter of a point: finer than the work area can show.
    PolylineBuilder b(mmPerPixel / 4);
    auto page = [&](const potrace_dpoint_t& p) { return PointMm{p.x * mmPerPixel, (h - p.y) * mmPerPixel}; };
    for (const potrace_path_t* path = state->plist; path; path = path->next) {
        const potrace_curve_t& c = path->curve;
        if (c.n <= 0) continue;
        b.moveto(page(c.c[c.n - 1][2]));
        for (int i = 0; i < c.n; ++i) {
            if (c.tag[i] == POTRACE_CORNER) {
                b.lineto(page(c.c[i][1]));
                b.lineto(page(c.c[i][2]));
            } else {
                b.cubicto(page(c.c[i][0]), page(c.c[i][1]), page(c.c[i][2]));
            }
        }
        b.close();
    }
    if (b.overflow()) return std::nullopt;
    out.lines = b.take();
    return out;
}

}  // namespace orvex
