/*
 * Shows one shared message box and runs the action its opener chose when the user confirms. The
 * opener passes an action number, which is kept until the confirm button looks it up and calls the
 * matching hook or service. Opening again while the box is up replaces both text and action, so
 * the earlier question is lost.
 */
#include "app/msg.h"

#include "app/app.h"

namespace orvex {

msg::msg(App& app)
    : msgbox(app.widgets.get<Panel>("msgbox")),
      ok(app.widgets.get<Button>("msgok")),
      no(app.widgets.get<Button>("msgno")),
      text(app.widgets.get<Label>("msgtext")),
      okpos(app.widgets.get<Rect>("msgokpos")),
      nopos(app.widgets.get<Rect>("msgnopos")),
      app_(app) {
    msgbox.setVisible(false);
    ok.onPress = [this] { okbtn(); };
    no.onPress = [this] { nobtn(); };
}

void msg::open(const std::string& s, int btnlx, std::uint8_t action) {
    text.setText(s);
    oklx = action;
    if (btnlx == 1) {
        ok.setVisible(true);
        no.setVisible(false);
        // A lone button sits in the middle; with two, confirm goes 150 to the right and cancel 150
        // to the left.
        okpos.setPos(0, -60);
    } else if (btnlx == 2) {
        ok.setVisible(true);
        no.setVisible(true);
        okpos.setPos(150, -60);
        nopos.setPos(-150, -60);
    } else {
        ok.setVisible(false);
        no.setVisible(false);
    }
    msgbox.setVisible(true);
    isopen = true;
}

void msg::okbtn() {
    app_.u.vibrateIfEnabled();
    // The box is closed before the action runs, so an action that opens a new question leaves that
    // one showing.
    msgbox.setVisible(false);
    isopen = false;
    switch (oklx) {
        case 1:
            if (app_.confirm.startPreparation) app_.confirm.startPreparation(app_.intdkmode);
            break;
        case 2:
            if (app_.services.lifecycle) app_.services.lifecycle->openAppSettings();
            break;
        case 3:
            if (app_.confirm.restoreMachineDefaults) app_.confirm.restoreMachineDefaults();
            break;
        case 4:
            if (app_.confirm.startFirmwareUpdate) app_.confirm.startFirmwareUpdate();
            break;
        case 6:
            if (app_.confirm.continueJob) app_.confirm.continueJob(app_.intdkmode);
            break;
        case 5:
            app_.services.prefs->deleteAll();
            // Saved before the restart, so the emptied preferences are what gets stored.
            app_.services.prefs->save();
            if (app_.services.lifecycle) app_.services.lifecycle->restart();
            break;
        case 20:
            if (app_.confirm.leaveWorkScreen) app_.confirm.leaveWorkScreen();
            break;
        // The udp::Ask values share one number space with the literal cases here, so a new one
        // must not reuse a number already taken.
        case std::uint8_t(udp::Ask::battery):
        case std::uint8_t(udp::Ask::shutdown):
        case std::uint8_t(udp::Ask::restart):
        case std::uint8_t(udp::Ask::stop): app_.u.confirmed(udp::Ask(oklx)); break;
        case 25:
            if (app_.confirm.quit) app_.confirm.quit();
            break;
        default: break;
    }
}

void msg::nobtn() {
    app_.u.vibrateIfEnabled();
    msgbox.setVisible(false);
    isopen = false;
}

}  // namespace orvex
