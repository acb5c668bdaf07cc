/*
 * Hands out the jobs of a run and records how they ended. Jobs wait in `pending_` until take()
 * removes one for a machine; report() then files its outcome in `reports_` or puts it back. A job
 * that has been taken is in neither list until it is reported, so empty() can be true while
 * machines are still engraving. drop() and stopAll() turn waiting jobs into reports.
 */
#include "cli/job_queue.h"

#include <algorithm>

namespace orvex::cli {

// worstExitCode() takes the largest of these, so a worse outcome needs a higher number.
int exitCodeOf(Outcome o) {
    switch (o) {
        case Outcome::Completed: return 0;
        case Outcome::Failed: return 1;
        case Outcome::Skipped: return 2;
        case Outcome::NoAnswer: return 3;
        case Outcome::Stopped: return 130;
    }
    return 1;
}

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Completed: return "completed";
        case Outcome::Failed: return "failed";
        case Outcome::Skipped: return "skipped";
        case Outcome::NoAnswer: return "no answer";
        case Outcome::Stopped: return "stopped";
    }
    return "failed";
}

JobQueue::JobQueue(const std::vector<PlannedJob>& jobs) {
    for (const PlannedJob& j : jobs) {
        if (j.skipped.empty()) pending_.push_back(j);
        else unrun(j, Outcome::Skipped, j.skipped);
    }
}

// `started`, `seconds` and `points` keep their defaults, as nothing was engraved; "-" stands for a
// job that named no machine.
void JobQueue::unrun(const PlannedJob& j, Outcome o, const std::string& why) {
    JobReport r;
    r.job = j;
    r.machine = j.machine.empty() ? "-" : j.machine;
    r.outcome = o;
    r.message = why;
    reports_.push_back(std::move(r));
}

std::optional<PlannedJob> JobQueue::take(const std::string& machine) {
    // With an any-machine job A ahead of B, which names M1, take("M1") gives B first and A on the
    // next call.
    auto it = std::find_if(pending_.begin(), pending_.end(), [&](const PlannedJob& j) { return j.machine == machine; });
    if (it == pending_.end())
        it = std::find_if(pending_.begin(), pending_.end(), [](const PlannedJob& j) { return j.machine.empty(); });
    if (it == pending_.end()) return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    PlannedJob j = *it;
    pending_.erase(it);
    return j;
}

bool JobQueue::report(JobReport r, bool anotherLeft) {
    // Once the head has moved the piece is spoilt or half done: engraving it
    // again elsewhere would not make it whole.
    if (r.outcome == Outcome::Failed && !r.started && r.job.machine.empty() && anotherLeft) {
        pending_.push_front(r.job);
        return true;
    }
    reports_.push_back(std::move(r));
    return false;
}

void JobQueue::drop(const std::vector<MachineView>& machines) {
    // With an empty list both are false, and waiting jobs for any machine end as NoAnswer.
    const bool anyLeft = std::any_of(machines.begin(), machines.end(), [](const MachineView& m) { return !m.gone; });
    const bool anyAnswered = std::any_of(machines.begin(), machines.end(), [](const MachineView& m) { return m.answered; });
    for (auto it = pending_.begin(); it != pending_.end();) {
        const auto named = std::find_if(machines.begin(), machines.end(),
                                        [&](const MachineView& m) { return m.name == it->machine; });
        // A job naming a machine that is not in the list stays pending.
        if (!it->machine.empty() && named != machines.end() && named->gone) {
            // unrun() copies the job, so it has to come before the erase.
            unrun(*it, named->answered ? Outcome::Failed : Outcome::NoAnswer,
                  "not run: machine " + it->machine + " " + named->why);
            it = pending_.erase(it);
        } else if (it->machine.empty() && !anyLeft) {
            unrun(*it, anyAnswered ? Outcome::Failed : Outcome::NoAnswer, "not run: no machine is left");
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

void JobQueue::stopAll() {
    // Covers waiting jobs only; one already taken still needs its own report().
    for (const PlannedJob& j : pending_) unrun(j, Outcome::Stopped, "not started: interrupted");
    pending_.clear();
}

int JobQueue::worstExitCode() const {
    // Zero when nothing was reported; completed, skipped and failed together give 2.
    int worst = 0;
    for (const JobReport& r : reports_) worst = std::max(worst, exitCodeOf(r.outcome));
    return worst;
}

}  // namespace orvex::cli
