#pragma once
// Following one application's job on its machine until the machine says how
// it ended or the link is given up: a piece each verb (and each machine of a
// run over several) uses once per job.
#include <cstdint>
#include <functional>
#include <string>

#include "app/app.h"
#include "cli/job_progress.h"

namespace orvex::cli {

// The preparation's checks for `mode` before any machine is asked to start:
// its message on stderr (unless `shown` says the status line printed it
// already) and 2 when it refuses, else 0.
int refuseJob(App& app, int mode, const std::function<bool(const std::string&)>& shown = {});

enum class JobEnding {
    running,    // not ended yet
    completed,  // the machine reported the job complete
    failed,     // the machine reported a failure, or asked what the command line cannot answer
    stopped,    // the machine went idle without a completion (stopped there or by another application)
    refused,    // the preparation refused the job once the machine had answered
    linklost,   // the link was given up: what the machine does now is unknown
};

// Status lines that say the link itself was given up.
bool isLinkGiveUp(const std::string& line);

class JobFollower {
public:
    // Attach before the job is started, so no line is missed.
    explicit JobFollower(App& app);
    // One look at the application; true once the job has ended.
    bool step();
    JobEnding ending() const { return ending_; }
    // What the machine or the link said, as shown; or the command line's own words.
    const std::string& text() const { return text_; }
    // 0 completed, 1 failed, stopped or link lost, 2 refused; -1 while running.
    int exitCode() const;
    // The machine was seen working on the job.
    bool started() const { return running_; }

    // Idle status reports in a row, after work, that end a job without a
    // completion: the machine's own completion report is resent for less
    // than this, and one stale answer never makes a row.
    static constexpr int idleReportsToEnd = 3;

private:
    void end(JobEnding how, std::string text);

    App& app_;
    StatusLines lines_;
    JobEnding ending_ = JobEnding::running;
    std::string text_;
    bool running_ = false;
    bool wasOnline_ = false;
    int reportsSeen_ = 0;
    int idleReports_ = 0;
};

}  // namespace orvex::cli
