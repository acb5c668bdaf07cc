// The work screen's machine buttons: shut down, restart, battery, fan,
// centre calibration, the laser pointer and the machine settings.
#include <cstring>
#include <initializer_list>

#include "app/app.h"
#include "app/udp.h"
#include "job/model_table.h"

namespace orvex {

namespace {
const Text kShutdown{"关机", "Shut down"};
const Text kRestart{"重启", "Reboot"};
const Text kCalibrate{"校准中心点", "Calibration center point"};
const Text kLaserOff{"关闭激光", "Turn off the laser"};
const Text kLaserWeak{"弱光", "Weak light"};
const Text kLaserMedium{"中光", "Medium light"};
const Text kLaserStrong{"强光", "Strong light"};
const Text kAskShutdown{"关闭机器？", "Shut the machine down?"};
const Text kAskRestart{"重启机器？正在进行的雕刻会结束。", "Restart the machine? A job under way ends."};
const Text kAskBattery{"切换电池连接？电池断开后机器只靠外接电源供电。",
                       "Switch the battery connection? Once it is disconnected the machine runs on external power "
                       "alone."};
const Text kAskStop{"停止雕刻？", "Stop the job?"};
const Text kNoSettingsPanel{"此版本没有机器设置面板", "The machine settings panel is not available in this build"};
}  // namespace

// Returns true only if the command was handed to the link. It refuses in the try mode, when header
// and payload exceed the buffer, and on UDP while an earlier machine command is unanswered, so a
// quick second press sends nothing. Bluetooth gets the bare payload through its hook, without the
// UDP header.
bool udp::sendmcontrol(const std::uint8_t* payload, std::size_t n) {
    if (isshiyong || n + headerlen > udpsbuf.size()) return false;
    if (!nowisudp)
        return prefhooks.bleMachineCommand && prefhooks.bleMachineCommand(o::mcontrol, payload, n);
    if (!nowonline || !nowclient || !checkreply(o::mcontrol)) return false;
    udpsbuf[0] = o::mcontrol;
    std::memcpy(udpsbuf.data() + headerlen, payload, n);
    udpslen = std::uint16_t(headerlen + n);
    return replysend(nowclient->ip);
}

namespace {
// One machine button: vibrate, send, tell what was sent, then the
// not-connected notice (silent while online).
void machineButton(udp& u, std::initializer_list<std::uint8_t> payload, const Text* sent) {
    u.vibrateIfEnabled();
    // The text appears only after a successful send; buttons that pass null leave the report to
    // the machine's answer.
    if (u.sendmcontrol(payload.begin(), payload.size()) && sent) u.setzttext(*sent, false, 60);
    u.tsdisconnect();
}
}  // namespace

void udp::shutdownbtn() { machineButton(*this, {o::mc_shutdown}, &kShutdown); }
void udp::restartbtn() { machineButton(*this, {o::mc_restart}, &kRestart); }
// The machine's answer tells the new state of the battery and the fan.
void udp::batnobtn() { machineButton(*this, {o::mc_battery, 0}, nullptr); }
void udp::askfirst(Ask what) {
    const Text* question = nullptr;
    switch (what) {
        case Ask::shutdown: question = &kAskShutdown; break;
        case Ask::restart: question = &kAskRestart; break;
        case Ask::battery: question = &kAskBattery; break;
        case Ask::stop: question = &kAskStop; break;
    }
    // Without a connected machine nothing would happen: the command itself
    // tells so. A stop asks only while a job runs or is paused.
    const bool acts = machineConnected() &&
                      (what != Ask::stop || (nowclient->zt >= zt::ztlxdking && nowclient->zt <= zt::ztlxdowning));
    if (!acts || !question) {
        confirmed(what);
        return;
    }
    vibrateIfEnabled();
    app_.m.open(tr(*question), 2, std::uint8_t(what));
}

void udp::confirmed(Ask what) {
    switch (what) {
        case Ask::shutdown: shutdownbtn(); break;
        case Ask::restart: restartbtn(); break;
        case Ask::battery: batnobtn(); break;
        case Ask::stop: stop(); break;
    }
}

void udp::fanbtn() { machineButton(*this, {o::mc_fan, 0}, nullptr); }
void udp::findbtn() { machineButton(*this, {o::mc_calibrate, 1}, &kCalibrate); }
void udp::lasercbtn() { machineButton(*this, {o::mc_laser, 0}, &kLaserOff); }

void udp::laserrbtn() {
    // On UDP the model comes from the connected list entry; otherwise nowmodel stands in. It
    // selects the last payload byte, so a wrong model would send another model's laser value.
    const int model = nowisudp && nowclient ? nowclient->model : app_.f.nowmodel;
    machineButton(*this, {o::mc_laser, 255, 0, m::laserr(model)}, &kLaserWeak);
}

void udp::laserzbtn() {
    const int model = nowisudp && nowclient ? nowclient->model : app_.f.nowmodel;
    machineButton(*this, {o::mc_laser, 120, 0, m::laserz(model)}, &kLaserMedium);
}

// Unlike the weak and medium levels, this payload is the same for all models.
void udp::laserqbtn() { machineButton(*this, {o::mc_laser, 4, 100, 0}, &kLaserStrong); }

void udp::settingbtn() {
    // The try mode has no machine to ask, so the panel is opened through its own hook and no
    // request is sent.
    if (isshiyong) {
        if (prefhooks.openSettingsWithoutMachine)
            prefhooks.openSettingsWithoutMachine();
        else
            setzttext(kNoSettingsPanel, false, 60);
        return;
    }
    vibrateIfEnabled();
    if (nowisudp) {
        if (nowonline && nowclient && checkreply(o::getsetting)) sendorder(o::getsetting, o::getsettinguser);
    } else if (prefhooks.bleMachineCommand) {
        // The hook takes a pointer to the payload, so the constant is copied into a local that has
        // an address for the length of the call.
        const std::uint8_t sub = o::getsettinguser;
        prefhooks.bleMachineCommand(o::getsetting, &sub, 1);
    }
    tsdisconnect();
}

}  // namespace orvex
