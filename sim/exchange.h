#pragma once
// One request of the application's as the machine's handlers see it, and the
// answer they give back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/udp_socket.h"
#include "protocol/frame.h"

namespace orvex::sim {

struct Request {
    FrameHeader header;
    const std::uint8_t* data = nullptr;  // the whole datagram
    std::size_t size = 0;
    Endpoint from;
    std::int64_t nowMs = 0;

    std::uint8_t code() const { return header.code; }
    // Datagram byte i, 0 past the end: a short request never reads outside it.
    std::uint8_t byte(std::size_t i) const { return i < size ? data[i] : 0; }
};

struct Answer {
    std::uint8_t code = 0;  // 0 = the bare acknowledgement
    std::vector<std::uint8_t> payload;

    static Answer ack() { return {}; }
    static Answer of(std::uint8_t code, std::vector<std::uint8_t> payload = {}) { return {code, std::move(payload)}; }
};

}  // namespace orvex::sim
