// The receive dispatcher: each notification is checked, answers settle
// their slot, machine requests are answered at once (a repeat is answered
// but not acted on), and both call the display, job and settings routines
// the WiFi link uses.
#include <algorithm>

#include "app/app.h"
#include "ble/ble.h"
#include "wifi/machine_status.h"
#include "wifi/status_format.h"
#include "ble/advertisement.h"

namespace orvex {

namespace {
const Text kDoneCache{"文件已下载到缓存，开始雕刻", "The file has been downloaded to cache and engraving is started"};
const Text kDoneMemory{"文件已下载到内存，开始雕刻", "The file has been downloaded to memory and engraving is started"};
const Text kOfflineDone{"离线雕刻已完成", "Offline engraving has been completed"};
const Text kSdDownloadDone{"SD下载已完成", "SD download has been completed"};
const Text kSdEngraveDone{"SD雕刻已完成", "SD engraving has been completed"};
const Text kOnlineDone{"在线雕刻已完成", "Online engraving has been completed"};
const Text kOtaOk{"升级成功，系统正在重启", "The upgrade is successful, the system is restarting"};
const Text kOtaBad{"文件校准错误，升级失败", "File calibration error, upgrade failed"};

std::string bleSpeedText(int speed, bool down, int sytime) {
    // 65535 is the top of the 16-bit time and stands for that or longer: 65535 s is 18 h 12 min 15
    // s, hence the ">18hour" texts.
    if (down && sytime < 65535) return "Speed:" + std::to_string(speed) + "B/S  " + hmsText(sytime);
    if (down) return "Speed:" + std::to_string(speed * 10) + "KB/S  >18hour";
    if (sytime < 65535) return "Speed:" + std::to_string(speed) + "P/S  " + hmsText(sytime);
    return "Speed:" + std::to_string(speed) + "P/S  >18hour";
}
}  // namespace

// Lets the routines written for WiFi datagrams read this link's frames: f[4] lands at byte 11,
// f[5] at byte 12, and header bytes past the first stay zero. The frame must hold at least 4
// bytes, or the size subtraction wraps; acceptBleFrame has ensured that.
std::vector<std::uint8_t> ble::asDatagram(std::span<const std::uint8_t> f) const {
    std::vector<std::uint8_t> d(headerlen + (f.size() - bleheaderlen), 0);
    d[0] = f[0];
    std::copy(f.begin() + bleheaderlen, f.end(), d.begin() + headerlen);
    return d;
}

void ble::re(std::span<const std::uint8_t> rbuf) {
    const auto h = acceptBleFrame(rbuf);
    if (!h) return;
    pnetcount = h->netcount;
    if (h->answer) {
        // The link has one peer, the connection itself: every slot is its.
        if (replylist.settle(pnetcount, ReplySlot{}.ipport) < 0) return;
        onAnswer(h->code, rbuf);
        return;
    }
    // The number is recorded before the handler runs. A repeat still passes through
    // onMachineRequest, because the machine needs an answer again if the first was lost.
    const bool repeat = received.seenOrRecord(0, pnetcount);
    // Cleared because the buffer still holds the last answer. A handler that leaves byte 0 alone
    // thus answers with code 0, which goes out as 0xC0.
    replysbuf[0] = 0;
    replyslen = bleheaderlen;
    replyslen = onMachineRequest(h->code, rbuf, repeat);
    // A length a handler returns outside 4 to 181 is replaced by a bare header, so the request is
    // still acknowledged.
    if (replyslen < bleheaderlen || replyslen > blemaxframe) replyslen = bleheaderlen;
    replysbuf[0] = std::uint8_t(replysbuf[0] & 0x1F);
    writeBleHeader(replysbuf.data(), true, pnetcount, replyslen);
    if (connected && nowclient) writeFrame(replysbuf.data(), replyslen);
}

void ble::onAnswer(std::uint8_t code, std::span<const std::uint8_t> f) {
    udp& u = app_.u;
    const std::uint8_t b4 = f.size() > 4 ? f[4] : 0;
    switch (code) {
        case o::report_zt:
        case o::mcontrol:
        case o::start:
        case o::pause:
        case o::stop:
        case o::intzxdk:
        case o::preview:
        case o::dkconfig: {
            const auto d = asDatagram(f);
            app_.resume.onanswer(code, d.data(), d.size());
            u.onAnswerState(code, d.data(), d.size());
            break;
        }
        case o::intlxdk: {
            if (f.size() < 6) return;
            if (b4 >= 100 && b4 <= 104) {
                nextHeaderPiece(b4);
            } else if (b4 <= 6) {
                // The storage outcome and the state come the other way round here.
                auto d = asDatagram(f);
                std::swap(d[11], d[12]);
                app_.resume.onanswer(code, d.data(), d.size());
                u.onAnswerState(code, d.data(), d.size());
            }
            break;
        }
        case o::getsetting: onSettingsAnswer(f); break;
        case o::setsetting: onSetSettingAnswer(f); break;
        case o::intota:
            if (f.size() > 4 && b4 == 0 && !isbtndisconnect) SetState(States::Disconnect, 1);
            break;
        case o::fac:
            if (u.hooks.factoryAnswer) {
                const auto d = asDatagram(f);
                u.hooks.factoryAnswer(d.data(), d.size());
            }
            break;
        default: break;
    }
}

std::uint16_t ble::onMachineRequest(std::uint8_t code, std::span<const std::uint8_t> f, bool repeat) {
    udp& u = app_.u;
    // The job being followed learns what the machine asks for, as over WiFi.
    if (!repeat && (code == o::zxdown || code == o::report_zt)) {
        const auto d = asDatagram(f);
        app_.resume.onrequest(code, d.data(), d.size());
    }
    switch (code) {
        case o::report:
            replysbuf[0] = o::report;
            if (!repeat) onStatusReport(f);
            return bleheaderlen;
        case o::report_zt:
            if (!repeat) onStateChange(f);
            return bleheaderlen;
        case o::intzxdk:
        case o::intlxdk:
        case o::preview:
            if (!repeat && u.hooks.machineAsksToPlay) u.hooks.machineAsksToPlay(code);
            return bleheaderlen;
        case o::zxdown: return zxdownanswer(f);
        case o::lxdown: return lxdownanswer(f);
        case o::intota:
            replysbuf[0] = o::intota;
            replysbuf[4] = f.size() > 4 ? f[4] : 0;
            if (!repeat && f.size() > 4 && u.otaing != 0) onFirmwareOutcome(f[4]);
            return 5;
        case o::fac:
            if (!repeat && nowclient) {
                const auto d = asDatagram(f);
                // The connection is the peer: no id to check.
                u.pid = nowclient->id;
                u.pnetcount = pnetcount;
                u.onMachineEvent(d.data(), d.size());
                // The shutdown notice does not take this link offline: its drop does.
                if (connected) u.setNowonline(true);
            }
            return bleheaderlen;
        default: return bleheaderlen;
    }
}

void ble::onStatusReport(std::span<const std::uint8_t> f) {
    if (!nowclient) return;
    auto r = parseBleStatusReport(f);
    if (!r) return;
    udp& u = app_.u;
    r->status.netstate = 255;  // this link has no network state to show
    storeStatus(*nowclient, r->status);
    u.ibfb = r->ibfb;
    u.isdownsp = r->isdownsp ? 1 : 0;
    u.dktime = r->dktime;
    u.sytime = r->sytime;
    u.syfen = u.sytime / 60;
    u.symiao = u.sytime % 60;
    u.speeddownordk = r->speed;
    app_.resume.onreport(nowclient->zt, std::uint16_t(r->ibfb));
    statusReports += 1;
    u.statusReports += 1;
    u.allowScreenSleep(!(nowclient->zt == 5 || nowclient->zt == 2));
    u.showMachineStatus(*nowclient);
    auto& w = app_.widgets;
    w.get<Image>("nowxinhaopic").setSource(bleSignalSprite(nowclient->xinhao));
    const std::string speed = bleSpeedText(r->speed, r->isdownsp, r->sytime);
    w.get<Label>("speedtext").setText(speed);
    w.get<Label>("speedtext2").setText(speed);
}

void ble::onStateChange(std::span<const std::uint8_t> f) {
    if (!nowclient) return;
    const auto d = asDatagram(f);
    const auto sc = parseStateChange(d.data(), d.size());
    if (!sc) return;
    udp& u = app_.u;
    if (sc->zt != nowclient->zt) {
        nowclient->zt = sc->zt;
        u.updatazt();
    }
    u.ibfb = sc->ibfb;
    u.updatabfb();
    u.dktime = sc->dktime;
    u.updatatime();
    // These messages look at the reported state, not at whether it changed. They do not appear
    // twice for one event because onMachineRequest keeps repeats away from this method.
    if (sc->zt == 1) {
        if (sc->mode == 1) status(kDoneCache, false, 60);
        else if (sc->mode == 0) status(kDoneMemory, false, 60);
    } else if (sc->zt == 0) {
        // The mode selects only the text. Mode 4, for example, shows none, yet the job is still
        // ended and the sound still played below.
        switch (sc->mode) {
            case 0:
            case 1: status(kOfflineDone, false, 60); break;
            case 2: status(kSdDownloadDone, false, 60); break;
            case 3: status(kSdEngraveDone, false, 60); break;
            case 5: status(kOnlineDone, false, 60); break;
            default: break;
        }
        app_.jobs.ended(JobEnd::finished, sc->mode);
        if (app_.widgets.get<Toggle>("dkoversoundcheckbox").isOn() && app_.services.sound)
            app_.services.sound->play("complete");
    }
}

// Any outcome but 1 counts as failure. The link stays up here: otaing is left at 3 or 2 for the
// Disconnect action, which closes the panel and searches again only after 3.
void ble::onFirmwareOutcome(std::uint8_t outcome) {
    udp& u = app_.u;
    auto& w = app_.widgets;
    if (outcome == 1) {
        w.get<Label>("progresstext").setText(tr(kOtaOk));
        w.get<Image>("progressbfbimg").setFill(1);
        w.get<Label>("progressbfbtext").setText("100%");
        u.otaing = 3;
        if (app_.services.sound) app_.services.sound->play("complete");
    } else {
        w.get<Label>("progresstext").setText(tr(kOtaBad));
        u.otaing = 2;
    }
    u.progressok.setVisible(true);
    u.progressno.setVisible(false);
}

}  // namespace orvex
