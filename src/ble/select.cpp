// Starting and leaving the search, initialising the central, selecting a
// machine with its model, access-code and firmware checks, and the
// default-network choice.
#include "app/app.h"
#include "ble/ble.h"
#include "job/model_table.h"
#include "wifi/link_settings.h"

namespace orvex {

namespace {
const Text kReinit{"重新初始化蓝牙", "Reinitialize Bluetooth "};
const Text kInitOk{"蓝牙初始化成功", "Bluetooth initialization successful"};
const Text kInitFailed{"蓝牙初始化失败", "Bluetooth initialization failed"};
const Text kRadioOff{"手机蓝牙和定位未开启", "Bluetooth and location are not turned on"};
const Text kOldApp{"软件版本太旧，请下载新软件", "The software version is too old, please upgrade the software"};
const Text kDownloadAt{"下载网址:", "Download URL:"};
const Text kCurrent{"现在版本号:", "current:"};
const Text kRequired{" 需要升级到:", " required:"};
const Text kFirmwareOld{"机器固件需要更新", "Machine firmware needs to be updated"};
const Text kFirmwareSlow{"蓝牙速度较慢,将要更新较长时间,建议使用wifi更新",
                         "Bluetooth is slow and will be updated for a long time,it is recommended to use wifi to update"};
const Text kStartConnection{"开始连接", "Start connection"};
}  // namespace

// Gives udp and the job code their way into this link. The handlers hold a bare this, so this
// object must outlive their use.
void ble::bindWidgets() {
    udp& u = app_.u;
    u.hooks.stopBleSearch = [this] { deintfind(); };
    u.hooks.bleConnected = [this] { return connected; };
    u.hooks.bleCheckAccessCode = [this](std::uint16_t encoded) { checkAccessCode(encoded); };
    app_.f.blejob.connected = [this] { return linkUp(); };
    app_.f.blejob.clearreply = [this] { clearreply(); };
    app_.f.blejob.send = [this](std::uint8_t code, const std::uint8_t* payload, std::size_t n) {
        return sendRequest(code, payload, n);
    };
}

void ble::intfind(bool isbtn) {
    udp& u = app_.u;
    if (isbtn) u.vibrateIfEnabled();
    // The link is remembered only while mrnet is 0, and the preferences are written only when the
    // remembered value changes.
    if (u.mrnet.value() == 0 && u.lastmrnet != 1) {
        u.lastmrnet = 1;
        app_.services.prefs->setInt("lastmrnet", 1);
        app_.services.prefs->save();
    }
    // onAdvertisement() ignores everything while nowisudp is set, so it has to be off before
    // scanning starts.
    if (u.nowisudp) {
        u.nowisudp = false;
        u.deintfind();
    }
    connected = false;
    u.setNowonline(false);
    clearreply();
    if (!listclient.empty()) clearList();
    // Once the central has been initialised, a new search stops the old scan and enters Scan after
    // a delay. The first time, onInitialised() enters Scan instead.
    if (btisint) {
        u.findtext.setText(tr(kReinit));
        stopscan(stopscancshtime);
        SetState(States::Scan, stopscancshtime);
    } else {
        seed();
        central_->initialise();
    }
    u.findtstext.setText("");
}

// Setting btisint here, and not when initialise() is called, means a failed start is tried again
// in full by the next intfind().
void ble::onInitialised() {
    central_->setScanModeLowLatency();
    central_->setConnectionPriorityHigh();
    btisint = true;
    SetState(States::Scan, 5);
    app_.u.findtext.setText(tr(kInitOk));
}

void ble::onInitError(const std::string&) {
    app_.u.findtext.setText(tr(kInitFailed));
    // With machines already listed, the hint about the radio being off is left out.
    if (listclient.empty()) status(kRadioOff, false, 60);
}

void ble::deintfind() {
    udp& u = app_.u;
    u.needdkconfigtime = 0;
    u.needquickdowmbfb = false;
    connecttimeout = 0;
    u.findallip.setVisible(true);
    SetState(States::None, 0);
    stopscan(stopscanrestime);
    // A connection left open would keep the machine from advertising and
    // from being connected to again; its end is asked for, so nothing
    // reconnects.
    if (nowclient) {
        // Raised before the request, so it is already set when the end of the connection is
        // reported.
        isbtndisconnect = true;
        central_->disconnect(nowclient->addr);
    }
    connected = false;
    nowclient = nullptr;
    clearreply();
    // Comes after disconnect(), because the address passed there lives in a record that this call
    // frees.
    clearList();
}

void ble::selectclient(const std::string& addr) {
    btclient* c = findClient(addr);
    if (!c) return;
    udp& u = app_.u;
    selectedclient = c;
    u.selectedclient = c;
    const std::string site = tr(kDownloadAt) + downloadSite(*app_.services.prefs);
    if (c->model == 0) {
        app_.m.open(tr(kOldApp) + "\n" + site, 1, 0);
        return;
    }
    if (c->safecodejm != 0 && c->safecodejm != c->safecodesr) {
        u.pswbox.setVisible(true);
        app_.widgets.get<Input>("pswinput").setValueWithoutNotify("");
        return;
    }
    const std::uint16_t want = m::version(c->model);
    if (c->version == want) {
        if (connected) return;
        if (addr != u.lastaddr) {
            u.lastaddr = addr;
            app_.services.prefs->setString("lastaddr", addr);
            app_.services.prefs->save();
        }
        autoadd = false;
        nowclient = c;
        u.nowclient = c;
        clearreply();
        stopscan(stopscanrestime);
        connecttimeout = connecttimeouttime;
        u.dk.setVisible(true);
        if (u.hooks.workAreaHome) u.hooks.workAreaHome();
        if (u.hooks.resetSettingsMenus) u.hooks.resetSettingsMenus();
        auto& w = app_.widgets;
        w.get<Image>("btxinhaopic").setVisible(true);
        w.get<Image>("nowxinhaopic").setSource("xinhao5sprite");
        u.setNowonline(false);
        w.get<Label>("nettext").setText("Bluetooth LE");  // the same words as the WiFi side and the README
        app_.f.resendcount = 0;
        app_.f.failcount = 0;
        app_.f.showLinkCounters();
        w.get<Label>("versiontext")
            .setText(m::mname(c->model) + " S" + std::to_string(c->version) + " H" + std::to_string(c->pcbversion));
        if (u.hooks.loadModelParams) u.hooks.loadModelParams(c->model);
        SetState(States::Connect, 1);
        status(kStartConnection, false, 200);
    } else if (c->version < want) {
        if (connected) return;
        nowclient = c;
        u.nowclient = c;
        // The update goes to this machine: no automatic connection to another.
        autoadd = false;
        app_.m.open(tr(kFirmwareOld) + "\n" + tr(kFirmwareSlow), 2, 4);
    } else {
        app_.m.open(tr(kOldApp) + "\n" + tr(kCurrent) + std::to_string(want) + tr(kRequired) +
                        std::to_string(c->version) + "\n" + site,
                    1, 0);
    }
}

// Compares codes in their encoded form. A match is stored in the record and selectclient() is run
// again, which now passes the code check and goes on to the firmware check.
void ble::checkAccessCode(std::uint16_t encoded) {
    udp& u = app_.u;
    btclient* c = selectedclient;
    if (!c) {
        u.pswbox.setVisible(false);
        return;
    }
    if (encoded != c->safecodejm) {
        u.pswerr();
        return;
    }
    c->safecodesr = encoded;
    u.pswbox.setVisible(false);
    selectclient(c->addr);
}

}  // namespace orvex
