#pragma once
// The simulated machine's settings record, once in RAM and once on its SD
// card, each with its checksum. A temporary save changes RAM only and is
// lost at the next power-on; a permanent one changes both. The RAM copy is
// what the machine uses: its name and access code go into its discovery
// replies.
#include <cstdint>
#include <optional>
#include <string>

#include "machine/settings_record.h"
#include "sim/options.h"

namespace orvex::sim {

class SettingsStore {
public:
    explicit SettingsStore(const SimOptions& options);

    // The getsetting 0 answer's image.
    std::array<std::uint8_t, settingsimagelen> image(std::uint32_t id) const;

    enum class SetResult { Stored, BadChecksum, WrongMachine, TooShort };
    // A setsetting 0 or 1 request's payload from datagram byte 11.
    SetResult set(const std::uint8_t* payload, std::size_t n, std::uint32_t id);
    // setsetting 99: both copies back to how the machine left the factory.
    void restoreFactory();
    // Power-on: RAM is read from the SD card.
    void powerOn() { ram_ = sd_; }

    const SettingsBytes& ram() const { return ram_; }
    const SettingsBytes& sd() const { return sd_; }
    SettingsRecord ramRecord() const { return settingsFromBytes(ram_.data()); }
    std::string name() const;
    // The access code in force, decoded; nothing when none is set.
    std::optional<std::uint16_t> accessCode() const;
    int saves() const { return saves_; }

private:
    SettingsBytes factory_{};
    SettingsBytes ram_{};
    SettingsBytes sd_{};
    std::uint16_t key_;
    int saves_ = 0;
};

// The options as the machine currently describes itself: name and access
// code from the RAM copy.
SimOptions describedAs(const SimOptions& options, const SettingsStore& store);

}  // namespace orvex::sim
