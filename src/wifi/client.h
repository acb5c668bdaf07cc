#pragma once
// One machine found over WiFi, keyed by its 32-bit id.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/udp_socket.h"

namespace orvex {

struct client {
    // Widget name prefix of this machine's list entry ("client.<id>.").
    std::string widgetPrefix;

    std::uint16_t version = 0;     // firmware version
    std::uint8_t pcbversion = 0;   // board version
    std::uint8_t color = 0;        // housing colour 1..14
    std::uint8_t model = 0;  // 0 = not in the model table
    std::uint32_t id = 0;          // the machine's own 32-bit id
    std::string names;             // the name it announces
    Endpoint ip{};                 // where it answers
    // Another endpoint that answered with this id while `ip` still answered:
    // one of them is not this machine, so nothing connects to it on its own.
    std::optional<Endpoint> rival;
    std::uint16_t wendu = 0;       // bit 15 over-temperature, bits 0-14 (degC + 20) x 10
    std::uint8_t dianliang = 0;    // bit 7 low battery, bits 0-6 percent; 127/255 no battery
    std::uint16_t dianya = 0;      // input voltage, 10 mV
    std::uint16_t batv = 0;        // battery voltage, 10 mV
    std::uint8_t xinhao = 0;  // lower is stronger
    std::uint8_t zt = 0;           // machine state, ztide 0 .. ztpreviewing 6
    std::uint8_t netstate = 0;     // network mode: WIFI1/WIFI2 high or low, its own access point
    std::uint8_t power = 0;        // power source 0..3
    std::uint16_t safecodejm = 0;  // encoded access code the machine has; 0 none
    std::uint16_t safecodesr = 0;  // encoded access code the user entered
    // 2 fresh, counted down by the search cycle, 0 lost, 255 reported off.
    std::uint8_t online = 0;
    float lswendu = 0;             // temperature in degC, for display
};

}  // namespace orvex
