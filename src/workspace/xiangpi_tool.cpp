#include "workspace/xiangpi_tool.h"

#include <algorithm>

#include "app/app.h"
#include "app/F.h"
#include "workspace/item.h"

namespace orvex {

namespace {
constexpr double brushmin = 2, brushmax = 200;
}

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
    ItemResult r = makeItem(erased, true);
    if (!r.item) {
        // Everything wiped: the item stays as it was.
        if (r.notice) app_.u.setzttext(*r.notice, false, 60);
        return;
    }
    t->yuantexture = std::move(r.item->yuantexture);
    t->yuantexture24 = std::move(r.item->yuantexture24);
    t->xstexture = std::move(r.item->xstexture);
    t->yuanpoints = r.item->yuanpoints;
    t->yuanpoints255 = r.item->yuanpoints255;
    f_.yuanpoints = t->yuanpoints;
    f_.yuanpoints255 = t->yuanpoints255;
    f_.nowtp = t;
    f_.imgchuli();
}

void xiangpitool::no() {
    app_.u.vibrateIfEnabled();
    close();
}

}  // namespace orvex
