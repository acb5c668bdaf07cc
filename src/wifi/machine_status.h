#pragma once
// Decoders of the machine's payloads: the description it sends in findreply,
// the status report answering the poll and the state-change report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvex {

// The eight bytes both the description and the status report carry.
struct MachineStatus {
    std::uint8_t zt = 0;
    std::uint8_t netstate = 0;
    std::uint8_t power = 0;
    std::uint16_t dianya = 0;  // input voltage, hundredths of a volt
    std::uint16_t batv = 0;    // battery voltage, hundredths of a volt
    std::uint8_t dianliang = 0;
    std::uint16_t wendu = 0;
    std::uint8_t xinhao = 0;
};

MachineStatus decodeMachineStatus(const std::uint8_t* p);

struct client;
// Writes the fields into a machine's record (with the temperature in degrees).
void storeStatus(client& c, const MachineStatus& s);

struct MachineDescription {
    std::uint8_t model = 0;  // top byte of the id
    std::uint8_t pcbversion = 0;
    std::uint16_t version = 0;
    std::uint8_t color = 0;
    MachineStatus status;
    std::uint16_t safecodejm = 0;
    std::string names;
};

// Nothing when the datagram is too short for the description's fixed part.
// A name longer than the datagram is cut at its end, and bytes that are not
// UTF-8 become U+FFFD, so no text from the network reaches a label unchecked.
std::optional<MachineDescription> parseFindReply(const std::uint8_t* d, std::size_t len);

struct StatusReport {
    MachineStatus status;
    int ibfb = 0;  // progress, hundredths of a percent
    bool isdownsp = false;
    int dktime = 0;  // tenths of a second
    int sytime = 0;  // seconds left
    int speed = 0;
};

constexpr std::size_t statusreportlen = 27;
std::optional<StatusReport> parseStatusReport(const std::uint8_t* d, std::size_t len);

struct StateChange {
    std::uint8_t zt = 0;
    std::uint8_t mode = 0;
    int ibfb = 0;
    int dktime = 0;
};

constexpr std::size_t statechangelen = 18;
std::optional<StateChange> parseStateChange(const std::uint8_t* d, std::size_t len);

// Replaces every byte sequence that is not UTF-8 with U+FFFD.
std::string sanitizeUtf8(const std::uint8_t* p, std::size_t n);

}  // namespace orvex
