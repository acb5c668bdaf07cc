#pragma once
// A batch plan: the jobs to engrave, each a file or a text with its
// settings and either a named machine or any free one; a text's fields
// filled from a CSV file, one job per row.
//
// {"machines": ["10.0.0.7", "10.0.0.8"], "serial_start": 1,
//  "jobs": [{"text": "{name} #{n:03}", "size": 60, "machine": "any"},
//           {"file": "logo.png", "machine": "10.0.0.7", "power": 80}]}
#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/csv_table.h"

namespace orvex::cli {

struct PlannedJob {
    std::string label;    // "job 2", "job 1 row 3": how reports name it
    std::string machine;  // as --machine takes it; empty: any free machine
    Args args;            // an engrave command line: the file or the text, the settings
    std::string skipped;  // why this row cannot be engraved; such a job is reported, never run
};

struct Plan {
    std::vector<std::string> machines;  // the machines of "any" jobs
    std::vector<PlannedJob> jobs;       // in the order they are handed out
};

// Nothing, with every problem (and its line) in `problems`, when the plan
// cannot be run as a whole. Files are found relative to `folder`.
std::optional<Plan> readPlan(const std::string& text, const std::string& folder, const CsvTable* csv,
                             std::vector<std::string>& problems);

}  // namespace orvex::cli
