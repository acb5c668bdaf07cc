#pragma once
// One machine of a run that drives several: its own application (nothing
// is shared between machines), found, connected and given one job at a
// time. Nothing here waits: the loop that drives every machine turns each
// one's timers and then calls step().
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/driver.h"
#include "cli/job_follow.h"
#include "cli/job_progress.h"
#include "cli/job_queue.h"
#include "cli/machine_connect.h"

namespace orvex::cli {

using Clock = std::chrono::steady_clock;

class MachineWorker {
public:
    // `common` gives the probes, the access code and the waits; `prefsPath`
    // this machine's own preference file (empty: a temporary one).
    MachineWorker(std::string name, const Args& common, std::string prefsPath);

    const std::string& name() const { return name_; }
    // Starts the application and the search; false with the reason.
    bool open(std::string& error);
    Driver& driver() { return *driver_; }

    void step(Clock::time_point now);
    bool ready() const { return phase_ == Phase::Ready; }
    bool busy() const { return phase_ == Phase::Following || phase_ == Phase::Stopping; }
    // Found nothing, lost its link or failed a job: it takes no more jobs.
    bool gone() const { return phase_ == Phase::Gone; }
    bool answered() const { return answered_; }
    const std::string& goneWhy() const { return goneWhy_; }

    void give(const PlannedJob& job, Clock::time_point now);
    std::optional<JobReport> takeReport();
    // The user's interrupt: a running job is stopped and its answer awaited.
    void stopJob(Clock::time_point now);
    // What it does now, for its line on a terminal.
    std::string progress() const;
    // How far the running job is, in percent; nothing while none runs.
    std::optional<double> percent() const;
    // Status lines shown since the last call.
    std::vector<std::string> takeNotes();

private:
    enum class Phase { Finding, Connecting, Ready, Following, Stopping, Gone };
    void finish(Outcome o, const std::string& message);
    void leave(const std::string& why);

    std::string name_;
    Args common_;
    std::string prefsPath_;
    std::unique_ptr<Driver> driver_;
    std::unique_ptr<StatusLines> lines_;
    std::optional<MachineName> wanted_;
    client* machine_ = nullptr;
    Phase phase_ = Phase::Finding;
    Clock::time_point searchStart_{}, deadline_{};
    bool answered_ = false;
    std::string goneWhy_;
    std::vector<std::string> notes_;

    std::optional<PlannedJob> job_;
    Clock::time_point jobStart_{};
    std::size_t points_ = 0;
    bool started_ = false;
    std::unique_ptr<JobFollower> follower_;  // the running or last job's
    std::optional<JobReport> report_;
};

}  // namespace orvex::cli
