#pragma once
// What the preferences keep of the last jobs sent to one machine: enough to
// know, after a restart of the application, whether a job of the same point
// list and values ended early and how far it certainly got.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex {

struct ResumeRecord {
    std::uint64_t identity = 0;
    std::size_t total = 0;    // entries of the job
    std::size_t certain = 0;  // entries certainly engraved
    bool complete = false;
    bool absolute = true;     // built in the absolute-coordinate mode
    bool online = true;       // how it went the last time

    bool interrupted() const { return !complete && certain < total; }
};

// Records kept per machine, the latest first.
inline constexpr std::size_t keptresumerecords = 4;

std::string resumekey(std::uint32_t machineid);
// Lines "identity total certain complete absolute online"; unreadable lines are skipped.
std::vector<ResumeRecord> readresumerecords(const std::string& text);
std::string writeresumerecords(const std::vector<ResumeRecord>& records);
// Puts r first, replacing a record of the same identity, keeping the latest few.
void putresumerecord(std::vector<ResumeRecord>& records, const ResumeRecord& r);
std::optional<ResumeRecord> findresumerecord(const std::vector<ResumeRecord>& records, std::uint64_t identity);

}  // namespace orvex
