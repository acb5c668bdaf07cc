/*
 * Replaces the margins around an item's content and can paint them as a solid frame. caijiankuang
 * picks the new margins, gets the present ones from currentMargins, and has reframe cut the
 * content out and lay it into a new picture. The item is read but not changed: picture, position,
 * margins and size come back together in a FramePass, and currentMargins relies on that size being
 * stored along with those margins.
 */
#include "workspace/frame.h"

#include <algorithm>

#include "job/lenient_number.h"
#include "workspace/grey.h"

namespace orvex {
namespace {

// The points come from the clamped value, not from the rounded text written back: at 0.1 mm per
// point, 2.56 mm gives 26. A point size of zero or less gives 0 points instead of dividing. For
// pictures, 0 becomes 1 to keep the blank border; G-code may have no margin.
std::int32_t readSide(std::string& text, double pointmm, bool gcode) {
    const double mm = std::clamp(parseDecimal(text), 0.0, 100.0);
    text = formatTenths(mm, true);
    const std::int32_t points = pointmm > 0 ? std::int32_t(mm / pointmm + 0.5) : 0;
    if (!gcode && points < 2) return 1;
    return points;
}

void fillBand(Picture& pic, int x0, int y0, int x1, int y1, bool black) {
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = pic.row(y);
        for (int x = x0; x < x1; ++x) {
            if (black)
                putLevel(row + 4 * std::size_t(x), 0);
            else
                putBlank(row + 4 * std::size_t(x));
        }
    }
}

}  // namespace

void addkallnumend(FrameInputs& inputs, const std::string& all) {
    inputs.up = all;
    inputs.down = all;
    inputs.left = all;
    inputs.right = all;
}

FrameMargins readFrameInputs(FrameInputs& inputs, double pointmm, bool gcode) {
    FrameMargins m;
    m.up = readSide(inputs.up, pointmm, gcode);
    m.down = readSide(inputs.down, pointmm, gcode);
    m.left = readSide(inputs.left, pointmm, gcode);
    m.right = readSide(inputs.right, pointmm, gcode);
    return m;
}

FrameMargins minimalMargins(bool gcode) {
    const std::int32_t v = gcode ? 0 : 1;
    return FrameMargins{v, v, v, v};
}

// A recorded side of 0 leaves nothing to compare, so the stored margins are used. With 120 x 80
// recorded and a picture now 240 x 160, they describe an older picture and the minimal ones apply.
FrameMargins currentMargins(const tp& item) {
    const int w = item.width();
    const int h = item.height();
    if (item.kwide != 0 && item.kheight != 0 && (w != item.kwide || h != item.kheight)) {
        return minimalMargins(item.isgc);
    }
    return FrameMargins{item.kup, item.kdown, item.kleft, item.kright};
}

PicturePtr reframe(const Picture& xs, const FrameMargins& current, const FrameMargins& next, bool solid, bool gcode) {
    if (xs.layout() != PixelLayout::RGBA32) return nullptr;
    const int w = xs.width();
    const int h = xs.height();
    // FrameMargins that do not fit leave no content rather than reading outside.
    const int cl = std::clamp<int>(current.left, 0, w);
    // Rows run bottom first, so the lower margin is skipped at the start. With 100 rows, down 10
    // and up 5, rows 10 to 94 are content.
    const int cd = std::clamp<int>(current.down, 0, h);
    const int cw = std::max(0, w - cl - std::max(0, int(current.right)));
    const int ch = std::max(0, h - cd - std::max(0, int(current.up)));
    const FrameMargins n{std::max(0, int(next.up)), std::max(0, int(next.down)), std::max(0, int(next.left)),
                         std::max(0, int(next.right))};
    const int ow = n.left + cw + n.right;
    const int oh = n.down + ch + n.up;
    auto out = makePicture(ow, oh, PixelLayout::RGBA32);

    for (int j = 0; j < ch; ++j) {
        const std::uint8_t* s = xs.row(cd + j) + 4 * std::size_t(cl);
        std::uint8_t* d = out->row(n.down + j) + 4 * std::size_t(n.left);
        for (int i = 0; i < cw; ++i) {
            const std::uint8_t* p = s + 4 * std::size_t(i);
            std::uint8_t* q = d + 4 * std::size_t(i);
            if (gcode) {
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                q[3] = p[3] != 0 ? 255 : 0;
            } else if (p[3] != 0) {
                putLevel(q, p[0]);
            } else {
                putBlank(q);
            }
        }
    }
    // Bottom and top span the full width; left and right are painted last
    // over the full height, so they own the corners.
    auto black = [&](int band) { return solid && band >= 2; };
    fillBand(*out, 0, 0, ow, n.down, black(n.down));
    fillBand(*out, 0, oh - n.up, ow, oh, black(n.up));
    fillBand(*out, 0, 0, n.left, oh, black(n.left));
    fillBand(*out, ow - n.right, 0, ow, oh, black(n.right));
    return out;
}

std::optional<FramePass> caijiankuang(const tp& item, int lx, FrameInputs& inputs, double pointmm) {
    // Reading the inputs comes first, so their text is rewritten even when the item turns out to
    // have no pixels.
    const FrameMargins next = lx != 0 ? readFrameInputs(inputs, pointmm, item.isgc) : minimalMargins(item.isgc);
    const FrameMargins current = currentMargins(item);
    if (!item.xstexture || item.xstexture->empty()) return std::nullopt;
    auto pic = reframe(*item.xstexture, current, next, lx == 1 && !item.isgc, item.isgc);
    if (!pic) return std::nullopt;
    FramePass pass;
    // Moving the origin by the change in margin keeps the content still: at posx 50, a left margin
    // going from 1 to 21 gives 30. At posx 5 the result stops at 0 and the content shifts right.
    pass.posx = std::max(0, item.posx + current.left - next.left);
    pass.posy = std::max(0, item.posy + current.up - next.up);
    pass.margins = next;
    pass.kwide = pic->width();
    pass.kheight = pic->height();
    pass.xstexture = std::move(pic);
    return pass;
}

}  // namespace orvex
