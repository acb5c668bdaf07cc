/*
 * Turns the window's top and bottom margins from device-independent into physical pixels, and
 * returns default insets while there is no window.
 */
#include "platform/qt_safe_area.h"

#include <QtGlobal>

namespace orvex {

SafeAreaInsets QtSafeArea::insets() const {
    SafeAreaInsets s;
    if (!window_) return s;
    const qreal dpr = window_->devicePixelRatio();
    s.scale = float(dpr > 0 ? dpr : 1);
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    const QMargins m = window_->safeAreaMargins();
    s.top = float(m.top() * dpr);
    s.bottom = float(m.bottom() * dpr);
#endif
    return s;
}

}  // namespace orvex
