/*
 * Recognises a machine by the two mark bytes at the start of its advertisement, unpacks the bit
 * fields behind them, and names the signal icon for a strength value.
 */
#include "ble/advertisement.h"

namespace orvex {

bool isMachineAdvertisement(std::span<const std::uint8_t> d) {
    return d.size() >= 2 && d[0] == advmark0 && d[1] == advmark1;
}

std::optional<Advertisement> decodeAdvertisement(std::span<const std::uint8_t> d) {
    if (!isMachineAdvertisement(d) || d.size() < 14) return std::nullopt;
    Advertisement a;
    a.model = d[2];
    // The top three bits of d[4] extend the version and the low five are the colour: 0x10 and 0x45
    // give version 0x210 and colour 5.
    a.version = std::uint16_t(d[3] | ((d[4] >> 5) << 8));
    a.color = d[4] & 0x1F;
    a.pcbversion = d[5] >> 4;
    a.status.zt = d[5] & 0x0F;
    a.status.power = d[6] & 0x03;
    a.status.batv = std::uint16_t(d[8] | (((d[6] >> 2) & 0x07) << 8));
    a.status.dianya = std::uint16_t(d[7] | ((d[6] >> 5) << 8));
    a.status.dianliang = d[9];
    a.status.wendu = std::uint16_t(d[10] | (d[11] << 8));
    a.safecodejm = std::uint16_t(d[12] | (d[13] << 8));
    return a;
}

std::string bleSignalSprite(std::uint8_t x) {
    int bars = 0;
    if (x <= 55) bars = 5;
    else if (x <= 65) bars = 4;
    else if (x <= 76) bars = 3;
    else if (x <= 85) bars = 2;
    else if (x <= 95) bars = 1;
    return "xinhao" + std::to_string(bars) + "sprite";
}

}  // namespace orvex
