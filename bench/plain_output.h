#pragma once
// Benchmark reporters print without colour codes, so the closing
// "RATIO <name> <value>" lines start their lines even on a terminal.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace orvex::bench {

class PlainConsoleReporter : public benchmark::ConsoleReporter {
public:
    PlainConsoleReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
};

// Keeps each run's time per iteration, in seconds by function name, for the
// ratios printed at the end.
class TimeCollectingReporter : public PlainConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        PlainConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace orvex::bench
