#include "app/app.h"

namespace orvex {

App::App(Services s)
    : services(s), vib(s.vibrator), m(*this), u(*this), f(*this), release(*this), dkcan(*this), cs(*this), b(*this),
      jobs(*this), undo(*this), readouts(*this), position(*this), keys(*this), handles(*this),
      autosave(*this), projects(*this) {
    // Set here: confirm is built after the work area.
    confirm.startPreparation = [this](std::uint8_t mode) { f.startPreparation(mode); };
    u.bindJobControl();
    jobs.bind();
    undo.bind();
    position.bind();
    keys.bind();
    projects.bind();
    u.bindPreferences();
    // The link reaches the work area through these.
    u.hooks.workAreaHome = [this] { f.scroll0(); };
    u.hooks.showsTimeEstimate = [this] { return f.lastyugutime != 0; };
    u.hooks.settingsReceived = [this](std::uint8_t sub, const std::uint8_t* image, std::size_t n) {
        cs.onSettingsImage(sub, image, n);
    };
    u.hooks.factoryAnswer = [this](const std::uint8_t* data, std::size_t len) { cs.onFactoryAnswer(data, len); };
    u.hooks.resetSettingsMenus = [this] { cs.rescd(); };
    confirm.restoreMachineDefaults = [this] { cs.restsetting(); };
    // In try mode the settings button opens the panel on its own (no machine).
    u.prefhooks.openSettingsWithoutMachine = [this] { cs.settingbtn(); };
    // The preferences and machine buttons reach the Bluetooth LE link here.
    u.prefhooks.startBleSearch = [this] { b.intfind(true); };
    u.prefhooks.bleMachineCommand = [this](std::uint8_t code, const std::uint8_t* payload, std::size_t n) {
        return b.linkUp() && b.checkreply(code) && b.sendRequest(code, payload, n);
    };
    f.sctext = std::make_unique<sctext2>(*this, f);
    f.hooks.opentexttool = [this] { f.sctext->opentextform(); };
    f.eraser = std::make_unique<xiangpitool>(*this, f);
    notch = std::make_unique<screeennotch>(*this);
    manual = std::make_unique<sms>(*this);
    u.prefhooks.openManual = [this] { openmanual(); };
    resume.bind();
}

App::~App() {
    // What changed in the last second is not lost with the context.
    autosave.flush();
}

void App::start() {
    started_ = true;
    u.start();
    f.start();
    f.startworkspace();
    autosave.restore();
    // Not on a first run: the language chooser restarts the application.
    if (!u.languagebox.visible()) release.start();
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
    release.frame();
}

void App::re() { u.re(); }

void App::tick() {
    u.tick();
    b.tick();
    f.tick();
    notch->tick();
    resume.tick();
    jobs.refresh();
    readouts.refresh();
    position.refresh();
    autosave.tick();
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
