// The engraving preparation: the point list and job image of the work area,
// and the online and offline job headers sent to the connected machine.
#include <cstring>

#include "app/app.h"
#include "app/F.h"
#include "job/clist.h"
#include "job/job_header.h"
#include "job/job_image.h"
#include "job/job_progress.h"
#include "job/refusal_texts.h"

namespace orvex {

namespace {

const Text waittext{"正在计算最省时间路径，程序暂停响应，请等待",
                    "Calculating the most time saving path, the program pause response, please wait"};
const Text bleslowtext{"蓝牙传输速度较慢,建议使用在线雕刻",
                       "Bluetooth transmission speed is slow,recommended to use online engraving"};

// Frames the notice stays up before the computation blocks the interface;
// the slower link's screen gets one more.
constexpr int wifiwaitframes = 1;
constexpr int blewaitframes = 2;

bool offlinemode(std::uint8_t mode) { return mode <= o::mode_psd || mode == o::mode_lxauto; }

}  // namespace

ClistParams F::clistparams() const {
    ClistParams p;
    p.easystart = easystartcheckbox.isOn();
    p.fillmode = fscombox.value();
    p.dkci = repeatcount(dkcinum.text());
    p.cutci = repeatcount(cutcinum.text());
    return p;
}

bool F::clist() {
    if (listisok && !list.empty()) return true;
    image.lxbufisok = false;
    const bool ok = orvex::clist(listtp, clistparams(), list);
    listisok = ok;
    pointstext.setText(ok ? orvex::pointstext(list) : "0");
    return ok;
}

bool F::clxbuf() {
    const ClxResult r = orvex::clxbuf(list, image);
    if (r.pointstext) pointstext.setText(*r.pointstext);
    if (r.message) app_.m.open(r.message->pick(app_.u.language), 1, 0);
    return r.ok;
}

void F::refusenothing() {
    app_.u.setzttext(nothingtoengravetext, false, 60);
    lastrefusal = app_.u.zttext.text();
}

std::optional<std::string> F::jobrefusal(std::uint8_t mode) {
    if (mode == o::mode_dksd || mode == o::mode_psd) return std::nullopt;  // the SD card's own file
    if (!cminmax()) return app_.u.zttext.text();
    if (!clist()) {
        app_.u.setzttext(nothingtoengravetext, false, 60);
        return app_.u.zttext.text();
    }
    if (mode == o::mode_zx) {
        const std::int64_t packets =
            packetcountfor(list.size(), app_.u.nowisudp ? wifipacketpoints : blepacketpoints);
        if (packets > maxpacketcount) return app_.u.tr(toomanypacketstext);
        return std::nullopt;
    }
    if (!offlinemode(mode)) return std::nullopt;
    // Built here as the preparation would build it, and kept for it.
    const ClxResult r = orvex::clxbuf(list, image);
    if (r.pointstext) pointstext.setText(*r.pointstext);
    if (!r.ok) return r.message ? r.message->pick(app_.u.language) : app_.u.tr(nothingtoengravetext);
    return std::nullopt;
}

void F::startPreparation(std::uint8_t mode) {
    if (app_.resume.takearmed()) {
        intcontinue(mode);
        return;
    }
    if (mode == o::mode_zx)
        intzxdk();
    else
        intlxdk(mode);
}

// --- the active link ---------------------------------------------------------

bool F::joblinkconnected() const {
    const udp& u = app_.u;
    if (u.nowisudp) return u.nowonline && u.nowclient;
    return blejob.connected && blejob.connected();
}

void F::joblinkclear() {
    if (app_.u.nowisudp)
        app_.u.clearreply();
    else if (blejob.clearreply)
        blejob.clearreply();
}

bool F::joblinksend(std::uint8_t code, const std::uint8_t* payload, std::size_t n) {
    udp& u = app_.u;
    if (!u.nowisudp) return blejob.send && blejob.send(code, payload, n);
    if (!u.nowclient || headerlen + n > u.udpsbuf.size()) return false;
    u.udpsbuf[0] = code;
    std::memcpy(u.udpsbuf.data() + headerlen, payload, n);
    u.udpslen = std::uint16_t(headerlen + n);
    return u.replysend(u.nowclient->ip);
}

// --- the wait notice and the frame it waits for ------------------------------

void F::opennotice(bool bleaddition) {
    udp& u = app_.u;
    noticetext_ = u.tr(waittext);
    if (bleaddition) noticetext_ += "\n" + u.tr(bleslowtext);
    app_.m.open(noticetext_, 0, 0);
    noticeopen_ = true;
}

// Only the notice itself is closed: a message shown over it in the meantime stays.
void F::closenotice() {
    if (!noticeopen_) return;
    noticeopen_ = false;
    if (app_.m.isopen && app_.m.text.text() == noticetext_) app_.m.nobtn();
}

void F::waitthen(std::function<void()> finish) {
    const unsigned gen = prepgen_;
    int frames = app_.u.nowisudp ? wifiwaitframes : blewaitframes;
    preparing_ = true;
    app_.routines.add([this, gen, frames, finish = std::move(finish)]() mutable {
        if (gen != prepgen_) return true;  // a newer start took over
        // Whole frames pass before the computation blocks, so the notice
        // has been drawn at least once.
        if (frames-- > 0) return false;
        preparing_ = false;
        // The link may have gone while the notice was up.
        if (!joblinkconnected()) {
            closenotice();
            return true;
        }
        finish();
        return true;
    });
}

// --- online ------------------------------------------------------------------

void F::intzxdk() {
    if (!joblinkconnected()) return;
    ++prepgen_;
    preparing_ = false;
    lastrefusal.clear();
    joblinkclear();
    if (!cminmax()) {
        closenotice();
        lastrefusal = app_.u.zttext.text();
        return;
    }
    if (!listisok) {
        opennotice(false);
        waitthen([this] { finishzx(); });
        return;
    }
    finishzx();
}

void F::finishzx() {
    const bool ok = clist();
    closenotice();
    if (!ok) {
        refusenothing();
        return;
    }
    const std::int64_t packets =
        packetcountfor(list.size(), app_.u.nowisudp ? wifipacketpoints : blepacketpoints);
    if (packets > maxpacketcount) {
        packetcount = 0;
        lastrefusal = app_.u.tr(toomanypacketstext);
        app_.m.open(lastrefusal, 1, 0);
        return;
    }
    packetcount = int(packets);
    updkconfig(false);
    const MachineValues v{pointtime, cuttime, dkA, cutA, dkpwm, cutpwm};
    const auto h = onlineheader(list.size(), packetcount, middlex, middley, v);
    if (joblinksend(o::intzxdk, h.data(), h.size()))
        app_.resume.jobsent(o::mode_zx, list.size(), jobidentity(list, v), list.size(), 0, 0, jdzbcheckbox.isOn());
}

// --- offline -----------------------------------------------------------------

void F::intlxdk(std::uint8_t mode) {
    if (!offlinemode(mode) || !joblinkconnected()) return;
    ++prepgen_;
    preparing_ = false;
    lastrefusal.clear();
    joblinkclear();
    if (mode == o::mode_dksd || mode == o::mode_psd) {
        // The file is on the machine's SD card already: nothing to build.
        closenotice();
        uppreviewvalue();
        const auto h = offlineshortheader(mode, previewvalue);
        joblinksend(o::intlxdk, h.data(), h.size());
        app_.u.needdkconfigtime = 0;
        return;
    }
    if (!cminmax()) {
        closenotice();
        lastrefusal = app_.u.zttext.text();
        return;
    }
    if (!listisok) {
        opennotice(!app_.u.nowisudp);
        waitthen([this, mode] { finishlx(mode); });
        return;
    }
    finishlx(mode);
}

void F::finishlx(std::uint8_t mode) {
    const bool ok = clist();
    closenotice();
    if (!ok) {
        refusenothing();
        return;
    }
    if (!clxbuf()) {
        lastrefusal = app_.m.text.text();
        return;
    }
    if (mode == o::mode_lxauto) {
        mode = autolxmode(image);
        app_.intdkmode = mode;
    }
    updkconfig(false);
    const MachineValues v{pointtime, cuttime, dkA, cutA, dkpwm, cutpwm};
    const JobPlacement place{minx, miny, maxx, maxy, middlex, middley};
    const std::vector<std::uint8_t> h = offlineheader(mode, list.size(), image, place, v);
    // Pieces of an earlier header must not answer for this one.
    blelx = BleLongHeader{};
    if (app_.u.nowisudp || !needsblepieces(image.blockcount)) {
        if (joblinksend(o::intlxdk, h.data(), h.size()))
            app_.resume.jobsent(mode, list.size(), jobidentity(list, v), list.size(), 0, 0, jdzbcheckbox.isOn());
        return;
    }
    // Too long for one Bluetooth LE frame: the first piece goes now, the
    // rest and the head follow the machine's answers.
    blelx = makeblelongheader(h, image.blockcount);
    const std::vector<std::uint8_t> first = blepiecepayload(blelx, 1);
    joblinksend(o::intlxdk, first.data(), first.size());
}

}  // namespace orvex
