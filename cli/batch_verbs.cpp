// orvex-cli engrave --machine A --machine B and orvex-cli batch: several
// machines at once in one process and one loop, one application each.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>

#include "cli/batch_plan.h"
#include "cli/csv_table.h"
#include "cli/job_queue.h"
#include "cli/machine_worker.h"
#include "cli/verbs.h"

namespace orvex::cli {

namespace {

// Each machine keeps its own preference file beside the one given, so no
// application overwrites what another has saved.
std::string prefsFor(const std::string& base, const std::string& machine) {
    if (base.empty()) return {};
    std::string slug;
    for (char c : machine) slug += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return base + "." + slug;
}

std::string seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", s);
    return b;
}

// Keeps the block of machine lines at the bottom of a terminal. draw and say share drawn_, the
// number of lines now standing there, and have to be the only writers to the terminal while the
// loop runs, or the cursor moves miss their lines.
class Display {
public:
    explicit Display(bool terminal) : terminal_(terminal) {}
    // One line per machine, drawn over the last ones on a terminal.
    void draw(const std::vector<std::unique_ptr<MachineWorker>>& ws) {
        if (!terminal_) return;
        std::string out;
        // Moves the cursor up to the first of the old lines; each is then cleared and written
        // anew. This is left out at zero because terminals commonly read a count of 0 as 1.
        if (drawn_) out += "\x1b[" + std::to_string(drawn_) + "A";
        for (const auto& w : ws) out += "\r\x1b[2K" + w->name() + "  " + w->progress() + "\n";
        drawn_ = int(ws.size());
        std::cout << out << std::flush;
    }
    // A line of news: above the machines' lines on a terminal, which are drawn again below it.
    void say(const std::string& line) {
        // Goes up to the block and clears everything below, so the news takes its place. With
        // drawn_ back at 0 the next draw starts a fresh block underneath.
        if (terminal_ && drawn_) std::cout << "\x1b[" << drawn_ << "A\r\x1b[J";
        drawn_ = 0;
        std::cout << line << "\n" << std::flush;
    }

private:
    bool terminal_;
    int drawn_ = 0;
};

// Hands out the jobs, one at a time per machine, and follows every machine
// until all jobs have an outcome. The exit code of the worst outcome.
int runJobs(const Args& a, std::vector<PlannedJob> jobs, std::vector<std::string> names) {
    // A machine named only by a job needs a worker too, or nobody could take that job.
    for (const PlannedJob& j : jobs)
        if (!j.machine.empty() && std::find(names.begin(), names.end(), j.machine) == names.end())
            names.push_back(j.machine);
    if (names.empty()) {
        std::cerr << "orvex-cli: no machine to engrave on; name them with --machine or the plan's \"machines\"\n";
        return 2;
    }
    std::vector<std::unique_ptr<MachineWorker>> workers;
    for (const std::string& n : names) {
        auto w = std::make_unique<MachineWorker>(n, a, prefsFor(a.prefs, n));
        std::string error;
        // Every machine is opened before the first job is handed out, so a failure here ends the
        // run with code 2 while nothing has been started.
        if (!w->open(error)) {
            std::cerr << "orvex-cli: machine " << n << ": " << error << "\n";
            return 2;
        }
        workers.push_back(std::move(w));
    }
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    Display display(terminal);
    JobQueue queue(jobs);
    // A machine's outcome is its last status line as often as not; it is said once.
    std::map<const MachineWorker*, std::string> lastNote;
    auto sayOutcome = [&](const MachineWorker& w, const JobReport& r) {
        const bool said = lastNote[&w] == r.message;
        display.say(w.name() + ": " + r.job.label + " " + outcomeName(r.outcome) + (said ? "" : ": " + r.message));
    };
    // Passes a finished job's report from the worker to the queue and says what became of it. True
    // means there was a report, whether the job is done or goes back to the queue.
    auto collect = [&](MachineWorker& w) {
        auto r = w.takeReport();
        if (!r) return false;
        // A job can only move on if some other machine is still there, and after an interruption
        // it must not move at all.
        const bool another = std::any_of(workers.begin(), workers.end(),
                                         [&](const auto& o) { return o.get() != &w && !o->gone(); });
        // The report is moved into the queue on the next line, but its label and message are still
        // needed for the output.
        const JobReport copy = *r;
        if (queue.report(std::move(*r), another && !interrupted()))
            display.say(w.name() + ": " + copy.job.label + " goes to another machine (" + copy.message + ")");
        else
            sayOutcome(w, copy);
        return true;
    };
    std::map<const MachineWorker*, int> quarters;
    bool stopping = false;
    // Set one second back so that the first turn already draws.
    auto lastDraw = Clock::now() - std::chrono::seconds(1);
    for (;;) {
        const auto now = Clock::now();
        for (auto& w : workers) {
            w->driver().turn(now);
            w->step(now);
            for (const std::string& n : w->takeNotes())
                if (!terminal) {
                    display.say(w->name() + ": " + n);
                    lastNote[w.get()] = n;
                }
            // Plain output follows a job in steps of a quarter.
            if (const auto pct = w->percent(); pct && !terminal) {
                // Progress of 62 gives quarter 2 and prints "50%". Quarter 4 is never printed, as
                // the outcome line follows it, and a worker without a percentage starts again from
                // 0.
                const int quarter = int(*pct / 25);
                int& shown = quarters[w.get()];
                if (quarter > shown && quarter < 4) {
                    shown = quarter;
                    display.say(w->name() + ": " + std::to_string(quarter * 25) + "%");
                }
            } else if (!pct) {
                quarters[w.get()] = 0;
            }
        }
        // Done once, on the first turn that sees the interruption. The loop then keeps turning
        // until the workers have stopped and reported, while `stopping` prevents new jobs.
        if (interrupted() && !stopping) {
            stopping = true;
            for (auto& w : workers) w->stopJob(now);
            queue.stopAll();
        }
        // Reports come before the handing out below, so a job that returns to the queue can start
        // on another ready machine in the same turn.
        for (auto& w : workers) collect(*w);
        std::vector<MachineView> views;
        for (const auto& w : workers) views.push_back({w->name(), w->gone(), w->answered(), w->goneWhy()});
        queue.drop(views);
        for (auto& w : workers) {
            if (!w->ready() || stopping) continue;
            const auto job = queue.take(w->name());
            if (!job) continue;
            if (!terminal) display.say(w->name() + ": " + job->label + " starts");
            w->give(*job, now);
        }
        const bool working = std::any_of(workers.begin(), workers.end(), [](const auto& w) { return w->busy(); });
        if (queue.empty() && !working) {
            // A report given out on this turn is collected on the next.
            bool reported = false;
            // collect stands first in the expression so that it runs for every worker; the other
            // way round, the first report would keep the rest from being asked. A collected report
            // may refill the queue, hence the second look at it.
            for (auto& w : workers) reported = collect(*w) || reported;
            if (!reported && queue.empty()) break;
        }
        if (now - lastDraw >= std::chrono::milliseconds(200)) {
            display.draw(workers);
            lastDraw = now;
        }
        std::vector<pollfd> fds;
        // One entry per worker in the same order, since fds[i] is matched with workers[i] below.
        // poll ignores an entry with a negative descriptor.
        for (auto& w : workers) fds.push_back({w->driver().socketFd(), POLLIN, 0});
        const bool pumps = std::any_of(workers.begin(), workers.end(), [](const auto& w) { return w->driver().pumps(); });
        // The wait is short even when nothing arrives, because the drivers and workers also act on
        // time passing: 10 ms, or 2 ms when some driver has an event loop to pump.
        if (::poll(fds.data(), nfds_t(fds.size()), pumps ? 2 : 10) > 0)
            for (std::size_t i = 0; i < fds.size(); ++i)
                if (fds[i].fd >= 0 && (fds[i].revents & POLLIN)) workers[i]->driver().drain();
        for (auto& w : workers) w->driver().pump();
    }
    display.draw(workers);

    std::cout << "machine\tjob\toutcome\ttime\tpoints\tmessage\n";
    for (const JobReport& r : queue.reports())
        std::cout << r.machine << "\t" << r.job.label << "\t" << outcomeName(r.outcome) << "\t" << seconds(r.seconds)
                  << "\t" << r.points << "\t" << r.message << "\n";
    std::cout << std::flush;
    return queue.worstExitCode();
}

// Read as binary so that line breaks inside quoted CSV fields arrive unchanged. Nothing means the
// file could not be opened; an empty file gives an empty string.
std::optional<std::string> slurpFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Makes one copy of the job for each machine and ties it to that machine by name: A, B, A gives
// two jobs, one for A and one for B.
int engraveOnMany(const Args& a) {
    // A machine named twice engraves the job once.
    std::vector<std::string> names;
    for (const std::string& m : a.machines)
        if (std::find(names.begin(), names.end(), m) == names.end()) names.push_back(m);
    std::vector<PlannedJob> jobs;
    for (const std::string& m : names) {
        PlannedJob j;
        j.label = a.text ? "text" : std::filesystem::path(a.file).filename().string();
        j.machine = m;
        j.args = a;
        jobs.push_back(j);
    }
    return runJobs(a, jobs, names);
}

// Reads and checks the plan and the CSV file completely before runJobs opens any machine; a fault
// in either returns 2.
int batch(const Args& a) {
    const auto planText = slurpFile(a.file);
    if (!planText) {
        std::cerr << "orvex-cli: cannot read " << a.file << "\n";
        return 2;
    }
    std::optional<CsvTable> csv;
    if (!a.csv.empty()) {
        const auto csvText = slurpFile(a.csv);
        if (!csvText) {
            std::cerr << "orvex-cli: cannot read " << a.csv << "\n";
            return 2;
        }
        std::string error;
        if (!(csv = readCsv(*csvText, error))) {
            std::cerr << "orvex-cli: " << a.csv << ": " << error << "\n";
            return 2;
        }
    }
    std::vector<std::string> problems;
    // A plan named without a folder, such as "plan.json", has an empty parent path, so its files
    // are looked up in the current directory.
    const std::string folder = std::filesystem::path(a.file).parent_path().string();
    auto plan = readPlan(*planText, folder.empty() ? "." : folder, csv ? &*csv : nullptr, problems);
    if (!plan) {
        for (const std::string& p : problems) std::cerr << "orvex-cli: " << a.file << ": " << p << "\n";
        std::cerr << "orvex-cli: nothing was sent\n";
        return 2;
    }
    for (const PlannedJob& j : plan->jobs)
        if (!j.skipped.empty()) std::cerr << "orvex-cli: " << a.csv << ": " << j.label << " is skipped: " << j.skipped << "\n";
    std::vector<std::string> names = plan->machines;
    for (const std::string& m : a.machines)
        if (std::find(names.begin(), names.end(), m) == names.end()) names.push_back(m);
    return runJobs(a, plan->jobs, names);
}

}  // namespace orvex::cli
