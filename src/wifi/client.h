#pragma once
// One machine found over WiFi, keyed by its 32-bit id.
#include <cstdint>
#include <string>

#include "platform/udp_socket.h"

namespace orvex {

struct client {
    // Widget name prefix of this machine's list entry ("client.<id>.").
    std::string widgetPrefix;

    std::uint16_t version = 0;
    std::uint8_t pcbversion = 0;
    std::uint8_t color = 0;
    std::uint8_t model = 0;  // 0 = not in the model table
    std::uint32_t id = 0;
    std::string names;
    Endpoint ip{};
    std::uint16_t wendu = 0;
    std::uint8_t dianliang = 0;
    std::uint16_t dianya = 0;
    std::uint16_t batv = 0;
    std::uint8_t xinhao = 0;  // lower is stronger
    std::uint8_t zt = 0;
    std::uint8_t netstate = 0;
    std::uint8_t power = 0;
    std::uint16_t safecodejm = 0;
    std::uint16_t safecodesr = 0;
    // 2 fresh, counted down by the search cycle, 0 lost, 255 reported off.
    std::uint8_t online = 0;
    float lswendu = 0;
};

}  // namespace orvex
