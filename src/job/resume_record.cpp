/*
 * Converts resume records between a list ordered newest first and text with one line per record.
 * Reading keeps the order of the lines, putting moves a job to the front, and writing follows the
 * list, so position alone carries the age and nothing is sorted.
 */
#include "job/resume_record.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace orvex {

std::string resumekey(std::uint32_t machineid) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "jobresume.%08" PRIX32, machineid);
    return buf;
}

std::vector<ResumeRecord> readresumerecords(const std::string& text) {
    std::vector<ResumeRecord> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && out.size() < keptresumerecords) {
        unsigned long long id = 0, total = 0, certain = 0;
        int complete = 0, absolute = 0, online = 0;
        char end = 0;
        // The final %c has to find nothing: a seventh item makes the result 7 and a short line
        // makes it less than 6, so both are skipped.
        if (std::sscanf(line.c_str(), "%llx %llu %llu %d %d %d %c", &id, &total, &certain, &complete, &absolute,
                        &online, &end) != 6)
            continue;
        if (certain > total) continue;
        ResumeRecord r;
        r.identity = id;
        r.total = std::size_t(total);
        r.certain = std::size_t(certain);
        r.complete = complete != 0;
        r.absolute = absolute != 0;
        r.online = online != 0;
        out.push_back(r);
    }
    return out;
}

std::string writeresumerecords(const std::vector<ResumeRecord>& records) {
    std::string s;
    char buf[96];
    for (const ResumeRecord& r : records) {
        // The longest line is 65 characters (16 hex digits, two numbers of up to 20 digits, three
        // flags, separators), which fits buf.
        std::snprintf(buf, sizeof buf, "%016llx %llu %llu %d %d %d\n", (unsigned long long)r.identity,
                      (unsigned long long)r.total, (unsigned long long)r.certain, r.complete ? 1 : 0,
                      r.absolute ? 1 : 0, r.online ? 1 : 0);
        s += buf;
    }
    return s;
}

void putresumerecord(std::vector<ResumeRecord>& records, const ResumeRecord& r) {
    // r must not refer to an element of records, because erasing would change it before the
    // insert.
    for (auto it = records.begin(); it != records.end();)
        it = it->identity == r.identity ? records.erase(it) : it + 1;
    records.insert(records.begin(), r);
    if (records.size() > keptresumerecords) records.resize(keptresumerecords);
}

std::optional<ResumeRecord> findresumerecord(const std::vector<ResumeRecord>& records, std::uint64_t identity) {
    for (const ResumeRecord& r : records)
        if (r.identity == identity) return r;
    return std::nullopt;
}

}  // namespace orvex
