// The link's state machine: the tick, the pending action and its delay, the
// one-second step with its scan refresh and connect timeout, and what the
// central reports about a connection.
#include "app/app.h"
#include "ble/ble.h"

namespace orvex {

namespace {
const Text kSearching{"蓝牙 搜索中...", "Bluetooth searching..."};
const Text kConnectingLink{"连接中", "Connecting"};
const Text kConnectingMtu{"连接中MTU", "Connecting"};
const Text kConnected{"连接成功", "Connected"};
const Text kRefresh{"刷新蓝牙", "Refresh Bluetooth"};
const Text kLongSearch{
    "长时间未搜索到机器,请确保\n1:机器需要在蓝牙模式(第4个led慢闪)\n2:手机需要打开蓝牙和定位\n3:手机和机器需要靠近\n"
    "还是搜索不到点击右上角X退出软件重试",
    "No machine found for a long time, make sure\n1:The machine is in Bluetooth mode(fourth LED) \n2:mobile phone turn "
    "on Bluetooth and location\n3:Mobile phones and machines need to be close\nStill unable to search, click X in the "
    "upper right corner to exit the software and try again"};
const Text kFailedMaybeOff{"连接失败，可能机器已关机", "Connection failed, maybe the machine has been shut down"};
const Text kFailedOff{"连接失败，机器已关机", "Connection failed, the machine has been shut down"};
const Text kTimedOut{"连接超时,可能距离过远或蓝牙版本不兼容,请重试",
                     "The connection timed out. It may be too far away or the Bluetooth version is incompatible, please "
                     "try again"};
const Text kMtu{"蓝牙MTU版本不兼容，无法使用，请改用热点模式连接",
                "The Bluetooth MTU version is not compatible and cannot be used. Please use hotspot mode connection "
                "instead"};
const Text kDisconnected{"已断开", "Disconnected"};
const Text kReconnecting{"已断开,正在重连", "Disconnected,Reconnecting"};
const Text kStartConnection{"开始连接", "Start connection"};
}  // namespace


// central_ is never null afterwards: without a platform central the owned fallback takes its
// place, so the other methods call it unchecked.
ble::ble(App& app) : app_(app), central_(app.services.ble) {
    if (!central_) {
        fallback_ = std::make_unique<UnavailableBleCentral>();
        central_ = fallback_.get();
    }
    central_->setListener(this);
    bindWidgets();
}

ble::~ble() { central_->setListener(nullptr); }

const std::string& ble::tr(const Text& t) const { return app_.u.tr(t); }
void ble::status(const Text& t, bool append, int time) { app_.u.setzttext(t, append, time); }
void ble::status(const std::string& s, bool append, int time) { app_.u.setzttext(s, append, time); }

// There is a single pending action: a new call replaces the one still waiting, and its delay
// restarts. The time is in ticks, ten to the one-second step; 0 records the state without running
// it.
void ble::SetState(States s, int time) {
    state = s;
    timeout = time;
}

void ble::tick() {
    if (fallback_) fallback_->deliver();
    // The pause after a scan runs down even while WiFi is the active link, when everything below
    // is skipped.
    if (scantime > 0) scantime -= 1;
    if (app_.u.nowisudp) return;
    if (timeout > 0) {
        timeout -= 1;
        // Runs only on the step from 1 to 0, so an action runs once although state keeps its value
        // afterwards.
        if (timeout == 0) runState();
    }
    if (++time1s >= 10) {
        time1s = 0;
        oneSecondStep();
    }
    retransmit();
    periodicDuties();
}

void ble::stopscan(int time) {
    // With no scan running nothing changes, so a pause already counting down in scantime is not
    // restarted.
    if (!scaning) return;
    scaning = false;
    central_->stopScan();
    scantime = std::uint8_t(time);
}

void ble::startScanNow() {
    scaning = true;
    scanerr = scanerrci;
    if (listclient.empty()) app_.u.findtext.setText(tr(kSearching));
    central_->startScan();
}

void ble::runState() {
    // Every action ends a running scan first. A Scan requested during a scan therefore finds
    // scantime at 25 and is put off by 25 ticks; tick() lowers scantime before timeout, so both
    // reach 0 in the same tick and the scan starts then.
    stopscan(stopscanrestime);
    udp& u = app_.u;
    switch (state) {
        case States::None: break;
        case States::Scan:
            if (scantime != 0) {
                SetState(States::Scan, scantime);
                return;
            }
            startScanNow();
            break;
        case States::Connect:
            if (!nowclient) return;
            // Cleared for the new attempt, so that a later drop counts as unexpected and
            // onDisconnected reconnects.
            isbtndisconnect = false;
            u.setNowonline(false);
            connected = false;
            central_->connect(nowclient->addr);
            break;
        case States::RequestMTU:
            if (!nowclient) return;
            status(kConnectingMtu, true, 60);
            central_->requestMtu(nowclient->addr, blemtu);
            break;
        case States::Subscribe: {
            if (!nowclient) return;
            // 0 is an entry not seen lately and 255 one that has shut down. Reaching this step
            // proves the machine is present, so it gets a count of 3 again.
            if (nowclient->online == 0 || nowclient->online == 255) {
                nowclient->online = 3;
                tintEntry(*nowclient, colorzx);
            }
            connected = true;
            connecttimeout = 0;
            // Pending requests and remembered sequence numbers belong to the previous connection.
            // Kept, they could be resent here, or make a new machine request with an old number
            // look like a repeat.
            clearreply();
            clearreed();
            u.setNowonline(true);
            status(kConnected, false, 60);
            central_->subscribe(nowclient->addr, SUUID, CUUID);
            // otaing 1 is an update still to be started on this new link. 2 (failed) and 3
            // (succeeded) mean the outcome is already known, so a link that came back by itself is
            // dropped again.
            if (u.otaing == 1)
                intota();
            else if ((u.otaing == 2 || u.otaing == 3) && !isbtndisconnect)
                SetState(States::Disconnect, 1);
            break;
        }
        case States::Disconnect: {
            clearreply();
            connecttimeout = 0;
            // Set before the central is told to disconnect: onDisconnected reads it and then
            // reports the drop instead of scheduling a reconnect.
            isbtndisconnect = true;
            SetState(States::Scan, stopscanrestime);
            if (nowclient) central_->disconnect(nowclient->addr);
            u.dk.setVisible(false);
            if (u.zttexttime > 0) u.zttexttime = 1;
            if (u.otaing != 0) {
                u.progressf.setVisible(false);
                // Read before otaing is zeroed on the next line; after a successful update the
                // search is started again through intfind.
                const bool succeeded = u.otaing == 3;
                u.otaing = 0;
                u.allowScreenSleep(true);
                if (succeeded) intfind(false);
            }
            break;
        }
    }
}

void ble::oneSecondStep() {
    udp& u = app_.u;
    if (scaning && !u.isshiyong && scanerr > 0) {
        scanerr -= 1;
        if (scanerr == 0) {
            // The same 20 ticks serve as pause and delay, so the next scan starts as soon as the
            // pause is over.
            stopscan(stopscancshtime);
            SetState(States::Scan, stopscancshtime);
            status(kRefresh, false, 40);
            if (listclient.empty()) u.findtstext.setText(tr(kLongSearch));
        }
    }
    // Presence ages only while scanning, as silence means nothing otherwise. An entry at 3 that is
    // not renewed is tinted as offline after three one-second steps; 255 does not count down.
    if (scaning) {
        for (auto& c : listclient) {
            if (c->online == 0 || c->online == 255) continue;
            c->online -= 1;
            if (c->online == 0) tintEntry(*c, colorlx);
        }
    }
    if (connecttimeout > 0) {
        connecttimeout -= 1;
        // connected is set only in the Subscribe action, so the seven seconds from otaconnect
        // cover connecting, finding the characteristic and the MTU exchange together.
        if (connecttimeout == 0 && !connected && !u.nowisudp) {
            if (nowclient && nowclient->online == 0) {
                status(kFailedMaybeOff, false, 60);
            } else if (nowclient && nowclient->online == 255) {
                status(kFailedOff, false, 60);
            } else {
                app_.m.open(tr(kTimedOut), 1, 0);
                if (!isbtndisconnect) SetState(States::Disconnect, 1);
            }
        }
    }
}

void ble::btndisconnect() {
    // While isbtndisconnect is still set from an earlier disconnect, a second request is ignored;
    // the Connect action clears it.
    if (!isbtndisconnect) SetState(States::Disconnect, 1);
}

void ble::otaconnect() {
    // nowclient must already point to the machine, because the Connect action does nothing without
    // it.
    stopscan(stopscanrestime);
    connecttimeout = connecttimeouttime;
    SetState(States::Connect, 1);
    status(kStartConnection, false, 200);
}

// --- what the central reports ------------------------------------------------

void ble::onConnected(const std::string& addr) {
    if (!nowclient || addr != nowclient->addr) return;
    status(kConnectingLink, true, 200);
}

void ble::onCharacteristic(const std::string& addr, const std::string& service, const std::string& c) {
    if (!nowclient || addr != nowclient->addr) return;
    // Kept for the life of the connection: subscribing and every later write use these two. If
    // another characteristic is reported, it replaces them and the MTU step waits one tick anew.
    SUUID = service;
    CUUID = c;
    SetState(States::RequestMTU, 1);
}

void ble::onMtu(const std::string& addr, int mtu) {
    if (!nowclient || addr != nowclient->addr) return;
    // A write spends 3 bytes of the MTU on its own header, so 184 just carries the largest frame
    // of 181 bytes; 183 is refused.
    if (mtu < blemtu) {
        if (!isbtndisconnect) SetState(States::Disconnect, 1);
        app_.m.open(tr(kMtu) + std::to_string(mtu), 1, 0);
        return;
    }
    SetState(States::Subscribe, 1);
}

void ble::onNotification(const std::string& addr, const std::string&, const std::vector<std::uint8_t>& bytes) {
    // The connection is the peer: only the machine connected to is heard.
    if (!nowclient || addr != nowclient->addr || !connected) return;
    re(bytes);
}

void ble::onDisconnected(const std::string& addr) {
    if (nowclient && addr != nowclient->addr) return;
    udp& u = app_.u;
    if (!nowclient) {
        connected = false;
        return;
    }
    central_->unsubscribe(nowclient->addr, SUUID, CUUID);
    connected = false;
    u.setNowonline(false);
    if (isbtndisconnect) {
        status(kDisconnected, false, 60);
        return;
    }
    // A drop is counted and shown only when the entry was still online, so failed attempts that
    // follow do not raise failcount again.
    if (nowclient->online != 0 && nowclient->online != 255) {
        nowclient->online = 0;
        tintEntry(*nowclient, colorlx);
        app_.f.failcount += 1;
        app_.f.showLinkCounters();
        status(kReconnecting, false, 100);
    }
    // Outside the block above, so an entry already at 0 or 255 is retried too.
    SetState(States::Connect, 1);
}

}  // namespace orvex
