#include "sim/failure_modes.h"

namespace orvex::sim {

bool FailureModes::draw(SeededRandom& random, double pct) {
    if (pct <= 0) return false;
    if (pct >= 100) return true;
    // Hundredths of a percent are enough resolution for any test.
    return random.uniform(0, 9999) < int(pct * 100.0 + 0.5);
}

}  // namespace orvex::sim
