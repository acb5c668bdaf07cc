// What the tick does while the link is up, after the retransmissions: the
// live parameter update, the download progress, the running clock, the
// repeating heat and battery warnings and the slow-download hint.
#include "app/app.h"
#include "ble/ble.h"

namespace orvex {

namespace {
const Text kSlowDownload{"蓝牙传输速度较慢,需要下载较长时间,建议使用在线雕刻",
                         "Bluetooth transmission speed is slow, it takes a long time to download, it is recommended to "
                         "use online engraving"};
}  // namespace

void ble::periodicDuties() {
    udp& u = app_.u;
    // The controller's own steps work on whichever link is active.
    u.liveParamStep();
    if (u.needquickdowmbfb) {
        u.needquickdowmbfb = false;
        u.refreshProgress();
    }
    if (!connected || !nowclient) return;
    u.onlineTick();
    if (nowclient->zt == 5 && u.sytime >= 51 && u.otaing == 0) {
        tsbtdownlowspeedtime += 1;
        if (tsbtdownlowspeedtime >= 41 && u.zttexttime == 0) {
            tsbtdownlowspeedtime = 0;
            status(kSlowDownload, false, 60);
        }
    }
}

}  // namespace orvex
