// The status report that answers the 1.6 s poll, and the state-change
// report the machine sends on its own.
#include "app/app.h"
#include "app/udp.h"
#include "wifi/machine_status.h"

namespace orvex {

namespace {
const Text kDoneCache{"文件已下载到缓存,开始雕刻", "The file has been downloaded to cache and engraving is started"};
const Text kDoneMemory{"文件已下载到内存,开始雕刻", "The file has been downloaded to memory and engraving is started"};
const Text kOfflineDone{"离线雕刻已完成", "Offline engraving has been completed"};
const Text kSdDownloadDone{"SD下载已完成", "SD download has been completed"};
const Text kSdEngraveDone{"SD雕刻已完成", "SD engraving has been completed"};
const Text kOnlineDone{"在线雕刻已完成", "Online engraving has been completed"};
}  // namespace

// A report that does not parse returns before anything is stored, so the display keeps its last
// values.
void udp::onStatusReport(const std::uint8_t* data, std::size_t len) {
    if (!nowclient) return;
    const auto r = parseStatusReport(data, len);
    if (!r) return;
    // The record and the fields below must be filled before showMachineStatus, which reads both.
    storeStatus(*nowclient, r->status);
    ibfb = r->ibfb;
    isdownsp = r->isdownsp ? 1 : 0;
    dktime = r->dktime;
    sytime = r->sytime;
    // Whole minutes without an hour part: 3725 s gives 62 and 5.
    syfen = sytime / 60;
    symiao = sytime % 60;
    speeddownordk = r->speed;
    statusReports += 1;
    // Keeps the screen awake in states 2 and 5 and lets it sleep again in any other.
    allowScreenSleep(!(nowclient->zt == 5 || nowclient->zt == 2));
    showMachineStatus(*nowclient);
}

void udp::onStateChange(const std::uint8_t* data, std::size_t len) {
    // pid must match as well, so a report carrying another machine's id is ignored.
    if (!nowclient || pid != nowclient->id) return;
    const auto sc = parseStateChange(data, len);
    if (!sc) return;
    // Icon and panel are refreshed only on a change, while progress and clock below are taken from
    // every accepted report.
    if (sc->zt != nowclient->zt) {
        nowclient->zt = sc->zt;
        updatazt();
    }
    ibfb = sc->ibfb;
    updatabfb();
    dktime = sc->dktime;
    updatatime();
    if (sc->zt == 1) {
        if (sc->mode == 1) setzttext(kDoneCache, false, 60);
        else if (sc->mode == 0) setzttext(kDoneMemory, false, 60);
    } else if (sc->zt == 0) {
        // A mode without a text still reaches jobs.ended below.
        switch (sc->mode) {
            case 0:
            case 1: setzttext(kOfflineDone, false, 60); break;
            case 2: setzttext(kSdDownloadDone, false, 60); break;
            case 3: setzttext(kSdEngraveDone, false, 60); break;
            case 5: setzttext(kOnlineDone, false, 60); break;
            default: break;
        }
        app_.jobs.ended(JobEnd::finished, sc->mode);
        // The sound needs both the user's checkbox and a sound service.
        if (app_.widgets.get<Toggle>("dkoversoundcheckbox").isOn() && app_.services.sound)
            app_.services.sound->play("complete");
    }
}

}  // namespace orvex
