#include "app/app.h"

namespace orvex {

App::App(Services s) : services(s), vib(s.vibrator), m(*this), u(*this), f(*this) {
    // Set here: confirm is built after the work area.
    confirm.startPreparation = [this](std::uint8_t mode) { f.startPreparation(mode); };
    u.bindJobControl();
    f.sctext = std::make_unique<sctext2>(*this, f);
    f.hooks.opentexttool = [this] { f.sctext->opentextform(); };
    f.eraser = std::make_unique<xiangpitool>(*this, f);
    notch = std::make_unique<screeennotch>(*this);
    manual = std::make_unique<sms>(*this);
}

App::~App() = default;

void App::start() {
    started_ = true;
    u.start();
    f.start();
    f.startworkspace();
    notch->start();
}

void App::frame(const FrameInput& in) {
    // The manual screen and the eraser surface take the back key first.
    if (in.back && manual->shown())
        manual->back();
    else if (in.back && f.eraser->opened())
        f.eraser->no();
    else if (in.back)
        u.backKey();
    u.frameRatePolicy(in.touching);
    routines.run();
}

void App::re() { u.re(); }

void App::tick() {
    u.tick();
    f.tick();
    notch->tick();
}

void App::advance(int ms) {
    const int end = clockMs_ + ms;
    while (true) {
        const int next = std::min(nextRe_, nextTick_);
        if (next > end) break;
        clockMs_ = next;
        if (nextRe_ == next) {
            re();
            nextRe_ += 40;
        }
        if (nextTick_ == next) {
            tick();
            nextTick_ += 100;
        }
    }
    clockMs_ = end;
}

}  // namespace orvex
