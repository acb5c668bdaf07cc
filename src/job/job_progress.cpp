/*
 * Turns what a machine reports about a running job into a count of entries surely engraved, and
 * hashes a job so that it can be recognised later. begin has to come first, since it resets
 * everything, and nothing counts until accepted has run. Packet requests and progress figures both
 * go through reach, which can raise the count but not lower it; completed sets it to the total.
 */
#include "job/job_progress.h"

#include <algorithm>

#include "protocol/o.h"

namespace orvex {

namespace {
constexpr std::uint64_t fnvoffset = 1469598103934665603ULL;
constexpr std::uint64_t fnvprime = 1099511628211ULL;

// Takes the low `bytes` bytes of v, lowest first, so the result does not depend on the host's byte
// order.
void mix(std::uint64_t& h, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= fnvprime;
    }
}

bool engravingstate(std::uint8_t s) { return s >= zt::ztlxdking && s <= zt::ztlxpauseing; }
}  // namespace

std::uint64_t jobidentity(const PointList& l, const MachineValues& v) {
    std::uint64_t h = fnvoffset;
    mix(h, std::uint32_t(l.size()), 4);
    // What travels: 16 bits of each coordinate and the type.
    for (std::size_t i = 0; i < l.size(); ++i) {
        mix(h, std::uint32_t(l.listx[i]), 2);
        mix(h, std::uint32_t(l.listy[i]), 2);
        mix(h, l.lists[i], 1);
    }
    for (std::int32_t x : {v.pointtime, v.cuttime, v.dkA, v.cutA, v.dkpwm, v.cutpwm}) mix(h, std::uint32_t(x), 4);
    return h;
}

void JobProgress::begin(std::size_t total, std::size_t sent, std::size_t base, std::size_t prefix,
                        std::size_t packetpoints) {
    *this = JobProgress{};
    total_ = total;
    sent_ = sent;
    base_ = base;
    prefix_ = prefix;
    packetpoints_ = std::max<std::size_t>(1, packetpoints);
    certain_ = base;
}

void JobProgress::reach(std::size_t sentdone) {
    sentdone = std::min(sentdone, sent_);
    if (sentdone <= prefix_) return;
    // The added markers come off before the base goes on: with base 500, prefix 2 and total 1000,
    // sentdone 100 gives 598.
    certain_ = std::max(certain_, std::min(total_, base_ + sentdone - prefix_));
}

void JobProgress::accepted(std::uint8_t state) {
    if (complete_) return;
    accepted_ = true;
    laststate_ = state;
    engraving_ = state == zt::ztzxdking || state == zt::ztlxdking;
}

void JobProgress::packetasked(std::size_t p) {
    if (!accepted_ || complete_ || p <= machinelookahead) return;
    // A request for packet 10 leaves 10 - 6 = 4 packets as done, 800 entries at 200 to a packet.
    reach((p - machinelookahead) * packetpoints_);
}

void JobProgress::progress(std::uint8_t state, int ibfb) {
    if (!accepted_ || complete_) return;
    if (engravingstate(state)) engraving_ = true;
    // An idle figure counts only directly after an engraving state; laststate_ is overwritten
    // next, so a second idle figure in a row is dropped.
    const bool counts = engravingstate(state) || (state == zt::ztide && engravingstate(laststate_));
    laststate_ = state;
    if (!counts || !engraving_ || ibfb <= 0) return;
    // Rounded down: the machine's figure is rounded down from its count too.
    reach(std::size_t(std::min(ibfb, 10000)) * sent_ / 10000);
}

void JobProgress::completed() {
    if (!accepted_) return;
    complete_ = true;
    certain_ = total_;
}

}  // namespace orvex
