#pragma once
// How far the machine has certainly engraved a job, from what it tells the
// application while it runs: the point packets it pulls (online) and its
// progress figures. Everything is counted in entries of the job as it was
// first built, so a continued job keeps counting for the job it continues.
#include <cstddef>
#include <cstdint>

#include "job/machine_values.h"
#include "job/point_list.h"

namespace orvex {

// Packets the machine may hold ahead of the one it engraves; the points in
// them count as not engraved.
inline constexpr std::size_t machinelookahead = 6;

// The job's identity: its entries and its engraving values.
std::uint64_t jobidentity(const PointList& list, const MachineValues& v);

class JobProgress {
public:
    // A job of `sent` entries goes to the machine. Its entry i is entry
    // base + i - prefix of the original job (the first `prefix` entries are
    // added markers); `total` is the original job's length.
    void begin(std::size_t total, std::size_t sent, std::size_t base, std::size_t prefix, std::size_t packetpoints);

    // The machine asked for point packet p (online only).
    void packetasked(std::size_t p);
    // A state with the progress figure (hundredths of a percent) that came
    // with it. A figure counts once the machine engraves this job: not while
    // it downloads, and at an end only after it has engraved.
    void progress(std::uint8_t state, int ibfb);
    // The machine took the job's header with this state; before that, its
    // figures may still be those of a job before.
    void accepted(std::uint8_t state);
    // The machine said the job is finished.
    void completed();

    bool started() const { return accepted_; }
    bool complete() const { return complete_; }
    // Entries of the original job certainly engraved.
    std::size_t certain() const { return certain_; }
    std::size_t total() const { return total_; }

private:
    void reach(std::size_t sentdone);

    std::size_t total_ = 0, sent_ = 0, base_ = 0, prefix_ = 0, packetpoints_ = 200;
    std::size_t certain_ = 0;
    std::uint8_t laststate_ = 255;
    bool accepted_ = false;
    bool engraving_ = false;
    bool complete_ = false;
};

}  // namespace orvex
