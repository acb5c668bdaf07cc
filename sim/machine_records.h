#pragma once
// What a simulated machine remembers whichever link it is reached by: its
// settings record (RAM and SD) and its factory and usage records. Its WiFi
// side and its Bluetooth LE side hold the same one, so a save over one link
// is read back over the other.
#include <cstdint>
#include <memory>

#include "sim/options.h"
#include "sim/settings_store.h"
#include "sim/telemetry.h"
#include "sim/usage_records.h"

namespace orvex::sim {

struct MachineRecords {
    explicit MachineRecords(const SimOptions& options) : settings(options), usage(options) {}
    SettingsStore settings;
    UsageRecords usage;
};

inline std::shared_ptr<MachineRecords> recordsFor(const SimOptions& options) {
    return std::make_shared<MachineRecords>(options);
}

// The battery check's reading (fac 4): 0 without a battery, 1 while busy,
// 2 while charging, else the battery voltage.
std::uint16_t batteryCheckReading(const TelemetrySample& t, bool hasBattery, bool idle);

}  // namespace orvex::sim
