/*
 * Passes the frame rate to the timer and the full-screen wish to the window, keeping that wish
 * until setWindow() supplies one.
 */
#include "platform/qt_screen.h"

#include <algorithm>

namespace orvex {

void QtScreenServices::setTargetFrameRate(int fps) {
    fps_ = std::clamp(fps, 1, 240);
    // Whole milliseconds: 60 gives 16, 240 gives 4; the clamp rules out a division by zero.
    frameTimer_.setInterval(1000 / fps_);
}

void QtScreenServices::setFullScreen(bool on) {
    fullScreen_ = on;
    applyFullScreen();
}

// The window manager may have left full screen on its own.
bool QtScreenServices::isFullScreen() const {
    return window_ ? window_->visibility() == QWindow::FullScreen : fullScreen_;
}

void QtScreenServices::setWindow(QWindow* w) {
    window_ = w;
    if (fullScreen_) applyFullScreen();
}

void QtScreenServices::applyFullScreen() {
    if (!window_) return;
    // Only a full-screen window is set back, so a maximized one keeps its state.
    if (fullScreen_)
        window_->showFullScreen();
    else if (window_->visibility() == QWindow::FullScreen)
        window_->showNormal();
}

}  // namespace orvex
