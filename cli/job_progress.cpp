/*
 * Follows a job as text: one half collects what the status line shows, the other draws how far the
 * job has come. StatusLines observes a label and stores its lines, which a follower fetches with
 * fresh() and sorts with the phrase tests. ProgressBar remembers what it last drew, so repeated
 * calls with unchanged values print nothing.
 */
#include "cli/job_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace orvex::cli {

namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

std::string progressLine(double percent, const std::string& state, const std::string& clock, int width) {
    // This comes before the clamp because clamp lets NaN through, and converting NaN to int is
    // undefined. Infinity also shows as 0, not 100.
    if (!std::isfinite(percent)) percent = 0;
    percent = std::clamp(percent, 0.0, 100.0);
    // Rounded down: 45.2 percent of 30 is 13.56, so 13 '#' and 17 '.'. `width` must not be
    // negative.
    const int filled = int(percent / 100 * width);
    std::string bar = "[" + std::string(std::size_t(filled), '#') + std::string(std::size_t(width - filled), '.') + "]";
    char pct[16];
    std::snprintf(pct, sizeof pct, "%7.2f%%", percent);
    return bar + pct + "  " + state + (clock.empty() ? "" : "  " + clock);
}

// Phrases are found anywhere in the line. Some of them also mean a lost link or a busy network, so
// JobFollower tests for those first.
bool isJobFailure(const std::string& line) {
    return contains(line, "error code:") || contains(line, "Failed to initialize online engraving") ||
           contains(line, "SD has no files") || contains(line, "Disconnected") ||
           contains(line, "Connection failed") || contains(line, "The machine is turned off") ||
           contains(line, "The machine is restarting") || contains(line, "the machine has been shut down") ||
           contains(line, "The network is busy and the sending failed");
}

bool isJobCompletion(const std::string& line) { return contains(line, "has been completed"); }

StatusLines::StatusLines(Label& zttext) : zttext_(zttext) {
    // The callback holds `this` and the label by reference, so the label must outlive this object,
    // whose destructor removes the observer.
    observer_ = zttext.observe([this, &zttext] {
        const std::string& t = zttext.text();
        if (t == last_) return;
        // An appended text keeps what was shown before it.
        std::string added = t;
        // After "A", the text "A\nB" adds only "B", while "AB" counts as wholly new. The size test
        // also keeps the index t[last_.size()] in range.
        if (!last_.empty() && t.size() > last_.size() && t.compare(0, last_.size(), last_) == 0 &&
            t[last_.size()] == '\n')
            added = t.substr(last_.size() + 1);
        last_ = t;
        std::size_t start = 0;
        while (start <= added.size()) {
            const std::size_t nl = added.find('\n', start);
            const std::string line = added.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!line.empty()) lines_.push_back(line);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    });
}

std::vector<std::string> StatusLines::fresh() {
    // `lines_` only grows, so `read_` stays a valid start and lines() still has the full record.
    std::vector<std::string> out(lines_.begin() + std::ptrdiff_t(read_), lines_.end());
    read_ = lines_.size();
    return out;
}

void ProgressBar::show(double percent, const std::string& state, const std::string& clock) {
    if (terminal_) {
        const std::string line = progressLine(percent, state, clock);
        if (line == last_) return;
        last_ = line;
        // The erase sequence clears the tail of a longer earlier line; without a newline, the
        // flush is what makes the bar appear.
        std::cout << "\r" << line << "\x1b[K" << std::flush;
        drawn_ = true;
        return;
    }
    // Plain lines: one per whole percent or change of state, never a flood.
    const int p = int(std::floor(std::clamp(std::isfinite(percent) ? percent : 0.0, 0.0, 100.0)));
    // The clock is left out of the key: 45.20 and 45.90 in one state both give 45 and print once.
    const std::string key = state + ":" + std::to_string(p);
    if (key == last_) return;
    last_ = key;
    std::cout << progressLine(percent, state, clock) << "\n" << std::flush;
}

void ProgressBar::end() {
    if (terminal_ && drawn_) std::cout << "\n" << std::flush;
    drawn_ = false;
}

}  // namespace orvex::cli
