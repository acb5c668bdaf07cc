#include "app/app.h"

namespace orvex {

App::App(Services s)
    : services(s), vib(s.vibrator), m(*this), u(*this), f(*this), release(*this), dkcan(*this), jobs(*this), undo(*this), readouts(*this), position(*this), keys(*this), handles(*this) {
    // Set here: confirm is built after the work area.
    confirm.startPreparation = [this](std::uint8_t mode) { f.startPreparation(mode); };
    u.bindJobControl();
    jobs.bind();
    undo.bind();
    position.bind();
    keys.bind();
    u.bindPreferences();
    u.hooks.workAreaHome = [this] { f.scroll0(); };
}

App::~App() = default;

void App::start() {
    started_ = true;
    u.start();
    f.start();
    f.startworkspace();
    // Not on a first run: the language chooser restarts the application.
    if (!u.languagebox.visible()) release.start();
}

void App::frame(const FrameInput& in) {
    if (in.back) u.backKey();
    u.frameRatePolicy(in.touching);
    routines.run();
    release.frame();
}

void App::re() { u.re(); }

void App::tick() {
    u.tick();
    f.tick();
    jobs.refresh();
    readouts.refresh();
    position.refresh();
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
