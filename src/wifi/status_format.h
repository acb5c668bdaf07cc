#pragma once
// How a machine's status fields read on the screen: texts, colours and the
// names of the pictures that show them.
#include <cstdint>
#include <string>

#include "platform/widgets.h"

namespace orvex {

struct ColoredText {
    std::string text;
    Color color;
    bool operator==(const ColoredText&) const = default;
};

// Battery label: the charge with the low-battery flag in red, "NO" without a
// battery; on external power with the battery connected (power 1 or 2) the
// battery voltage instead ("3.92v").
ColoredText batteryText(std::uint8_t dianliang, std::uint8_t power, std::uint16_t batv);

// Degrees Celsius from the temperature word (bit 15 is the over-temperature flag).
float temperatureCelsius(std::uint16_t wendu);
inline bool overTemperature(std::uint16_t wendu) { return (wendu & 0x8000) != 0; }
inline bool lowBattery(std::uint8_t dianliang) { return (dianliang & 0x80) != 0; }
// "20.0℃", red while the machine is too hot.
ColoredText temperatureText(std::uint16_t wendu);

// 0 (none) .. 5 bars; a lower signal value is a stronger signal.
int signalBars(std::uint8_t xinhao);
std::string signalSprite(std::uint8_t xinhao);

// Picture names; empty for a value outside the known ones (the widget keeps
// what it shows).
std::string powerSprite(std::uint8_t power);
std::string stateSprite(std::uint8_t zt);
std::string netstateText(std::uint8_t netstate);
// Machine picture by colour variant: "q1c_1" .. "q1c_14".
std::string modelSprite(std::uint8_t color);
constexpr const char* unknownModelSprite = "modeunknowblksprite";

// Hundredths of a volt as "12.34" + unit; "0.00" + unit below `floor`.
std::string voltsText(std::uint16_t centivolts, std::uint16_t floor, const char* unit);

// Hundredths of a percent in the shortest decimal form: 1234 -> "12.34%", 5000 -> "50%".
std::string progressText(int ibfb);
// Tenths of a second as "h:m:s.t" without leading zeros.
std::string clockText(int dktime);
// Seconds as "h:m:s" without leading zeros.
std::string hmsText(int seconds);
// The speed panel's text: download speed in KB/S or engraving speed in P/S,
// then the time left (">18hour" when the machine cannot tell).
std::string speedText(int speed, bool isdownsp, int sytime);

}  // namespace orvex
