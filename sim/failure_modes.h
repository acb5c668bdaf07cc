#pragma once
// The seeded draws behind the loss and duplication failure modes, and the
// named switches a test flips.
#include <cstdint>

#include "platform/random.h"
#include "sim/counters.h"

namespace orvex::sim {

class FailureModes {
public:
    FailureModes(double lossPct, double dupPct, int delayMs, std::uint64_t seed)
        : lossPct_(lossPct), dupPct_(dupPct), delayMs_(delayMs), lossRandom_(seed),
          dupRandom_(seed ^ 0x9E3779B97F4A7C15ull) {}

    bool dropIncoming() { return draw(lossRandom_, lossPct_); }
    bool dropOutgoing() { return draw(lossRandom_, lossPct_); }
    bool duplicateOutgoing() { return draw(dupRandom_, dupPct_); }
    int delayMs() const { return delayMs_; }

    void setLoss(double pct) { lossPct_ = pct; }
    void setDup(double pct) { dupPct_ = pct; }
    void setDelay(int ms) { delayMs_ = ms < 0 ? 0 : ms; }

    // Silent: the machine still reads its socket but sends nothing at all.
    bool silent = false;

    // How many copies of one outgoing message leave (0 when silent or lost,
    // 2 when duplicated), counted where the tests read them.
    int outgoingCopies(SimCounters& counts) {
        if (silent) {
            ++counts.suppressedOut;
            return 0;
        }
        if (dropOutgoing()) {
            ++counts.droppedByLossOut;
            return 0;
        }
        if (!duplicateOutgoing()) return 1;
        ++counts.duplicatedOut;
        return 2;
    }

private:
    // Each mode has its own generator, so switching duplication on does not
    // change which datagrams the loss mode drops for a given seed.
    static bool draw(SeededRandom& random, double pct);

    double lossPct_;
    double dupPct_;
    int delayMs_;
    SeededRandom lossRandom_;
    SeededRandom dupRandom_;
};

}  // namespace orvex::sim
