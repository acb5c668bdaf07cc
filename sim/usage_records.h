#pragma once
// The simulated machine's factory record and its data record of usage
// counters. The counters start at plausible values for a machine in use and
// grow with its time switched on, its charging and the jobs it engraves.
#include <array>
#include <cstdint>
#include <optional>

#include "machine/data_record.h"
#include "sim/options.h"

namespace orvex::sim {

struct EngravingResult;

class UsageRecords {
public:
    explicit UsageRecords(const SimOptions& options);

    // Time switched on (on battery or external power), charging, engraving.
    void advance(std::int64_t nowMs, std::uint8_t power, bool engraving);
    void boot(bool onBattery);
    // A job that ended: its mode, clock and points engraved.
    void job(std::uint8_t mode, std::uint32_t engravingTenths, std::size_t points, bool stored);
    void preview() { data_.dpreviewcount = (data_.dpreviewcount + 1) & 0xFFFFFF; }
    void settingsSaved() { data_.dsavecount = (data_.dsavecount + 1) & 0xFFFFFF; }

    const FactoryRecord& factory() const { return factory_; }
    const DataRecord& data() const { return data_; }
    std::array<std::uint8_t, dataimagelen> image(std::uint32_t id) const {
        return writeDataImage(id, factory_, data_);
    }

private:
    FactoryRecord factory_;
    DataRecord data_;
    std::optional<std::int64_t> lastMs_;
    std::int64_t carryMs_ = 0;  // below a tenth of a second, kept for the next step
    // The last step, so a second side of the machine advancing to the same
    // time can still count it as engraving.
    std::uint32_t lastTenths_ = 0;
    bool lastOnBattery_ = false, lastEngraving_ = false;
};

}  // namespace orvex::sim
