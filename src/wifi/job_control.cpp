// The job buttons: play and its answer, the machine's own requests to play,
// resume, pause and stop, the frame preview and its mode, and the download of
// the parameters alone.
#include "app/app.h"
#include "app/udp.h"
#include "job/model_table.h"
#include "protocol/bytes.h"
#include "wifi/param_warning.h"

namespace orvex {

namespace {
const Text kReplaceJob{"正在雕刻中，是否停止当前雕刻，开始新的雕刻",
                       "In the process of engraving, whether to stop the current engraving and start a new engraving"};
const Text kParamsOnly{"空白内容，只下载雕刻参数", "White space,Download only engraving parameters"};
const Text kSizeChanged{"尺寸发生变化，更新位置预览", "Size changes, update preview position"};

bool paused(std::uint8_t s) { return s == zt::ztzxpauseing || s == zt::ztlxpauseing; }

// The frame: the box, its middle and the preview mode. A new frame replaces
// one still on its way.
void sendframe(udp& u, const F& f) {
    // Drops a frame still waiting for its answer before the shared buffer is filled, so a resend
    // cannot bring the older box back.
    u.clearreply(o::preview);
    u.udpsbuf[0] = o::preview;
    u.udpsbuf[11] = std::uint8_t(f.previewvalue);
    std::uint8_t* p = u.udpsbuf.data() + 12;
    // Six values of two bytes each fill bytes 12 to 23, which gives the length of 24 set below.
    for (int v : {f.minx, f.miny, f.maxx, f.maxy, f.middlex, f.middley}) {
        wr16(p, std::uint32_t(v));
        p += 2;
    }
    u.udpslen = 24;
    u.replysend(u.nowclient->ip);
}
}  // namespace

void udp::bindJobControl() {
    auto& w = app_.widgets;
    auto button = [&](const char* name, std::function<void()> f) { w.get<Button>(name).onPress = std::move(f); };
    auto playing = [this](std::uint8_t mode) {
        return [this, mode] {
            vibrateIfEnabled();
            play(mode);
        };
    };
    button("playbtn", playing(o::mode_zx));
    button("lxplaybtn", playing(o::mode_lxauto));
    button("dksdbtn", playing(o::mode_dksd));
    button("previewsdbtn", playing(o::mode_psd));
    button("downsdbtn", [this] { downsdbtn(); });
    button("pausebtn", [this] { pause(); });
    button("stopbtn", [this] { askfirst(Ask::stop); });
    button("previewbtn", [this] { preview(true); });
    for (const char* name : {"previewcombox", "epreviewcombox"})
        w.get<Dropdown>(name).onChange = [this] { previewindexchange(); };

    progressok.onPress = [this] { endota(true); };
    progressno.onPress = [this] { endota(false); };
    app_.confirm.startFirmwareUpdate = [this] { intota(); };
    app_.f.hooks.refreshpreview = [this] { refreshpreview(); };

    hooks.playAnswer = [this](std::uint8_t state) { playAnswer(state); };
    hooks.machineAsksToPlay = [this](std::uint8_t code) {
        if (code == o::intzxdk)
            play(o::mode_zx);
        else if (code == o::intlxdk)
            play(o::mode_lxauto);
        else if (code == o::preview)
            preview(false);
    };
    hooks.jobData = [this](std::uint8_t code, const std::uint8_t* data, std::size_t len, std::uint8_t* answer) {
        return code == o::zxdown ? zxdownanswer(data, len, answer) : lxdownanswer(data, len, answer);
    };
    hooks.firmwareOutcome = [this](std::uint8_t outcome) { firmwareOutcome(outcome); };
}

// Only asks: the mode is kept in intdkmode and sent with a state request. The job itself begins in
// playAnswer, once the machine has told its state.
void udp::play(std::uint8_t mode) {
    app_.resume.disarm();
    // One start at a time: a second press before the machine has answered
    // only explains itself.
    const bool busy = !checkreply(o::report_zt) || !checkreply(o::start) || !checkreply(o::intzxdk) ||
                      !checkreply(o::intlxdk);
    if (!nowonline || busy) {
        tsdisconnect();
        return;
    }
    app_.intdkmode = mode;
    sendorder(o::report_zt, mode);
    // The request is already out here. A paused machine gets no parameter warning, as its answer
    // may simply resume the job under way.
    if (!nowclient || paused(nowclient->zt)) {
        tsdisconnect();
        return;
    }
    if (mode == o::mode_dsd || mode == o::mode_zx || mode == o::mode_lxauto) tsplaycanshu();
    tsdisconnect();
}

// Chooses by the machine's state and the mode kept by play. Paused with mode_zx resumes at once,
// idle or previewing goes straight to preparation, and everything else asks first. Paused with
// mode_lxauto therefore opens the question instead of resuming.
void udp::playAnswer(std::uint8_t state) {
    if (paused(state) && app_.intdkmode == o::mode_zx) {
        startjob();
        return;
    }
    if (state != zt::ztide && state != zt::ztpreviewing) {
        // Confirming starts the preparation with the mode asked for.
        app_.m.open(tr(kReplaceJob), 2, 1);
        return;
    }
    app_.f.startPreparation(app_.intdkmode);
}

// Sends the start order unless one is still unanswered. Pending pause and stop orders are dropped
// first, because a late resend of either would halt the job just started.
void udp::startjob() {
    if (!nowonline || !checkreply(o::start)) return;
    clearreply(o::pause);
    clearreply(o::stop);
    sendorder(o::start);
}

void udp::pause() {
    vibrateIfEnabled();
    if (nowonline && checkreply(o::pause)) {
        // The latest order wins: a start or stop still being resent would contradict this pause.
        clearreply(o::start);
        clearreply(o::stop);
        sendorder(o::pause);
    }
    tsdisconnect();
}

void udp::stop() {
    vibrateIfEnabled();
    if (nowonline && checkreply(o::stop)) {
        // As in pause, older orders are withdrawn so that none arrives after the stop.
        clearreply(o::start);
        clearreply(o::pause);
        sendorder(o::stop);
    }
    tsdisconnect();
}

void udp::preview(bool isbtn) {
    if (isbtn) {
        vibrateIfEnabled();
        tsdisconnect();
    }
    F& f = app_.f;
    // When cminmax returns false nothing is sent, and the box remembered from the last frame stays
    // as it was.
    if (!f.cminmax()) return;
    f.uppreviewvalue();
    if (!nowonline || !nowclient) return;
    sendframe(*this, f);
    // From here on refreshpreview may send frames by itself; it compares against the four edges
    // stored below.
    ismepreview = true;
    minx_pre = f.minx;
    miny_pre = f.miny;
    maxx_pre = f.maxx;
    maxy_pre = f.maxy;
}

void udp::refreshpreview() {
    F& f = app_.f;
    if (!ismepreview) return;
    // All four edges must match for the frame to count as unchanged, so a move without a change of
    // size is sent too.
    if (f.minx == minx_pre && f.miny == miny_pre && f.maxx == maxx_pre && f.maxy == maxy_pre) return;
    f.uppreviewvalue();
    if (nowonline && nowclient) sendframe(*this, f);
    minx_pre = f.minx;
    miny_pre = f.miny;
    maxx_pre = f.maxx;
    maxy_pre = f.maxy;
    setzttext(kSizeChanged, false, 60);
}

void udp::previewindexchange() {
    F& f = app_.f;
    // This and the next call come before the connection check, so a choice made while nothing is
    // previewing still counts for the next frame.
    f.needsavesetting = F::needsavesettingtime;
    f.uppreviewvalue();
    if (!nowonline || !nowclient || nowclient->zt != zt::ztpreviewing) return;
    // The running preview switches mode and keeps its box.
    clearreply(o::preview);
    udpsbuf[0] = o::preview;
    // Adding 32 sets this message apart from a frame with a box: previewvalue 1 goes out as 33,
    // and the length of 12 ends right after it.
    udpsbuf[11] = std::uint8_t(f.previewvalue + 32);
    udpslen = 12;
    replysend(nowclient->ip);
}

void udp::tsplaycanshu() {
    const F& f = app_.f;
    ParamWarningInputs in;
    // A mixed list sets both flags and an empty one sets neither.
    for (const auto& t : f.listtp) (t->isgc ? in.gcode : in.pictures) = true;
    in.easystart = f.easystartcheckbox.isOn();
    in.slidertime = f.edktimeslider.value();
    in.dktime = f.dktimenum.text();
    in.dkA = f.dklaserAnum.text();
    in.dkci = f.dkcinum.text();
    in.fillmode = f.fscombox.value();
    in.cuttime = f.cuttimenum.text();
    in.cutA = f.cutlaserAnum.text();
    in.cutci = f.cutcinum.text();
    // Without a selected machine the limits come from the entry for model 0.
    const ModelInfo& model = m::info(nowclient ? nowclient->model : 0);
    in.mindktime = model.mindktime;
    in.maxdktime = model.maxdktime;
    in.maxcuttime = model.maxcuttime;
    // The warning is only shown. It holds nothing back, as play has sent its request before
    // calling this.
    if (const Text* t = paramWarningText(paramConditions(in))) setzttext(*t, false, 60);
}

void udp::downsdbtn() {
    vibrateIfEnabled();
    if (!app_.f.listtp.empty())
        play(o::mode_dsd);
    else
        downloadParamsOnly();
}

// Used when the work area is empty. The values are refreshed even while offline, but sent only
// when connected and no earlier dkconfig message awaits its answer.
void udp::downloadParamsOnly() {
    F& f = app_.f;
    f.updkconfig(false);
    if (nowonline && nowclient && checkreply(o::dkconfig)) {
        std::uint8_t* b = udpsbuf.data();
        b[0] = o::dkconfig;
        b[11] = o::dk_sdparams;
        // The two times come first here, in bytes 12 to 15, then the four single-byte values. The
        // dk_liveparams message has them the other way round, so the two layouts must not be
        // mixed.
        wr16(b + 12, std::uint32_t(f.pointtime));
        wr16(b + 14, std::uint32_t(f.cuttime));
        b[16] = std::uint8_t(f.dkA);
        b[17] = std::uint8_t(f.dkpwm);
        b[18] = std::uint8_t(f.cutA);
        b[19] = std::uint8_t(f.cutpwm);
        udpslen = 20;
        // The notice appears only if replysend reports success.
        if (replysend(nowclient->ip)) setzttext(kParamsOnly, false, 60);
    }
    tsdisconnect();
}

}  // namespace orvex
