#include "sim/machine_records.h"

namespace orvex::sim {

std::uint16_t batteryCheckReading(const TelemetrySample& t, bool hasBattery, bool idle) {
    if (!hasBattery) return 0;
    if (!idle) return 1;
    if (t.power == 1) return 2;
    return t.batv;
}

}  // namespace orvex::sim
