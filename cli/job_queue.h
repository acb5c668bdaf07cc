#pragma once
// The jobs of a run over several machines: which job a free machine takes,
// what happens to a job whose machine failed, and the outcomes so far.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_plan.h"

namespace orvex::cli {

// In the order of their exit codes: the run's status is its worst outcome.
enum class Outcome { Completed, Failed, Skipped, NoAnswer, Stopped };
int exitCodeOf(Outcome o);
const char* outcomeName(Outcome o);

struct JobReport {
    PlannedJob job;
    std::string machine;
    Outcome outcome = Outcome::Failed;
    std::string message;
    double seconds = 0;
    std::size_t points = 0;
    bool started = false;  // the machine began to engrave it
};

// What the queue needs to know of a machine.
struct MachineView {
    std::string name;
    bool gone = false;      // takes no more jobs
    bool answered = false;  // was ever found
    std::string why;        // why it is gone
};

class JobQueue {
public:
    // Jobs already known to be skipped are reported at once.
    explicit JobQueue(const std::vector<PlannedJob>& jobs);

    // The job a free machine takes: the first that names it, else the first for any machine.
    std::optional<PlannedJob> take(const std::string& machine);
    // A job's outcome. A job for any machine that failed before it began to
    // engrave goes back to the front while another machine is left: true then.
    bool report(JobReport r, bool anotherLeft);
    // Jobs no machine left can run are reported as not run.
    void drop(const std::vector<MachineView>& machines);
    // The user's interrupt: nothing more starts.
    void stopAll();

    bool empty() const { return pending_.empty(); }
    const std::vector<JobReport>& reports() const { return reports_; }
    int worstExitCode() const;

private:
    void unrun(const PlannedJob& j, Outcome o, const std::string& why);
    std::deque<PlannedJob> pending_;
    std::vector<JobReport> reports_;
};

}  // namespace orvex::cli
