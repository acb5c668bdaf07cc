// The application's own preferences on the machine list: default network,
// automatic connection, orientation, vibration, the search over all
// addresses, full screen, resetting the application, the manual and the
// try mode. Each value is stored the moment it changes.
#include <algorithm>

#include "app/app.h"
#include "app/udp.h"
#include "job/lenient_number.h"
#include "job/model_table.h"

namespace orvex {

namespace {
const Text kNetWifi{"修改默认网络为wifi", "Change the default network to wifi"};
const Text kNetBle{"修改默认网络为蓝牙", "Change the default network to bluetooth"};
const Text kNetLast{"修改默认网络为自动上一次", "Change the default network to automatically last"};
const Text kNoBle{"此版本没有蓝牙连接", "Bluetooth is not available in this build"};
// Indexed by the dropdown value, so the order must match the options 0, 1 and 2.
const Text kAutoconnect[3] = {
    {"自动连接上一次连接的机器", "Automatically connect to the last connected machine"},
    {"自动连接第一个搜索到的机器", "Automatically connect to the first searched machine"},
    {"不自动连接", "Do not connect automatically"},
};
const Text kScreenAuto{"显示方向设置为跟随手机自动旋转", "Set the display direction to Auto Rotation"};
const Text kScreenUpsideDown{"显示方向设置为倒向竖屏显示", "Set the display direction to PortraitUpsideDown"};
const Text kScreenRight{"显示方向设置为右横屏显示", "Set the display direction to LandscapeRight"};
const Text kScreenLeft{"显示方向设置为左横屏显示", "Set the display direction to LandscapeLeft"};
const Text kScreenPortrait{"显示方向设置为正向竖屏显示", "Set the display direction to Portrait"};
const Text kVibrationOn{"开启振动", "Turn on Vibration"};
const Text kVibrationOff{"关闭振动", "Turn off vibration"};
const Text kVibrationTime{"振动时间:", "Vibration time:"};
const Text kMillisecond{"毫秒", "millisecond"};
const Text kAllAddresses{"搜索所有ip地址", "Search all IP addresses"};
const Text kLocalAddresses{"只搜索局域网ip地址", "Only search the local area network ip address"};
const Text kResetQuestion{"即将重置APP默认设置,是否继续", "The APP will be reset to default settings,Do you want to continue"};
const Text kNoManual{"此版本没有说明书", "The manual is not available in this build"};
const Text kTest{" TEST", " TEST"};

// Preferences are written the moment they change.
void store(PrefStore& p, const char* key, int v) {
    p.setInt(key, v);
    p.save();
}
}  // namespace

void udp::bindPreferences() {
    auto& w = app_.widgets;
    auto bind = [&w](const char* name, std::function<void()> f) { w.get<Button>(name).onPress = std::move(f); };
    bind("shutdownbtn", [this] { askfirst(Ask::shutdown); });
    bind("restartbtn", [this] { askfirst(Ask::restart); });
    bind("batnobtn", [this] { askfirst(Ask::battery); });
    bind("fanbtn", [this] { fanbtn(); });
    bind("findbtn", [this] { findbtn(); });
    bind("lasercbtn", [this] { lasercbtn(); });
    bind("laserrbtn", [this] { laserrbtn(); });
    bind("laserzbtn", [this] { laserzbtn(); });
    bind("laserqbtn", [this] { laserqbtn(); });
    bind("settingbtn", [this] { settingbtn(); });
    bind("fullscreenbtn", [this] { fullscreenbtn(); });
    bind("resAPPsettingbtn", [this] { resAPPsettingbtn(); });
    bind("loadsmsbtn", [this] { loadsms(); });
    bind("shiyongbtn", [this] { shiyong(); });
    mrnet.onChange = [this] { mrnetchange(); };
    autoconnect.onChange = [this] { autoconnectchange(); };
    autoscreen.onChange = [this] { autoscreenchange(); };
    vibration.onChange = [this] { vibrationchange(); };
    vibrationtime.onChange = [this] { vibrationtimechange(); };
    findallip.onChange = [this] { findallipchange(); };
}

// Both lists must keep the same order, because the index is what gets stored and what
// autoscreenchange switches on. Language 1 is Chinese; any other value gives English.
void udp::relanguage() {
    if (language == 1)
        autoscreen.setOptions({"自动旋转", "竖屏", "倒置竖屏", "右横屏", "左横屏"});
    else
        autoscreen.setOptions({"AutoRotation", "Portrait", "UpsideDown", "Landscape R", "Landscape L"});
}

// The choice is stored first and then acted on: wifi and Bluetooth begin their search at once,
// while the last-used setting only records which link is active now.
void udp::mrnetchange() {
    PrefStore& prefs = *app_.services.prefs;
    const int v = mrnet.value();
    store(prefs, "mrnet", v);
    if (v == 1) {
        setzttext(kNetWifi, false, 60);
        intfindbtn();
    } else if (v == 2) {
        setzttext(kNetBle, false, 60);
        if (prefhooks.startBleSearch)
            prefhooks.startBleSearch();
        else
            setzttext(kNoBle, true, 60);
    } else {
        setzttext(kNetLast, false, 60);
        // 0 stands for UDP and 1 for Bluetooth, as start reads it. Without this record the next
        // start could follow an older link than the one in use; it is written only when it
        // differs.
        const int active = nowisudp ? 0 : 1;
        if (lastmrnet != active) {
            lastmrnet = active;
            store(prefs, "lastmrnet", active);
        }
    }
}

void udp::autoconnectchange() {
    const int v = autoconnect.value();
    store(*app_.services.prefs, "autoconnect", v);
    // The range test guards the array index; the value has been stored by then in either case.
    if (v >= 0 && v <= 2) setzttext(kAutoconnect[v], false, 60);
}

void udp::autoscreenchange() {
    const int v = autoscreen.value();
    store(*app_.services.prefs, "autoscreen", v);
    // Portrait is preset, so index 1 and any unexpected value share the default branch.
    Orientation o = Orientation::Portrait;
    const Text* t = &kScreenPortrait;
    switch (v) {
        case 0: o = Orientation::Automatic; t = &kScreenAuto; break;
        case 2: o = Orientation::PortraitUpsideDown; t = &kScreenUpsideDown; break;
        case 3: o = Orientation::LandscapeRight; t = &kScreenRight; break;
        case 4: o = Orientation::LandscapeLeft; t = &kScreenLeft; break;
        default: break;
    }
    // Without screen services the choice is still stored and reported, and start applies it once a
    // screen is there.
    if (app_.services.screen) app_.services.screen->setOrientation(o);
    setzttext(*t, false, 60);
}

void udp::vibrationchange() {
    needzd = vibration.isOn();
    // Kept as 1 or 0; start turns vibration on for any non-zero value and also when the key is
    // absent.
    store(*app_.services.prefs, "needzd", needzd ? 1 : 0);
    setzttext(needzd ? kVibrationOn : kVibrationOff, false, 60);
}

// No upper limit here: the reading at start keeps it within 5..300 ms.
void udp::vibrationtimechange() {
    // Short times are raised to 10, so an entry of 3 gives 10. An entry of 500 holds for this
    // session, but start cuts it to 300. The input keeps the typed text, so the status line is
    // where the time in use can be read.
    zdtime = std::max(10, parseInteger(vibrationtime.text()));
    store(*app_.services.prefs, "zdtime", zdtime);
    setzttext(tr(kVibrationTime) + std::to_string(zdtime) + tr(kMillisecond), false, 60);
}

void udp::findallipchange() {
    // Nothing is written to the preferences here; the choice is reported and intfind is called
    // again straight away.
    setzttext(findallip.isOn() ? kAllAddresses : kLocalAddresses, false, 60);
    intfind(false, 1);
}

void udp::fullscreenbtn() {
    vibrateIfEnabled();
    ScreenServices* screen = app_.services.screen;
    if (!screen) return;
    if (!screen->isFullScreen()) {
        screen->setFullScreen(true);
    } else {
        screen->setFullScreen(false);
        // The status bar is requested again after leaving full screen, the same state that start
        // sets up.
        screen->setStatusBarVisible(true);
    }
}

void udp::resAPPsettingbtn() {
    vibrateIfEnabled();
    // This only puts the question; nothing is reset before the user has answered it.
    app_.m.open(tr(kResetQuestion), 2, 5);
}

void udp::loadsms() {
    vibrateIfEnabled();
    if (prefhooks.openManual)
        prefhooks.openManual();
    else
        setzttext(kNoManual, false, 60);
}

// Opens the work screen without a connection. While isshiyong is set, sendmcontrol refuses every
// command; the mode ends in backfind or when a machine comes online.
void udp::shiyong() {
    vibrateIfEnabled();
    isshiyong = true;
    // With no machine to report its model, the last one known is used for the title and the
    // parameters.
    const std::uint8_t model = app_.f.lastmodel;
    app_.widgets.get<Label>("versiontext").setText(m::mname(model) + tr(kTest));
    // The parameters are loaded before the work screen becomes visible, so it does not first
    // appear with those of another model.
    if (hooks.loadModelParams) hooks.loadModelParams(model);
    dk.setVisible(true);
    if (hooks.workAreaHome) hooks.workAreaHome();
}

}  // namespace orvex
