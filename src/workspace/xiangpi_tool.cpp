#include "workspace/xiangpi_tool.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/F.h"
#include "workspace/item.h"
#include "workspace/rotate.h"

namespace orvex {

namespace {
constexpr double brushmin = 2, brushmax = 200;

// Columns blank on the left and rows blank at the top of a 4-byte picture,
// past the one-pixel border a trimmed source keeps.
struct Trimmed {
    int left = 0, top = 0;
};
Trimmed blankEdges(const Picture& p) {
    int minx = p.width(), maxrow = -1;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (p.pixel(x, y)[3] != 0) {
                minx = std::min(minx, x);
                maxrow = std::max(maxrow, y);
            }
    if (maxrow < 0) return {};
    return {std::max(0, minx - 1), std::max(0, p.height() - 1 - maxrow - 1)};
}

bool quarterTurn(int rotate) { return rotate == 0 || rotate == 90 || rotate == 180 || rotate == 270; }

// The source turned and mirrored as the work area shows it.
PicturePtr asShown(const tp& t) {
    if (t.rotate == 0 && !t.flipx && !t.flipy) return nullptr;
    return rotate32to32(*t.yuantexture, t.flipx, t.flipy, t.rotate);
}

// Back from the work area's orientation to the source's: the mirror first
// (it was applied last), then the turn the other way.
PicturePtr asSource(const Picture& shown, const tp& t) {
    PicturePtr unmirrored = rotate32to32(shown, t.flipx, t.flipy, 0);
    if (!unmirrored) return nullptr;
    return rotate32to32(*unmirrored, false, false, (360 - t.rotate) % 360);
}
}  // namespace

xiangpitool::xiangpitool(App& app, F& f)
    : eraseroj(app.widgets.get<Panel>("eraseroj")),
      eraserimg(app.widgets.get<Image>("eraserimg")),
      erasersizeslider(app.widgets.get<Slider>("erasersizeslider")),
      app_(app),
      f_(f) {
    eraseroj.setVisible(false);
    erasersizeslider.setRange(brushmin, brushmax);
    erasersizeslider.setValueWithoutNotify(eraser.brushSize);
    erasersizeslider.onChange = [this] { eraser.brushSize = int(erasersizeslider.value()); };
    app.widgets.get<Button>("erasebtn").onPress = [this] { open(); };
    app.widgets.get<Button>("eraseokbtn").onPress = [this] { ok(); };
    app.widgets.get<Button>("erasenobtn").onPress = [this] { no(); };
}

void xiangpitool::open() {
    app_.u.vibrateIfEnabled();
    tp* t = f_.nowtp;
    if (!t) {
        f_.tsnoselectpic();
        return;
    }
    if (t->isgc || !t->yuantexture) {
        f_.tsgcode();
        return;
    }
    item_ = t;
    f_.editcd.setVisible(false);
    // The user wipes what the work area shows, turned and mirrored.
    const PicturePtr shown = quarterTurn(t->rotate) && t->angle == 0 ? asShown(*t) : nullptr;
    shownTurned_ = shown != nullptr;
    eraser.setup(shown ? *shown : *t->yuantexture);
    eraser.brushSize = int(erasersizeslider.value());
    eraserimg.setPicture(eraser.MyTex.get());
    eraseroj.setVisible(true);
}

// A touch at (10, 10) on a 100 by 60 picture becomes (-40, 20), which CheckPoint turns into column
// 10, row 50. This needs eraser.centre to stay at 0.
Vec2 xiangpitool::surface(double x, double y) const {
    // The eraser's own frame: y upward about the picture's centre.
    return {float(x - eraser.mWidth / 2.0), float(eraser.mHeight / 2.0 - y)};
}

void xiangpitool::down(double x, double y) {
    if (!item_) return;
    eraser.touchdown(surface(x, y));
    eraserimg.setPicture(eraser.MyTex.get());
}

void xiangpitool::move(double x, double y) {
    if (!item_) return;
    eraser.drag(surface(x, y));
    eraserimg.setPicture(eraser.MyTex.get());
}

void xiangpitool::up() {
    if (item_) eraser.touchup();
}

void xiangpitool::close() {
    eraser.isEndEraser = true;
    // The image was given a bare pointer, so it lets go before the reset can free the picture.
    eraserimg.setPicture(nullptr);
    eraser.MyTex.reset();
    eraseroj.setVisible(false);
    item_ = nullptr;
}

void xiangpitool::ok() {
    app_.u.vibrateIfEnabled();
    tp* t = item_;
    const bool present =
        t && std::any_of(f_.listtp.begin(), f_.listtp.end(), [t](const auto& p) { return p.get() == t; });
    if (!present || !eraser.MyTex) {
        close();
        return;
    }
    PicturePtr erased = std::move(eraser.MyTex);
    const bool turned = shownTurned_;
    close();
    // Blank edges as the work area shows them: what is left stays where it was.
    const Trimmed cut = blankEdges(*erased);
    // A free turn is beyond the eraser's frame: such an item is wiped as its source lies.
    const bool upright = quarterTurn(t->rotate) && t->angle == 0;
    if (turned) {
        erased = asSource(*erased, *t);
        if (!erased) return;
    }
    const int left = t->posx, top = t->posy;
    ItemResult r = makeItem(erased, true);
    if (!r.item) {
        // Everything wiped: the item stays as it was.
        if (r.notice) app_.u.setzttext(*r.notice, false, 60);
        return;
    }
    WorkAreaUndo::Step step(app_.undo);
    t->yuantexture = std::move(r.item->yuantexture);
    t->xstexture = std::move(r.item->xstexture);
    t->yuanpoints = r.item->yuanpoints;
    t->yuanpoints255 = r.item->yuanpoints255;
    f_.yuanpoints = t->yuanpoints;
    f_.yuanpoints255 = t->yuanpoints255;
    f_.nowtp = t;
    f_.imgchuli();
    if (upright && t->width() > 0) {
        // The scale of the work area's axes: the factors belong to the source's.
        const bool across = t->rotate == 90 || t->rotate == 270;
        const double sx = across ? t->zoomy : t->zoomx, sy = across ? t->zoomx : t->zoomy;
        t->posx = left + int(std::lround(cut.left * sx));
        t->posy = top + int(std::lround(cut.top * sy));
        f_.showitems();
        f_.findpo();
    }
}

void xiangpitool::no() {
    app_.u.vibrateIfEnabled();
    close();
}

}  // namespace orvex
