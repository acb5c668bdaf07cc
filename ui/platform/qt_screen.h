#pragma once
// Screen services of a desktop window: the target frame rate paces the
// driver's frame timer, full screen goes through the window. A desktop has
// no phone status bar, no orientation lock and no screen-sleep control
// reachable from Qt Gui, so those requests are only remembered.
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/device.h"

namespace orvex {

class QtScreenServices final : public ScreenServices {
public:
    explicit QtScreenServices(QTimer& frameTimer) : frameTimer_(frameTimer) {}

    void setTargetFrameRate(int fps) override;
    void setSleepAllowed(bool allowed) override { sleepAllowed_ = allowed; }
    void setOrientation(Orientation o) override { orientation_ = o; }
    void setFullScreen(bool on) override;
    bool isFullScreen() const override;
    void setStatusBarVisible(bool visible) override { statusBarVisible_ = visible; }

    // The window arrives after the first start-up; what was asked before
    // is applied then.
    void setWindow(QWindow* w);

    int targetFrameRate() const { return fps_; }
    bool sleepAllowed() const { return sleepAllowed_; }
    Orientation orientation() const { return orientation_; }
    bool fullScreen() const { return fullScreen_; }
    bool statusBarVisible() const { return statusBarVisible_; }

private:
    void applyFullScreen();

    QTimer& frameTimer_;
    QPointer<QWindow> window_;
    int fps_ = 60;
    bool sleepAllowed_ = true;
    Orientation orientation_ = Orientation::Portrait;
    bool fullScreen_ = false;
    bool statusBarVisible_ = true;
};

}  // namespace orvex
