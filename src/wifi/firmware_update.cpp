// Updating a machine's firmware: the image the user picks is announced, the
// machine pulls it like an offline job, and the panel follows until the
// machine reports how it went.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "app/link_texts.h"
#include "app/udp.h"
#include "job/cotabuf.h"
#include "protocol/bytes.h"

namespace orvex {

namespace {
const Text kUpgrading{"正在升级固件", "Upgrading firmware"};
const Text kSucceeded{"升级成功,系统正在重启", "The upgrade is successful, the system is restarting"};
const Text kRejected{"文件校准错误,升级失败", "File calibration error, upgrade failed"};

// The last chunk asked for is still short of the end, and the machine has
// yet to check the image: the panel never claims 100 % on its own.
constexpr double maxfraction = 0.9995;
}  // namespace

void udp::intota() {
    MediaPicker* media = app_.services.media;
    auto failed = [this] { intota(std::nullopt, ""); };
    if (!media) {
        failed();
        return;
    }
    auto pick = [this, media] {
        if (media->filePickerBusy()) return;
        media->pickFile("application/octet-stream", [this, media](std::optional<std::string> path) {
            if (!path) return;  // the user changed their mind
            intota(media->readFile(*path, otamaxlength), *path);
        });
    };
    switch (media->permission(MediaRight::ReadFiles)) {
        case MediaPermission::Granted: pick(); break;
        case MediaPermission::MustAsk:
            media->requestPermission(MediaRight::ReadFiles, [pick, failed](bool granted) {
                if (granted)
                    pick();
                else
                    failed();
            });
            break;
        case MediaPermission::Denied: failed(); break;
    }
}

void udp::intota(const std::optional<std::vector<std::uint8_t>>& file, const std::string& name) {
    // The image is checked against the machine it is sent to; a front end
    // that names no listed endpoint updates the selected or connected one.
    const client* c = nullptr;
    for (const auto& k : listclient)
        if (k->ip == otaip) c = k.get();
    if (!c) c = selectedclient ? selectedclient : nowclient;
    JobImage& im = app_.f.image;
    const CotaStatus s = file && c ? cotabuf(im, c->model, c->pcbversion, *file, name) : CotaStatus::nofile;
    if (s != CotaStatus::ok) {
        app_.m.open(otaloadfailtext.pick(language), 1, 0);
        return;
    }
    auto& w = app_.widgets;
    otaing = 1;
    w.get<Label>("progresstext").setText(tr(kUpgrading));
    w.get<Image>("progressbfbimg").setFill(0);
    w.get<Label>("progressbfbtext").setText("0%");
    progressok.setVisible(false);
    progressno.setVisible(true);
    progressf.setVisible(true);
    allowScreenSleep(false);
    autoadd = false;
    if (!nowisudp) {
        // That link connects for the update on its own.
        w.get<Panel>("progressbletextoj").setVisible(true);
        app_.b.autoadd = false;
        app_.b.otaconnect();
        return;
    }
    w.get<Panel>("progressbletextoj").setVisible(false);
    udpsbuf[0] = o::intota;
    udpsbuf[11] = 1;
    wr24(udpsbuf.data() + 12, std::uint32_t(im.allsmalllength4k));
    wr32(udpsbuf.data() + 15, im.crcota);
    udpslen = 19;
    if (!replysend(otaip)) {
        // Nothing went out: say so rather than wait on the panel for ever.
        w.get<Label>("progresstext").setText(tr(kOtaNoAnswer));
        progressok.setVisible(true);
        progressno.setVisible(false);
    }
}

void udp::showFirmwareProgress() {
    auto& w = app_.widgets;
    const JobImage& im = app_.f.image;
    if (im.allsmalllength4k == 0) {
        w.get<Image>("progressbfbimg").setFill(0);
        w.get<Label>("progressbfbtext").setText("0%");
        return;
    }
    const double f = std::min(double(im.smalldownindex) / im.allsmalllength4k, maxfraction);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", f * 100);
    w.get<Image>("progressbfbimg").setFill(f);
    w.get<Label>("progressbfbtext").setText(buf);
}

void udp::firmwareOutcome(std::uint8_t outcome) {
    if (otaing == 0) return;
    auto& w = app_.widgets;
    if (outcome == 1) {
        w.get<Label>("progresstext").setText(tr(kSucceeded));
        w.get<Image>("progressbfbimg").setFill(1);
        w.get<Label>("progressbfbtext").setText("100%");
        otaing = 3;
        if (app_.services.sound) app_.services.sound->play("complete");
    } else {
        w.get<Label>("progresstext").setText(tr(kRejected));
        otaing = 2;
    }
    progressok.setVisible(true);
    progressno.setVisible(false);
}

void udp::endota(bool ok) {
    vibrateIfEnabled();
    allowScreenSleep(true);
    if (!nowisudp) {
        // That link closes the panel once it is disconnected.
        app_.b.endota(ok);
        return;
    }
    if (nowisudp) {
        if (!ok) {
            udpsbuf[0] = o::intota;
            udpsbuf[11] = 0;
            udpslen = 12;
            replysend(otaip);
        } else if (otaing == 3) {
            // The machine restarts: its entry and every other are found afresh.
            intfind(true, 0);
        }
    }
    otaing = 0;
    progressf.setVisible(false);
}

}  // namespace orvex
