// The work screen's status area: state icon, progress, clock, temperature,
// signal, battery, power, speed, voltages and network mode.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/status_format.h"

namespace orvex {

// Without force, an unchanged setting returns early, so repeated status reports do not call the
// screen service again.
void udp::allowScreenSleep(bool allowed, bool force) {
    if (!force && allowed == screenSleepAllowed_) return;
    screenSleepAllowed_ = allowed;
    if (app_.services.screen) app_.services.screen->setSleepAllowed(allowed);
}

void udp::updatazt() {
    if (!nowclient) return;
    const std::uint8_t z = nowclient->zt;
    if (const std::string s = stateSprite(z); !s.empty()) app_.widgets.get<Image>("nowztpic").setSource(s);
    // The speed panel shows in the same states in which onlineTick advances the clock.
    app_.widgets.get<Panel>("speedoj").setVisible(z == 1 || z == 2 || z == 5);
    // Any state other than 6 ends the preview flag.
    if (ismepreview && z != 6) ismepreview = false;
    app_.jobs.stateShown(z);
}

void udp::updatabfb() {
    fbfb = float(ibfb) / 100.0f;
    app_.widgets.get<Label>("nowbfblabel").setText(progressText(ibfb));
}

void udp::updatatime() {
    // dktime is in tenths of a second: 754 gives 0 h, 1 min, 15 s and 4 tenths.
    shi = dktime / 36000;
    fen = dktime % 36000 / 600;
    miao = dktime % 600 / 10;
    haomiao = dktime % 10;
    app_.widgets.get<Label>("nowtimelabel").setText(clockText(dktime));
}

// Progress, clock, speed and time left come from this object's own fields, not from c, so
// onStatusReport fills them before calling.
void udp::showMachineStatus(const client& c) {
    auto& w = app_.widgets;
    updatazt();
    updatabfb();
    // In state 0 the clock label may be showing a time estimate, which updatatime would overwrite.
    const bool estimate = c.zt == 0 && hooks.showsTimeEstimate && hooks.showsTimeEstimate();
    if (!estimate) updatatime();

    const ColoredText t = temperatureText(c.wendu);
    auto& temp = w.get<Label>("nowwendulabel");
    temp.setText(t.text);
    temp.setColor(t.color);

    w.get<Image>("nowxinhaopic").setSource(signalSprite(c.xinhao));

    const ColoredText b = batteryText(c.dianliang, c.power, c.batv);
    auto& bat = w.get<Label>("nowdianlianglabel");
    bat.setText(b.text);
    bat.setColor(b.color);

    if (const std::string s = powerSprite(c.power); !s.empty()) w.get<Image>("nowdianyapic").setSource(s);

    const std::string speed = speedText(speeddownordk, isdownsp != 0, sytime);
    w.get<Label>("speedtext").setText(speed);
    w.get<Label>("speedtext2").setText(speed);

    // Input readings below 1.50 V and battery readings below 1.00 V are shown as 0.00V.
    w.get<Label>("inputvtext").setText(voltsText(c.dianya, 150, "V"));
    w.get<Label>("batvtext").setText(voltsText(c.batv, 100, "V"));

    // An unknown network mode leaves the previous text standing.
    if (const std::string s = netstateText(c.netstate); !s.empty()) w.get<Label>("netstatetext").setText(s);
}

}  // namespace orvex
