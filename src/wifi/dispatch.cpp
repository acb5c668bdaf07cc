// What the WiFi link does with answers and machine requests.
#include "app/app.h"
#include "app/udp.h"

namespace orvex {

void udp::onAnswer(std::uint8_t, const std::uint8_t*, std::size_t, const Endpoint&) {}

std::uint16_t udp::onMachineRequest(std::uint8_t, const std::uint8_t*, std::size_t, const Endpoint&, bool,
                                    std::uint8_t* answer) {
    // Requests with no handler get a bare acknowledgement.
    answer[0] = 0;
    return headerlen;
}

void udp::discoveryStep() {}
void udp::onlineTick() {}
void udp::liveParamStep() {}
void udp::refreshProgress() {}

}  // namespace orvex
