#include "workspace/process.h"

#include <algorithm>

#include "workspace/dither.h"
#include "workspace/free_turn.h"
#include "workspace/layout_copy.h"
#include "workspace/rotate.h"
#include "workspace/tone.h"
#include "workspace/zoom.h"

namespace orvex {

ProcessResult imgchuli(const tp& item, bool toneBackground) {
    ProcessResult out;
    if (item.isgc || !item.yuantexture || item.yuantexture->layout() != PixelLayout::RGBA32) return out;
    const Picture& source = *item.yuantexture;

    const bool zoomed = item.zoomx != 1 || item.zoomy != 1;
    const bool turned = item.rotate == 90 || item.rotate == 180 || item.rotate == 270 || item.flipx || item.flipy;
    const bool toned = item.white != 0 || item.ld != 0 || item.dbd != 0 || item.invert;
    if (!zoomed && !turned && !toned && item.angle == 0 && item.dither == DitherMode::grey) {
        // Nothing to change: the source is shown as it is, and shared.
        out.xstexture = item.yuantexture;
        out.nowpoints = item.yuanpoints;
        out.nowpoints255 = item.yuanpoints255;
        return out;
    }
    // Resampling reads the source as its 3-byte copy, blanks white, and
    // turns the rows it reads as it reads them: no whole copy of a large
    // source is made before it is scaled. Each pass lets go of its input
    // once its output exists.
    const TurnedRows view(source, item.flipx, item.flipy, turned ? item.rotate : 0);
    if (!view.valid()) return out;
    PicturePtr r;
    if (!zoomed) r = turned ? rotate32to32(source, item.flipx, item.flipy, item.rotate) : copynewtexture32to32(source);
    if (!r && !zoomed) return out;

    // Counts of the last pass; none yet.
    std::int32_t points = 0;
    std::int64_t levels = -1;

    if (zoomed) {
        double fx = item.zoomx;
        double fy = item.zoomy;
        // The factors belong to the source's own axes.
        if (item.zoomx != item.zoomy && (item.rotate == 90 || item.rotate == 270)) std::swap(fx, fy);
        const double nw = fx * view.width();
        const double nh = fy * view.height();
        if (!(nw < kMaxZoomedSide + 1.0) || !(nh < kMaxZoomedSide + 1.0) ||
            !(double(int(nw)) * double(int(nh)) <= kMaxZoomedArea)) {
            out.notice = Text{"图片放大后尺寸过大", "The enlarged picture would be too large"};
            out.refused = true;
            return out;
        }
        ZoomResult z = turned ? zoomTurned32_32(view, int(nw), int(nh)) : zoom32_32(source, int(nw), int(nh));
        points = z.nowpoints;
        levels = z.nowpoints255;
        if (z.picture) {
            r = std::move(z.picture);
        } else {
            // The size unchanged: the turned source as its 3-byte copy reads back.
            const PicturePtr whole = turned ? rotate32to32(source, item.flipx, item.flipy, item.rotate) : nullptr;
            r = copynewtexture24to32(*copynewtexture32to24(whole ? *whole : source));
        }
    }

    if (item.angle != 0) {
        // Turned once from the geometry above, which came from the unchanged
        // source, so turning back and forth loses nothing.
        const TurnedSize box = turnedSize(r->width(), r->height(), item.angle);
        if (!(box.width < kMaxZoomedSide + 1) || !(box.height < kMaxZoomedSide + 1) ||
            !(double(box.width) * double(box.height) <= kMaxZoomedArea)) {
            out.notice = Text{"图片旋转后尺寸过大", "The turned picture would be too large"};
            out.refused = true;
            return out;
        }
        FreeTurnResult turned = turnFree(*r, item.angle);
        if (turned.picture) {
            points = turned.nowpoints;
            levels = turned.nowpoints255;
            r = std::move(turned.picture);
        }
    }

    if (toned) {
        const ToneSettings tone{item.white, item.ld, item.dbd, item.invert, toneBackground};
        ToneResult t = caijianq(r, tone, true, true);
        points = t.nowpoints;
        levels = t.nowpoints255;
        r = std::move(t.picture);
    }
    if (!r) return out;

    // Dots are engraved at full level: they count, their levels add nothing.
    if (const auto dots = dither(*r, item.dither)) {
        points = std::int32_t(*dots);
        levels = 0;
    }

    // A pass that kept nothing counts as no pass: the item shows its source counts.
    if (points != 0 && levels >= 0) {
        out.nowpoints = points;
        out.nowpoints255 = std::int32_t(levels / 255);
    } else {
        out.nowpoints = item.yuanpoints;
        out.nowpoints255 = item.yuanpoints255;
    }
    out.xstexture = std::move(r);
    return out;
}

std::optional<ItemPosition> keepCentred(ItemPosition at, int oldWidth, int oldHeight, int newWidth, int newHeight,
                                        double rangeXPoints, double rangeYPoints) {
    // Growing from 200 to 300 at x 100 moves the item to 50, and the range must then exceed 350.
    // Stopping at 0 comes before the range test, so an item near the edge may lose its centre but
    // still be accepted.
    const int x1 = std::max(0, at.x - (newWidth - oldWidth) / 2);
    if (!(rangeXPoints > x1 + newWidth)) return std::nullopt;
    const int y1 = std::max(0, at.y - (newHeight - oldHeight) / 2);
    if (!(rangeYPoints > y1 + newHeight)) return std::nullopt;
    return ItemPosition{x1, y1};
}

}  // namespace orvex
