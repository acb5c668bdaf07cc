#pragma once
// Payloads the machine sends about itself: its description in findreply, the
// status report, the state-change report and the start/pause/stop answer.
// Each returns the bytes from datagram byte 11 on.
#include <cstdint>
#include <vector>

#include "sim/machine_state.h"
#include "sim/telemetry.h"

namespace orvex::sim {

struct SimOptions;

std::vector<std::uint8_t> findreplyPayload(const SimOptions& options, const MachineState& m, const TelemetrySample& t);

// 16 bytes: a 27-byte datagram.
std::vector<std::uint8_t> statusReportPayload(const MachineState& m, const TelemetrySample& t);

// State, mode of the job concerned, progress, 24-bit clock.
std::vector<std::uint8_t> stateChangePayload(const MachineState& m);

// State, progress, 24-bit clock: the answer to start, pause and stop.
std::vector<std::uint8_t> jobFiguresPayload(const MachineState& m);

// The error event: group 6, letter 'e', five bytes of error code (the kind
// of fault, the block concerned) and five of context (the job's mode).
std::vector<std::uint8_t> errorEventPayload(std::uint8_t fault, std::uint8_t block, std::uint8_t mode);

// Faults a job can end with.
namespace jobfault {
constexpr std::uint8_t header = 1;     // a job header with a bad checksum or table
constexpr std::uint8_t blockCrc = 2;   // a downloaded block does not match its checksum
constexpr std::uint8_t blockData = 3;  // a block that does not decode to its points
constexpr std::uint8_t lostApp = 4;    // the application stopped answering data requests
constexpr std::uint8_t badData = 5;    // data answers that never fit their requests
}  // namespace jobfault

// Machine event groups and letters.
constexpr std::uint8_t eventPower = 1;
constexpr std::uint8_t eventCalibration = 6;
constexpr std::uint8_t eventLetterPower = 's';
constexpr std::uint8_t eventLetterError = 'e';
constexpr std::uint8_t powerEventRestart = 1;
constexpr std::uint8_t powerEventOff = 2;

}  // namespace orvex::sim
