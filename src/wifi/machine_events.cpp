// Events the machine reports on its own: shutting down or restarting, a
// link slower than the engraving, calibration notices and error reports.
#include "app/app.h"
#include "app/udp.h"

namespace orvex {

namespace {
const Text kTurnedOff{"机器已关机", "The machine is turned off"};
const Text kRestarting{"机器正在重启", "The machine is restarting"};
const Text kSlowLink{"当前数据传输速度小于雕刻速度, 建议使用离线雕刻",
                     "The current data transmission speed is less than the engraving speed.It is recommended to use "
                     "offline engraving"};
const Text kSlowDown{"拖慢:", "Slow down:"};
const Text kLongCalibration{"由于意外断电等原因, 此次校准中心原点需要较长时间",
                            "Due to unexpected power failure and other reasons, it will take a long time to calibrate "
                            "the center origin this time"};
const Text kError{"错误", "error "};
const Text kErrorCode{"错误代码:", "error code:"};

// Writes n bytes as decimals with dashes between them: 4, 0, 12 becomes "4-0-12". The caller must
// have checked that n bytes are there.
std::string joined(const std::uint8_t* p, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "-" : "") + std::to_string(p[i]);
    return s;
}
}  // namespace

// Accepts events only from the current machine, then picks the case by group and letter; unknown
// pairs are ignored.
void udp::onMachineEvent(const std::uint8_t* data, std::size_t len) {
    if (!nowclient || pid != nowclient->id || len < 13) return;
    // The calibration notice carries no data byte; the others read byte 13.
    const std::uint8_t group = data[11], letter = data[12], b13 = len > 13 ? data[13] : 0;
    if (group == 1 && letter == 's') {
        if (len < 14 || (b13 != 1 && b13 != 2)) return;
        setzttext(b13 == 2 ? kTurnedOff : kRestarting, false, 100);
        // The machine is going away, so the link is marked offline and waiting requests are
        // dropped, as no answer to them will come.
        setNowonline(false);
        clearreply();
        app_.f.resendcount = 0;
        app_.f.failcount = 0;
        app_.f.showLinkCounters();
        // With 255 here, the next findreply from this machine restores the entry's tint and sets
        // online back to 2.
        nowclient->online = 255;
        tintEntry(*nowclient, colorlx);
    } else if (group == 1 && letter == 'h') {
        // The byte counts in steps of two percent: 5 is shown as 10%. Zero shows nothing.
        if (b13 != 0) setzttext(tr(kSlowLink) + "\n" + tr(kSlowDown) + std::to_string(b13 * 2) + "%", false, 60);
    } else if (group == 6 && letter == 't') {
        setzttext(kLongCalibration, false, 60);
    } else if (group == 6 && letter == 'e') {
        // Two groups of five bytes are read, 13 to 17 and 18 to 22, hence at least 23. If both
        // groups begin with zero, there is no error to show.
        if (len < 23 || (b13 == 0 && data[18] == 0)) return;
        setzttext(tr(kError) + std::to_string(pnetcount & 0xFF) + "\n" + tr(kErrorCode) + joined(data + 13, 5) + " " +
                      joined(data + 18, 5),
                  false, 300);
    }
}

}  // namespace orvex
