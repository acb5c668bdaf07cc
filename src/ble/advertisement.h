#pragma once
// A machine's advertisement: its manufacturer-specific data decoded, and
// how the list entry shows its signal strength.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "wifi/machine_status.h"

namespace orvex {

constexpr std::uint8_t advmark0 = 0x34, advmark1 = 0xA5;

// The data starts with the machine's mark.
bool isMachineAdvertisement(std::span<const std::uint8_t> data);

struct Advertisement {
    std::uint8_t model = 0;
    std::uint16_t version = 0;  // 11 bits
    std::uint8_t color = 0;     // 5 bits
    std::uint8_t pcbversion = 0;
    MachineStatus status;       // xinhao and netstate are not advertised
    std::uint16_t safecodejm = 0;
};

// Nothing without the mark or the fourteen bytes the fields need.
std::optional<Advertisement> decodeAdvertisement(std::span<const std::uint8_t> data);

// Signal icon from the strength's absolute value, dBm.
std::string bleSignalSprite(std::uint8_t xinhao);

}  // namespace orvex
