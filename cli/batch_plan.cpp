/*
 * Turns the JSON text of a plan into engrave command lines, which parseArgs then reads like typed
 * ones. readPlan works in two passes: the first checks the members and gathers each job as a
 * PlanEntry, the second fills in the texts and makes a PlannedJob for each run. Faults of the plan
 * are gathered in `problems` and hold back the whole plan, while a fault of a single row's values
 * only marks that job as skipped. The table kMembers serves both directions, from a plan's field
 * to its option and, in inPlanWords, from an option back to the field.
 */
#include "cli/batch_plan.h"

#include <filesystem>
#include <map>

#include "cli/json_text.h"
#include "cli/text_fields.h"

namespace orvex::cli {

namespace {

// The kind decides which JSON type a field accepts and how it reaches the command line: Text and
// Number give the option and its value, Flag gives the option alone when true and nothing when
// false.
enum class Kind { Text, Number, Flag };

// A job's member and the engrave option it stands for.
struct Member {
    const char* name;
    const char* option;  // empty: not an option
    Kind kind;
};

// A field that is a plain option needs only its row here. "file", "text" and "machine" are picked
// out by name in readPlan; the "--text" of the second row serves only to translate messages.
constexpr Member kMembers[] = {
    {"file", "", Kind::Text},           {"text", "--text", Kind::Text},      {"machine", "", Kind::Text},
    {"mode", "--mode", Kind::Text},     {"time", "--time", Kind::Number},    {"power", "--power", Kind::Number},
    {"repeat", "--repeat", Kind::Number}, {"fill", "--fill", Kind::Number},
    {"cut_time", "--cut-time", Kind::Number}, {"cut_power", "--cut-power", Kind::Number},
    {"cut_repeat", "--cut-repeat", Kind::Number}, {"absolute", "--absolute", Kind::Flag},
    {"dither", "--dither", Kind::Text}, {"font", "--font", Kind::Number},    {"size", "--size", Kind::Number},
    {"bold", "--bold", Kind::Flag},     {"italic", "--italic", Kind::Flag},  {"align", "--align", Kind::Text},
    {"outline", "--outline", Kind::Number},
};

// Null for a name the table lacks, which readPlan reports as an unknown field.
const Member* member(const std::string& name) {
    for (const Member& m : kMembers)
        if (name == m.name) return &m;
    return nullptr;
}

// The number as it would be typed: 80 gives "80", 2.5 gives "2.5". Whether an option accepts a
// fraction is left to parseArgs.
std::string numberText(const Json& v) {
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return v.dump();
}

// The option names of the command line's messages as the plan's members.
std::string inPlanWords(std::string message) {
    for (const Member& m : kMembers) {
        if (!*m.option) continue;
        const std::string o = m.option;
        // Only an option at the very start and followed by a space is replaced, so "--cut-time
        // ..." becomes "\"cut_time\" ..." and a longer option that merely begins alike is left
        // alone.
        if (message.rfind(o + " ", 0) == 0) return "\"" + std::string(m.name) + "\"" + message.substr(o.size());
    }
    return message;
}

// A job between the two passes: its fields are checked, but the text still holds its field names
// in braces. The pointer finds the job's line again for later messages.
struct PlanEntry {
    std::string pointer;
    std::vector<std::string> words;  // the options, text and file left out
    std::string text, file, machine;
    bool hasText = false;
};

}  // namespace

std::optional<Plan> readPlan(const std::string& text, const std::string& folder, const CsvTable* csv,
                             std::vector<std::string>& problems) {
    std::string error;
    const auto doc = readJsonText(text, error);
    if (!doc) {
        problems.push_back(error);
        return std::nullopt;
    }
    const Json& v = doc->value;
    if (!v.is_object()) {
        problems.push_back("line 1: a plan is one JSON object, not " + kindOf(v));
        return std::nullopt;
    }
    Plan plan;
    long serial = 1;
    // Jobs are only gathered here and expanded after the loop, because "serial_start" may come
    // after "jobs" in the object and has to be known before the first text is filled.
    std::vector<PlanEntry> entries;
    for (const auto& [name, value] : v.items()) {
        const std::string p = memberPointer("", name);
        const std::string at = doc->at(p);
        if (name == "machines") {
            if (!value.is_array()) {
                problems.push_back(at + "\"machines\" takes a list of machines, not " + kindOf(value));
                continue;
            }
            // "any" is refused in this list because it names no machine; in a job it means
            // whichever of them is free.
            for (const Json& m : value) {
                if (!m.is_string() || m.get<std::string>().empty() || m.get<std::string>() == "any")
                    problems.push_back(at + "\"machines\" takes names of machines as texts");
                else plan.machines.push_back(m.get<std::string>());
            }
        } else if (name == "serial_start") {
            if (!value.is_number_integer()) problems.push_back(at + "\"serial_start\" takes a whole number, not " + kindOf(value));
            else serial = long(value.get<long long>());
        } else if (name == "jobs") {
            if (!value.is_array() || value.empty()) {
                problems.push_back(at + "\"jobs\" takes a list of one job or more");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& j = value[i];
                PlanEntry s;
                s.pointer = p + "/" + std::to_string(i);
                const std::string jobAt = doc->at(s.pointer) + "job " + std::to_string(i + 1) + ": ";
                if (!j.is_object()) {
                    problems.push_back(jobAt + "a job is an object, not " + kindOf(j));
                    continue;
                }
                for (const auto& [field, fv] : j.items()) {
                    const std::string fieldAt = doc->at(memberPointer(s.pointer, field)) + "job " + std::to_string(i + 1) + ": ";
                    const Member* m = member(field);
                    // A refused field does not end the job. The other fields are still read, so
                    // that one run reports as many problems as it can.
                    if (!m) {
                        problems.push_back(fieldAt + "unknown field \"" + field + "\"");
                        continue;
                    }
                    const bool fits = m->kind == Kind::Text ? fv.is_string()
                                      : m->kind == Kind::Flag ? fv.is_boolean()
                                                              : fv.is_number();
                    if (!fits) {
                        problems.push_back(fieldAt + "field \"" + field + "\" takes " +
                                           (m->kind == Kind::Text ? "a text" : m->kind == Kind::Flag ? "true or false" : "a number") +
                                           ", not " + kindOf(fv));
                        continue;
                    }
                    if (field == "file") s.file = fv.get<std::string>();
                    else if (field == "text") s.text = fv.get<std::string>(), s.hasText = true;
                    else if (field == "machine") s.machine = fv.get<std::string>() == "any" ? "" : fv.get<std::string>();
                    else if (m->kind == Kind::Flag) {
                        if (fv.get<bool>()) s.words.push_back(m->option);
                    } else {
                        s.words.push_back(m->option);
                        s.words.push_back(m->kind == Kind::Number ? numberText(fv) : fv.get<std::string>());
                    }
                }
                // The two sides are equal in just the two wrong cases: both given (true, true) or
                // neither (false, false). An empty "file" counts as not given, an empty "text" as
                // given; the latter is skipped further down.
                if (s.hasText == !s.file.empty()) {
                    problems.push_back(jobAt + "a job has either \"file\" or \"text\"");
                    continue;
                }
                // With the folder "plans", "logo.png" becomes "plans/logo.png"; an absolute path
                // stays as it is.
                if (!s.file.empty() && std::filesystem::path(s.file).is_relative())
                    s.file = (std::filesystem::path(folder) / s.file).string();
                entries.push_back(std::move(s));
            }
        } else {
            problems.push_back(at + "unknown field \"" + name + "\"");
        }
    }
    if (!v.contains("jobs")) problems.push_back("line 1: a plan needs \"jobs\"");

    // Each job once, or once per row when its text names the CSV file's fields.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlanEntry& s = entries[i];
        const std::string jobAt = doc->at(memberPointer(s.pointer, "text")) + "job " + std::to_string(i + 1) + ": ";
        std::vector<std::string> fields;
        if (s.hasText) {
            const auto f = textFields(s.text, error);
            if (!f) {
                problems.push_back(jobAt + "\"text\": " + error);
                continue;
            }
            fields = *f;
        }
        // This check also guards the uses of `csv` below, which may be null: past it, a text with
        // fields means there is a table.
        if (!fields.empty() && !csv) {
            problems.push_back(jobAt + "the text names the field {" + fields[0] + "}; give its values with --csv FILE");
            continue;
        }
        // A job without fields runs once even when a CSV file is given. One with fields runs once
        // per row, so a CSV file with nothing but its header gives no jobs.
        const std::size_t runs = fields.empty() ? 1 : csv->rows.size();
        for (std::size_t r = 0; r < runs; ++r) {
            PlannedJob job;
            job.label = "job " + std::to_string(i + 1);
            job.machine = s.machine;
            std::map<std::string, std::string> row;
            if (!fields.empty()) {
                const CsvTable::Row& csvRow = csv->rows[r];
                job.label += " row " + std::to_string(csvRow.number);
                if (csvRow.values.size() != csv->header.size())
                    job.skipped = "the row has " + std::to_string(csvRow.values.size()) + " fields, the header names " +
                                  std::to_string(csv->header.size());
                // Bounded by both lengths, since a row already marked as skipped may be shorter or
                // longer than the header.
                for (std::size_t k = 0; k < csvRow.values.size() && k < csv->header.size(); ++k)
                    row[csv->header[k]] = csvRow.values[k];
            }
            std::vector<std::string> argv{"engrave"};
            if (s.hasText) {
                std::string filled;
                if (job.skipped.empty()) {
                    if (const auto t = fillText(s.text, row, serial, error)) filled = *t;
                    else job.skipped = error;
                }
                if (job.skipped.empty() && filled.find_first_not_of(" \t\r\n") == std::string::npos)
                    job.skipped = "the text is empty once filled in";
                argv.push_back("--text");
                // A skipped job still goes through parseArgs, so that wrong settings are found
                // even if its row is bad. The dash only fills the place of the text and is not
                // engraved.
                argv.push_back(job.skipped.empty() ? filled : "-");
            } else {
                argv.push_back(s.file);
            }
            // The serial moves on for each run, file jobs and skipped rows included. Starting at
            // 5, three rows get 5, 6 and 7, and the third keeps 7 even if the second is skipped.
            ++serial;
            argv.insert(argv.end(), s.words.begin(), s.words.end());
            argv.push_back("--machine");
            argv.push_back(s.machine.empty() ? "any" : s.machine);
            std::string why;
            const auto args = parseArgs(argv, why);
            if (!args) {
                // A fault of the plan itself, the same for every row.
                problems.push_back(doc->at(s.pointer) + "job " + std::to_string(i + 1) + ": " + inPlanWords(why));
                break;
            }
            job.args = *args;
            plan.jobs.push_back(std::move(job));
        }
    }
    // Tested only at the end, after both passes have added what they found. The caller must hand
    // in an empty list, as anything in it makes the result nothing.
    if (!problems.empty()) return std::nullopt;
    return plan;
}

}  // namespace orvex::cli
