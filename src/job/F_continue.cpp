// The continuation of a job that ended early: the work area's job is built
// as for a new start, recognised by its identity, and only its rest goes to
// the machine, online or offline.
#include "app/app.h"
#include "app/F.h"
#include "job/ble_long_header.h"
#include "job/continue_job.h"
#include "job/job_header.h"
#include "job/job_image.h"
#include "job/job_progress.h"

namespace orvex {

namespace {
const Text kNothingToContinue{"当前内容没有未完成的雕刻可以继续",
                              "There is no unfinished engraving of this content to continue"};
const Text kContinuing{"继续雕刻:", "Continue engraving:"};
}  // namespace

void F::intcontinue(std::uint8_t mode) {
    if (!joblinkconnected()) return;
    ++prepgen_;
    preparing_ = false;
    joblinkclear();
    if (!cminmax()) {
        closenotice();
        return;
    }
    if (!listisok) {
        opennotice(false);
        waitthen([this, mode] { finishcontinue(mode); });
        return;
    }
    finishcontinue(mode);
}

void F::finishcontinue(std::uint8_t mode) {
    const bool ok = clist();
    closenotice();
    if (!ok) return;
    udp& u = app_.u;
    updkconfig(false);
    const MachineValues v{pointtime, cuttime, dkA, cutA, dkpwm, cutpwm};
    const std::uint64_t id = jobidentity(list, v);
    const auto machine = app_.resume.connectedmachine();
    const auto rec = machine ? app_.resume.record(*machine, id) : std::nullopt;
    if (!rec || !rec->interrupted() || rec->total != list.size()) {
        u.setzttext(kNothingToContinue, false, 100);
        return;
    }
    ContinueJob c = continuejob(list, rec->certain);
    if (c.list.empty()) {
        u.setzttext(kNothingToContinue, false, 100);
        return;
    }
    const std::size_t total = list.size();
    // The rest takes the list's place until the work area's job is built
    // again; the machine pulls from it.
    list = std::move(c.list);
    listisok = false;
    image.lxbufisok = false;
    pointstext.setText(std::to_string(list.size()));
    const bool absolute = jdzbcheckbox.isOn();
    if (mode == o::mode_zx) {
        packetcount = int(packetcountfor(list.size(), u.nowisudp ? wifipacketpoints : blepacketpoints));
        const auto h = onlineheader(list.size(), packetcount, middlex, middley, v);
        if (joblinksend(o::intzxdk, h.data(), h.size()))
            app_.resume.jobsent(mode, list.size(), id, total, c.base, c.prefix, absolute);
    } else {
        if (!clxbuf()) return;
        mode = autolxmode(image);
        app_.intdkmode = mode;
        const JobPlacement place{minx, miny, maxx, maxy, middlex, middley};
        const std::vector<std::uint8_t> h = offlineheader(mode, list.size(), image, place, v);
        blelx = BleLongHeader{};
        if (u.nowisudp || !needsblepieces(image.blockcount)) {
            if (joblinksend(o::intlxdk, h.data(), h.size()))
                app_.resume.jobsent(mode, list.size(), id, total, c.base, c.prefix, absolute);
        } else {
            // Too long for one Bluetooth LE frame: in pieces, as a new job's header.
            blelx = makeblelongheader(h, image.blockcount);
            const std::vector<std::uint8_t> first = blepiecepayload(blelx, 1);
            joblinksend(o::intlxdk, first.data(), first.size());
        }
    }
    u.setzttext(u.tr(kContinuing) + " " + std::to_string(c.base) + " / " + std::to_string(total), false, 100);
}

}  // namespace orvex
