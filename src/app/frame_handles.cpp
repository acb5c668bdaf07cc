#include "app/frame_handles.h"

#include <cmath>
#include <string>

#include "app/app.h"
#include "job/lenient_number.h"

namespace orvex {

bool FrameHandles::resize(FrameHandle h, double widthMm, double heightMm) {
    F& f = app_.f;
    tp* t = f.nowtp;
    // Both sizes must be finite and above zero, even the one this handle ignores.
    if (!t || !std::isfinite(widthMm) || !std::isfinite(heightMm) || widthMm <= 0 || heightMm <= 0) return false;
    WorkAreaUndo::Step step(app_.undo);
    const bool corner = h == FrameHandle::topLeft || h == FrameHandle::topRight || h == FrameHandle::bottomLeft ||
                        h == FrameHandle::bottomRight;
    const bool sideways = h == FrameHandle::left || h == FrameHandle::right;
    const int x0 = t->posx, y0 = t->posy, w0 = t->width(), h0 = t->height();
    // A corner keeps the item's present proportions, a side changes one size;
    // the aspect lock is set aside meanwhile, so each size is the one asked for.
    Toggle& lock = f.zoomblcheckbox;
    // Put back before the null check further down, so the user's setting survives that early
    // return too.
    const bool locked = lock.isOn();
    lock.setValueWithoutNotify(false);
    if (corner || sideways) {
        f.widthnum.setValueWithoutNotify(formatTenths(widthMm, true));
        f.endzxzoom(true);
    }
    if (corner && f.nowtp && w0 > 0) {
        // Uses the sizes from before the width changed: 40 mm asked for an item of 200 x 100
        // points gives 40 * 100 / 200 = 20 mm.
        f.heightnum.setValueWithoutNotify(formatTenths(widthMm * h0 / w0, true));
        f.endzxzoom(false);
    } else if (!corner && !sideways) {
        f.heightnum.setValueWithoutNotify(formatTenths(heightMm, true));
        f.endzxzoom(false);
    }
    lock.setValueWithoutNotify(locked);
    tp* after = f.nowtp;
    if (!after) return false;
    // The edge across from the handle stays put.
    const bool fromLeft = h == FrameHandle::topLeft || h == FrameHandle::left || h == FrameHandle::bottomLeft;
    const bool fromTop = h == FrameHandle::topLeft || h == FrameHandle::top || h == FrameHandle::topRight;
    // With x0 = 50 and w0 = 100 the right edge is at 150, so a new width of 120 puts posx at 30. A
    // width of 200 would give -50, which is held at 0.
    if (fromLeft) after->posx = std::max(0, x0 + w0 - after->width());
    if (fromTop) after->posy = std::max(0, y0 + h0 - after->height());
    if (fromLeft || fromTop) {
        f.listisok = false;
        f.findpo();
    }
    return after->width() != w0 || after->height() != h0;
}

void FrameHandles::rotate(int quarters) {
    WorkAreaUndo::Step step(app_.undo);
    // C++ keeps the sign in %, so -1 becomes (-1 + 4) % 4 = 3 clockwise turns.
    const int n = ((quarters % 4) + 4) % 4;
    for (int i = 0; i < n; ++i) app_.f.rotatebtn();
}

}  // namespace orvex

namespace orvex {

void FrameHandles::beginTurn() {
    ++gesture_;
    turning_ = true;
}

void FrameHandles::turnTo(double degrees) {
    // A turn outside a drag is a gesture of its own.
    if (!turning_) ++gesture_;
    app_.f.turnto(degrees, "turn" + std::to_string(gesture_));
}

void FrameHandles::endTurn() { turning_ = false; }

double FrameHandles::turn() const {
    const tp* t = app_.f.nowtp;
    return t ? t->rotate + t->angle : 0;
}

}  // namespace orvex
