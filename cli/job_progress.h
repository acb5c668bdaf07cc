#pragma once
// Following a job on the machine from the command line: a progress bar on a
// terminal (plain lines otherwise), and what the status line says about how
// the job is going.
#include <functional>
#include <string>
#include <vector>

#include "app/app.h"

namespace orvex::cli {

// "[#########...........]  45.20%  engraving  0:1:23.4"
std::string progressLine(double percent, const std::string& state, const std::string& clock, int width = 30);

// Texts of the status line that end a job, in the language of the CLI.
bool isJobFailure(const std::string& line);
bool isJobCompletion(const std::string& line);

// Every line the status line shows, as it shows it (an appended text is a
// new line of its own).
class StatusLines {
public:
    explicit StatusLines(Label& zttext);
    ~StatusLines() { zttext_.forget(observer_); }
    StatusLines(const StatusLines&) = delete;
    StatusLines& operator=(const StatusLines&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    // Lines shown since the last call.
    std::vector<std::string> fresh();

private:
    Label& zttext_;
    Label::ObserverId observer_ = 0;
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    std::string last_;
};

// Draws the bar for the connected machine's state; end() finishes its line.
class ProgressBar {
public:
    explicit ProgressBar(bool terminal) : terminal_(terminal) {}
    void show(double percent, const std::string& state, const std::string& clock);
    void end();

private:
    bool terminal_;
    bool drawn_ = false;
    std::string last_;
};

}  // namespace orvex::cli
