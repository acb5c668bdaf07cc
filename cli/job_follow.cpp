#include "cli/job_follow.h"

#include <iostream>

#include "cli/machine_line.h"
#include "protocol/o.h"

namespace orvex::cli {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool working(std::uint8_t state) { return state != zt::ztide && state != zt::ztpreviewing; }

}  // namespace

int refuseJob(App& app, int mode, const std::function<bool(const std::string&)>& shown) {
    const auto why = app.f.jobrefusal(std::uint8_t(mode));
    if (!why) return 0;
    if (!shown || !shown(*why)) std::cerr << "orvex-cli: " << oneLine(*why) << "\n";
    return 2;
}

bool isLinkGiveUp(const std::string& line) {
    // WiFi: the reliable send's give-up and the online check's; Bluetooth LE:
    // its give-up and a reconnection that failed. A reconnection under way is none.
    if (contains(line, "Reconnecting")) return false;
    return line.starts_with("Disconnected") || line.starts_with("Connection failed") ||
           contains(line, "Failed to send data");
}

JobFollower::JobFollower(App& app) : app_(app), lines_(app.u.zttext), reportsSeen_(app.u.statusReports) {
    app_.f.lastrefusal.clear();
}

void JobFollower::end(JobEnding how, std::string text) {
    ending_ = how;
    text_ = std::move(text);
}

bool JobFollower::step() {
    if (ending_ != JobEnding::running) return true;
    udp& u = app_.u;
    for (const std::string& l : lines_.fresh()) {
        if (ending_ != JobEnding::running) break;
        if (contains(l, "Reconnecting")) continue;  // the link comes back on its own
        if (isJobCompletion(l))
            end(JobEnding::completed, l);
        else if (isLinkGiveUp(l))
            end(JobEnding::linklost, "the link to the machine was lost (" + l +
                                         "); the job's state on the machine is unknown");
        else if (contains(l, "The network is busy")) {
            // Every slot busy: a job not yet started never will be; a running one goes on.
            if (!running_) end(JobEnding::failed, l);
        } else if (isJobFailure(l))
            end(JobEnding::failed, l);
    }
    if (ending_ != JobEnding::running) return true;
    if (!app_.f.lastrefusal.empty()) {
        end(JobEnding::refused, app_.f.lastrefusal);
        return true;
    }
    if (app_.m.msgbox.visible() && app_.m.ok.visible()) {
        // A question or a refusal in the message box (not a wait notice):
        // the command line cannot answer it.
        end(JobEnding::failed, app_.m.text.text());
        return true;
    }
    // Over Bluetooth LE the subscription drops while the link reconnects on its own.
    if (u.nowonline) wasOnline_ = true;
    if (u.nowisudp && wasOnline_ && !u.nowonline) {
        end(JobEnding::linklost, "the link to the machine was lost; the job's state on the machine is unknown");
        return true;
    }
    const client* c = u.nowclient;
    if (!c) return false;
    if (working(c->zt)) {
        running_ = true;
        idleReports_ = 0;
    }
    if (u.statusReports != reportsSeen_) {
        reportsSeen_ = u.statusReports;
        if (running_ && c->zt == zt::ztide && ++idleReports_ >= idleReportsToEnd)
            end(JobEnding::stopped,
                "the job ended before it was complete (stopped on the machine or by another application)");
    }
    return ending_ != JobEnding::running;
}

int JobFollower::exitCode() const {
    switch (ending_) {
        case JobEnding::running: return -1;
        case JobEnding::completed: return 0;
        case JobEnding::refused: return 2;
        case JobEnding::failed:
        case JobEnding::stopped:
        case JobEnding::linklost: break;
    }
    return 1;
}

}  // namespace orvex::cli
