#include "workspace/xiangpi_tool.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/F.h"
#include "workspace/item.h"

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
    eraser.setup(*t->yuantexture);
    eraser.brushSize = int(erasersizeslider.value());
    eraserimg.setPicture(eraser.MyTex.get());
    eraseroj.setVisible(true);
}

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
    close();
    // What is left stays where it was on the work area (upright items; a
    // turned one keeps its corner).
    const Trimmed cut = blankEdges(*erased);
    const int w0 = t->width(), h0 = t->height();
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
    // With absolute coordinates the work area has kept the item's centre.
    if (t->rotate == 0 && t->angle == 0 && t->width() > 0 && !f_.jdzbcheckbox.isOn()) {
        const int dx = int(std::lround(cut.left * t->zoomx)), dy = int(std::lround(cut.top * t->zoomy));
        const int rightCut = w0 - t->width() - dx, bottomCut = h0 - t->height() - dy;
        t->posx += t->flipx ? rightCut : dx;
        t->posy += t->flipy ? bottomCut : dy;
        f_.showitems();
        f_.findpo();
    }
}

void xiangpitool::no() {
    app_.u.vibrateIfEnabled();
    close();
}

}  // namespace orvex
