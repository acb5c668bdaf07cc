#include "cli/machine_worker.h"

#include <algorithm>
#include <cstdlib>

#include "cli/common.h"
#include "cli/job_file.h"
#include "cli/machine_line.h"
#include "cli/text_job.h"
#include "cli/work_area.h"

namespace orvex::cli {

namespace {

constexpr auto kStopAnswer = std::chrono::seconds(5);

bool engraving(int state) {
    return state == zt::ztlxdking || state == zt::ztzxdking || state == zt::ztzxpauseing || state == zt::ztlxpauseing;
}

}  // namespace

MachineWorker::MachineWorker(std::string name, const Args& common, std::string prefsPath)
    : name_(std::move(name)), common_(common), prefsPath_(std::move(prefsPath)) {}

bool MachineWorker::open(std::string& error) {
    wanted_ = machineName(name_, error);
    if (!wanted_) return false;
    std::vector<std::string> probes = common_.probes;
    if (!wanted_->id) probes.push_back(name_);
    const auto probeList = probeText(probes);
    if (!probeList) {
        error = "a probe address cannot be resolved";
        return false;
    }
    DriverOptions o;
    o.prefsPath = prefsPath_;
    o.probeaddrs = *probeList;
    driver_ = std::make_unique<Driver>(o);
    if (!driver_->start()) {
        error = "cannot open a UDP socket on port 3333 or any port above it";
        return false;
    }
    App& app = driver_->app();
    app.u.autoadd = false;
    lines_ = std::make_unique<StatusLines>(app.u.zttext);
    searchStart_ = Clock::now();
    deadline_ = searchStart_ + std::chrono::milliseconds(waitMs(common_, 10000));
    return true;
}

void MachineWorker::leave(const std::string& why) {
    phase_ = Phase::Gone;
    goneWhy_ = why;
}

void MachineWorker::finish(Outcome o, const std::string& message) {
    JobReport r;
    r.job = *job_;
    r.machine = name_;
    r.outcome = o;
    r.message = message;
    r.seconds = std::chrono::duration<double>(Clock::now() - jobStart_).count();
    r.points = std::max(points_, driver_->app().f.list.size());
    r.started = started_;
    report_ = std::move(r);
    job_.reset();
    // A failure or a stop ends this machine's part of the run.
    if (o == Outcome::Completed || o == Outcome::Skipped) phase_ = Phase::Ready;
    else leave(message);
}

void MachineWorker::step(Clock::time_point now) {
    App& app = driver_->app();
    std::vector<std::string> fresh = lines_ ? lines_->fresh() : std::vector<std::string>{};
    for (const std::string& l : fresh) notes_.push_back(oneLine(l));
    switch (phase_) {
        case Phase::Finding:
            if ((machine_ = listedMachine(app, *wanted_))) {
                answered_ = true;
                // An id is only a claim: wait one search cycle for another endpoint making it.
                if (wanted_->id) {
                    if (!machine_->rival && now < searchStart_ + std::chrono::milliseconds(idSettleMs)) return;
                    if (const auto why = claimedTwice(app, *machine_, name_)) {
                        leave(*why);
                        return;
                    }
                }
                std::string error;
                if (selectMachine(app, machine_, false, common_.code, error)) {
                    leave(error);
                    return;
                }
                phase_ = Phase::Connecting;
                deadline_ = now + std::chrono::milliseconds(waitMs(common_, 5000));
            } else if (now >= deadline_) {
                leave("did not answer");
            }
            return;
        case Phase::Connecting:
            if (app.u.nowonline) phase_ = Phase::Ready;
            else if (now >= deadline_) leave("did not answer the connect request");
            return;
        case Phase::Ready:
            for (const std::string& l : fresh)
                if (isJobFailure(l)) {
                    leave(oneLine(l));
                    return;
                }
            return;
        case Phase::Following:
        case Phase::Stopping: break;
        case Phase::Gone: return;
    }
    if (phase_ == Phase::Stopping) {
        for (const std::string& l : fresh) {
            if (isJobFailure(l)) return finish(Outcome::Stopped, oneLine(l));
            if (isJobCompletion(l)) return finish(Outcome::Completed, oneLine(l));
            if (l == "Stop") return finish(Outcome::Stopped, "stopped by the user");
        }
        if (now >= deadline_) finish(Outcome::Stopped, "stopped by the user; the machine did not confirm it");
        return;
    }
    points_ = std::max(points_, app.f.list.size());
    if (const client* c = app.u.nowclient; c && engraving(c->zt)) started_ = true;
    // The machine's own word ends a job, or the link given up; never a wait.
    JobFollower& follow = *follower_;
    if (!follow.step()) return;
    switch (follow.ending()) {
        case JobEnding::completed: return finish(Outcome::Completed, oneLine(follow.text()));
        case JobEnding::refused: return finish(Outcome::Skipped, oneLine(follow.text()));
        default: return finish(Outcome::Failed, oneLine(follow.text()));
    }
}

void MachineWorker::give(const PlannedJob& job, Clock::time_point now) {
    job_ = job;
    jobStart_ = now;
    points_ = 0;
    started_ = false;
    phase_ = Phase::Following;
    if (!job.skipped.empty()) return finish(Outcome::Skipped, job.skipped);
    App& app = driver_->app();
    const Args& a = job.args;
    std::string error;
    std::optional<JobFile> file;
    if (!a.text && !(file = readJobFile(a.file, error))) return finish(Outcome::Skipped, oneLine(error));
    // The last job's items leave the work area first.
    app.f.deletepic(1, false);
    app.f.deletepic(2, false);
    applySettings(app, a.job);
    if (a.text ? !composeText(app, *a.text, error) : !composeWorkArea(app, *file, error))
        return finish(Outcome::Skipped, oneLine(error));
    applyDither(app, a.job);
    const int mode = *modeNumber(a.job.mode);
    if (const auto why = app.f.jobrefusal(std::uint8_t(mode))) return finish(Outcome::Skipped, oneLine(*why));
    follower_ = std::make_unique<JobFollower>(app);
    app.u.play(std::uint8_t(mode));
    if (app.u.checkreply(o::report_zt))
        return finish(Outcome::Failed, "the job could not be started (" + oneLine(app.u.zttext.text()) + ")");
}

void MachineWorker::stopJob(Clock::time_point now) {
    if (phase_ == Phase::Following) {
        driver_->app().u.stop();
        phase_ = Phase::Stopping;
        deadline_ = now + kStopAnswer;
    } else if (phase_ != Phase::Stopping && phase_ != Phase::Gone) {
        leave("interrupted");
    }
}

std::optional<JobReport> MachineWorker::takeReport() {
    auto r = std::move(report_);
    report_.reset();
    return r;
}

std::vector<std::string> MachineWorker::takeNotes() { return std::exchange(notes_, {}); }

std::optional<double> MachineWorker::percent() const {
    if (phase_ != Phase::Following || !follower_ || !follower_->started()) return std::nullopt;
    return std::strtod(driver_->app().widgets.get<Label>("nowbfblabel").text().c_str(), nullptr);
}

std::string MachineWorker::progress() const {
    switch (phase_) {
        case Phase::Finding: return "searching";
        case Phase::Connecting: return "connecting";
        case Phase::Ready: return "ready";
        case Phase::Gone: return "stopped: " + goneWhy_;
        case Phase::Stopping: return "stopping " + job_->label;
        case Phase::Following: break;
    }
    App& app = driver_->app();
    const client* c = app.u.nowclient;
    const std::string state = c ? stateName(c->zt) : "-";
    const double pct = percent().value_or(0.0);
    return job_->label + "  " + progressLine(pct, state, app.widgets.get<Label>("nowtimelabel").text(), 20);
}

}  // namespace orvex::cli
