/*
 * Turns the machine's reported state into the job bar's labels and keeps a notice of how the last
 * job ended. State reports set a flag that a job ran; an end report or a dropped link uses up that
 * flag and raises the notice. Pause presses, state reports and ticks share one label update, which
 * also watches for the link going away and coming back.
 */
#include "app/job_buttons.h"

#include "app/app.h"
#include "protocol/o.h"

namespace orvex {

namespace {
const Text kPause{"暂停", "Pause"};
const Text kResume{"继续", "Resume"};
// Indexed directly by the machine's state byte, so the order must follow the zt values: state 3
// reads "Online engraving paused".
const Text kStates[] = {
    {"空闲", "Idle"},
    {"离线雕刻中", "Engraving offline"},
    {"在线雕刻中", "Engraving online"},
    {"在线雕刻已暂停", "Online engraving paused"},
    {"离线雕刻已暂停", "Offline engraving paused"},
    {"正在下载", "Downloading"},
    {"正在预览", "Previewing"},
};
const Text kNotConnected{"未连接", "Not connected"};
const Text kOfflineDone{"离线雕刻已完成", "Offline engraving has been completed"};
const Text kSdDownloadDone{"SD下载已完成", "SD download has been completed"};
const Text kSdEngraveDone{"SD雕刻已完成", "SD engraving has been completed"};
const Text kOnlineDone{"在线雕刻已完成", "Online engraving has been completed"};
const Text kJobDone{"任务已结束", "The job has ended"};
const Text kStopped{"雕刻已停止", "The job was stopped"};
const Text kFailed{"雕刻失败", "The job failed"};
const Text kLost{"连接已断开，雕刻状态未知", "The connection was lost; the job's state is unknown"};

bool jobState(std::uint8_t z) { return z >= zt::ztlxdking && z <= zt::ztlxdowning; }
bool pausedState(std::uint8_t z) { return z == zt::ztzxpauseing || z == zt::ztlxpauseing; }
}  // namespace

JobButtons::JobButtons(App& app)
    : pausebtn(app.widgets.get<Button>("pausebtn")),
      pausebtnicon(app.widgets.get<Label>("pausebtnicon")),
      jobstatetext(app.widgets.get<Label>("jobstatetext")),
      jobnotice(app.widgets.get<Panel>("jobnotice")),
      jobnoticetext(app.widgets.get<Label>("jobnoticetext")),
      jobnoticeok(app.widgets.get<Button>("jobnoticeok")),
      app_(app) {
    jobnotice.setVisible(false);
}

void JobButtons::bind() {
    pausebtn.onPress = [this] { pauseOrResume(); };
    jobnoticeok.onPress = [this] { dismiss(); };
    refresh();
}

void JobButtons::pauseOrResume() {
    udp& u = app_.u;
    if (u.nowonline && u.nowclient && pausedState(u.nowclient->zt)) {
        // Resuming keeps the job-control rules: no pending start, pause and stop abandoned.
        u.vibrateIfEnabled();
        u.startjob();
        u.tsdisconnect();
    } else {
        u.pause();
    }
    refresh();
}

bool JobButtons::jobRunning() const {
    const udp& u = app_.u;
    return u.nowonline && u.nowclient && jobState(u.nowclient->zt);
}

void JobButtons::stateShown(std::uint8_t z) {
    if (jobState(z)) jobRan_ = true;
    refresh();
}

// A finish or failure is announced even if no job was seen running. Clearing jobRan_ at the end
// makes a repeated stop report drop out at the first line, and a link lost afterwards raises no
// second notice.
void JobButtons::ended(JobEnd how, int mode) {
    if (how == JobEnd::stopped && !jobRan_) return;  // a stop with nothing running
    switch (how) {
        case JobEnd::finished:
            // Modes 0 and 1 share one text; a mode outside the list, such as 4 or the default -1,
            // gets the general ending.
            show(mode == 0 || mode == 1 ? kOfflineDone
                 : mode == 2            ? kSdDownloadDone
                 : mode == 3            ? kSdEngraveDone
                 : mode == 5            ? kOnlineDone
                                        : kJobDone);
            break;
        case JobEnd::stopped: show(kStopped); break;
        case JobEnd::failed: show(kFailed); break;
    }
    noticeKind_ = int(how);
    jobRan_ = false;
}

void JobButtons::show(const Text& t) {
    lost_ = false;
    jobnoticetext.setText(app_.u.tr(t));
    jobnotice.setVisible(true);
}

void JobButtons::dismiss() {
    lost_ = false;
    jobnotice.setVisible(false);
    noticeKind_ = -1;
}

void JobButtons::refresh() {
    udp& u = app_.u;
    // Both parts are needed: the reads of nowclient->zt below rely on online to rule out a null
    // client.
    const bool online = u.nowonline && u.nowclient;
    // wasOnline_ still holds the previous call's value, so this fires only on the call that first
    // sees the link gone.
    if (wasOnline_ && !online && jobRan_) {
        show(kLost);
        noticeKind_ = int(JobEnd::failed);
        jobRan_ = false;
        // Must follow show(), which clears the flag for every other notice.
        lost_ = true;
    } else if (online && lost_) {
        // The machine answers again: the link is back, its state is known.
        if (jobnotice.visible()) dismiss();
        lost_ = false;
    }
    wasOnline_ = online;
    const bool paused = online && pausedState(u.nowclient->zt);
    pausebtn.setText(u.tr(paused ? kResume : kPause));
    pausebtnicon.setText(paused ? "start" : "pause");
    const std::uint8_t z = online ? u.nowclient->zt : 0;
    // A state past the end of the table, 7 or more, falls back to the first entry.
    jobstatetext.setText(u.tr(!online ? kNotConnected : z < std::size(kStates) ? kStates[z] : kStates[0]));
}

}  // namespace orvex
