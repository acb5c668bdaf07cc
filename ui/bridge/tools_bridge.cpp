/*
 * Passes calls from QML on to the app's text screen, eraser, manual and notch handling; while no
 * app is attached they do nothing, so QML may call before attach or after detach.
 */
#include "bridge/tools_bridge.h"

#include "app/app.h"

namespace orvex {

void ToolsBridge::textScreen(int width, int height) {
    if (app_) app_->f.sctext->setscreen(width, height);
}

void ToolsBridge::eraserDown(double x, double y) {
    if (app_) app_->f.eraser->down(x, y);
}

void ToolsBridge::eraserMove(double x, double y) {
    if (app_) app_->f.eraser->move(x, y);
}

void ToolsBridge::eraserUp() {
    if (app_) app_->f.eraser->up();
}

void ToolsBridge::openManual() {
    if (app_) app_->openmanual();
}

void ToolsBridge::screenResized() {
    if (app_) app_->notch->screensizechange();
}

}  // namespace orvex
