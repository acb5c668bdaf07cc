#include "job/job_resume.h"

#include "app/app.h"
#include "job/job_header.h"
#include "protocol/bytes.h"

namespace orvex {

const Text kContinueText{"继续雕刻", "Continue engraving"};

const Text kContinueRelative{"相对坐标模式下继续雕刻，激光头必须在第一次雕刻时的同一起点",
                             "In the relative coordinate mode the laser head must be at the same start point as the "
                             "first time to continue engraving"};

namespace {
const Text kRelativeAsk{"相对坐标模式下继续雕刻，激光头必须在第一次雕刻时的同一起点。是否继续雕刻？",
                        "In the relative coordinate mode the laser head must be at the same start point as the "
                        "first time to continue engraving. Continue engraving?"};

constexpr std::uint8_t continueaction = 6;  // the message box's confirmation

bool trackedmode(std::uint8_t mode) { return mode == o::mode_zx || mode == o::mode_ram_dk || mode == o::mode_dsd_dk; }
}  // namespace

JobResume::JobResume(App& app) : app_(app) {}

void JobResume::bind() {
    auto& w = app_.widgets;
    w.get<Button>("continuebtn").onPress = [this] { continuebtn(o::mode_zx); };
    w.get<Button>("lxcontinuebtn").onPress = [this] { continuebtn(o::mode_lxauto); };
    w.get<Panel>("continueoj").setVisible(false);
    // The question that continuebtn opens comes back through this callback, so bind has to run
    // before a press in relative mode can lead to continuejob.
    app_.confirm.continueJob = [this](std::uint8_t mode) { continuejob(mode); };
}

void JobResume::jobsent(std::uint8_t mode, std::size_t sent, std::uint64_t identity, std::size_t total,
                        std::size_t base, std::size_t prefix, bool absolute) {
    following_ = false;
    const auto machine = connectedmachine();
    if (!trackedmode(mode) || !machine) return;
    following_ = true;
    machine_ = *machine;
    mode_ = mode;
    identity_ = identity;
    absolute_ = absolute;
    sent_ = sent;
    progress_.begin(total, sent, base, prefix, std::size_t(app_.u.nowisudp ? wifipacketpoints : blepacketpoints));
    saved_ = std::size_t(-1);
    save();
}

void JobResume::save() {
    if (!following_ || !app_.services.prefs) return;
    // Skips the write while the count has not moved. Completion still gets through, because
    // certain() may have reached the total before the machine said it was finished.
    if (progress_.certain() == saved_ && !progress_.complete()) return;
    PrefStore& p = *app_.services.prefs;
    const std::string key = resumekey(machine_);
    std::vector<ResumeRecord> recs = readresumerecords(p.getString(key, ""));
    ResumeRecord r;
    r.identity = identity_;
    r.total = progress_.total();
    r.certain = progress_.certain();
    r.complete = progress_.complete();
    r.absolute = absolute_;
    r.online = mode_ == o::mode_zx;
    putresumerecord(recs, r);
    p.setString(key, writeresumerecords(recs));
    p.save();
    saved_ = progress_.certain();
    // The finished record is written once; further frames are then ignored until the next jobsent.
    if (progress_.complete()) following_ = false;
}

std::optional<std::uint32_t> JobResume::connectedmachine() const {
    const udp& u = app_.u;
    if (!u.nowclient) return std::nullopt;
    if (u.nowisudp) return u.nowclient->id;
    if (!app_.b.nowclient) return std::nullopt;
    // FNV-1a of the address, its top bit set: apart from the WiFi ids of the models.
    std::uint32_t h = 2166136261u;
    for (const char c : app_.b.nowclient->addr) h = (h ^ std::uint8_t(c >= 'a' && c <= 'f' ? c - 32 : c)) * 16777619u;
    return h | 0x80000000u;
}

void JobResume::onreport(std::uint8_t state, std::uint16_t figure) {
    if (!following_ || connectedmachine() != machine_) return;
    progress_.progress(state, figure);
    save();
}

void JobResume::onanswer(std::uint8_t code, const std::uint8_t* d, std::size_t len) {
    if (!following_ || connectedmachine() != machine_ || len < 12) return;
    const std::uint8_t state = d[11] & 0x0F;
    switch (code) {
        case o::intzxdk:
            if (mode_ == o::mode_zx && d[11] == zt::ztzxdking) progress_.accepted(d[11]);
            break;
        case o::intlxdk:
            if (mode_ != o::mode_zx && (d[11] == zt::ztlxdowning || d[11] == zt::ztlxdking))
                progress_.accepted(d[11]);
            break;
        case o::report:
            if (len >= 27) progress_.progress(state, rd16(d + 19) & 0x7FFF);
            break;
        case o::start:
        case o::pause:
        case o::stop:
            if (len >= 14) progress_.progress(d[11], rd16(d + 12));
            break;
        default: return;
    }
    save();
}

void JobResume::onrequest(std::uint8_t code, const std::uint8_t* d, std::size_t len) {
    if (!following_ || connectedmachine() != machine_) return;
    if (code == o::zxdown && len >= 16 && mode_ == o::mode_zx && rd24(d + 11) == sent_) {
        progress_.packetasked(rd16(d + 14));
    } else if (code == o::report_zt && len >= 15) {
        if (d[11] == zt::ztide && progress_.started() && d[12] == mode_)
            progress_.completed();
        else
            progress_.progress(d[11], rd16(d + 13));
    } else {
        return;
    }
    save();
}

std::optional<ResumeRecord> JobResume::record(std::uint32_t machine, std::uint64_t identity) const {
    if (!app_.services.prefs) return std::nullopt;
    return findresumerecord(readresumerecords(app_.services.prefs->getString(resumekey(machine), "")), identity);
}

std::optional<ResumeRecord> JobResume::forworkarea() {
    F& f = app_.f;
    if (!app_.u.nowclient || !f.cminmax() || !f.clist()) return std::nullopt;
    f.updkconfig(false);
    const MachineValues v{f.pointtime, f.cuttime, f.dkA, f.cutA, f.dkpwm, f.cutpwm};
    const auto machine = connectedmachine();
    if (!machine) return std::nullopt;
    auto r = record(*machine, jobidentity(f.list, v));
    if (r && r->total != f.list.size()) return std::nullopt;
    return r;
}

std::optional<ResumeRecord> JobResume::lastinterrupted(std::uint32_t machine) const {
    if (!app_.services.prefs) return std::nullopt;
    for (const ResumeRecord& r : readresumerecords(app_.services.prefs->getString(resumekey(machine), "")))
        if (r.interrupted()) return r;
    return std::nullopt;
}

void JobResume::tick() {
    const udp& u = app_.u;
    bool show = false;
    const auto machine = connectedmachine();
    if (u.machineConnected() && machine && u.nowclient->zt == zt::ztide) {
        const bool runninghere = following_ && machine_ == *machine && !progress_.started();
        show = !runninghere && lastinterrupted(*machine).has_value();
    }
    Panel& oj = app_.widgets.get<Panel>("continueoj");
    if (oj.visible() != show) oj.setVisible(show);
    if (show) {
        const std::string& t = u.tr(kContinueText);
        app_.widgets.get<Button>("continuebtn").setText(t);
        app_.widgets.get<Button>("lxcontinuebtn").setText(t);
    }
}

void JobResume::continuebtn(std::uint8_t mode) {
    app_.u.vibrateIfEnabled();
    if (!app_.f.jdzbcheckbox.isOn()) {
        // Relative coordinates start where the head stands.
        app_.intdkmode = mode;
        app_.m.open(app_.u.tr(kRelativeAsk), 2, continueaction);
        return;
    }
    continuejob(mode);
}

void JobResume::continuejob(std::uint8_t mode) {
    udp& u = app_.u;
    u.play(mode);
    // play asks the machine first; its answer starts the preparation.
    if (!u.checkreply(o::report_zt)) armed_ = true;
}

bool JobResume::takearmed() {
    // Reading also clears the flag, so the preparation after the next one is an ordinary job
    // unless continuejob arms it again.
    const bool a = armed_;
    armed_ = false;
    return a;
}

}  // namespace orvex
