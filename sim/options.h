#pragma once
// Everything a simulated engraver is configured with, and the command line
// that fills it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/access_code.h"

namespace orvex::sim {

struct SimOptions {
    // Where the machine listens. Port 0 lets the system choose one.
    std::uint16_t port = 3333;
    std::uint32_t bindAddr = 0;  // IPv4, host order; 0 = every address

    // Identity and description sent in its findreply.
    std::uint8_t model = 1;               // top byte of the id
    std::optional<std::uint16_t> version; // 11 bits; unset = what the model expects
    std::uint8_t pcb = 1;
    std::uint8_t color = 1;               // 5 bits
    std::string name;                     // empty = "Orvex Q<model>"
    std::uint32_t serial = 0x5A0001;      // low 24 bits of the id
    std::optional<std::uint16_t> accessCode;  // 1..65535; unset = none
    std::uint16_t accessKey = defaultAccessCodeKey;  // constant of its encoding

    // Telemetry at power-on; it drifts slowly from here.
    std::optional<int> battery = 80;   // percent; unset = no battery fitted
    std::optional<std::uint8_t> power; // 0..3; unset = 1 (external, charging), 3 without a battery
    double temperature = 25.0;         // degrees Celsius
    double overTemperature = 70.0;     // raises the over-temperature flag
    std::uint8_t signal = 40;          // lower is stronger
    std::uint8_t netstate = 0;

    // Failure modes.
    double lossPct = 0;  // of datagrams in and out
    double dupPct = 0;   // of datagrams out, sent twice
    int delayMs = 0;     // every datagram out leaves this much later
    std::uint64_t seed = 1;

    // How the machine resends its own requests: wait gaps[0] after the first
    // send, resend, wait gaps[1], ...; after the last gap it gives up.
    std::vector<int> retryGapsMs{150, 250, 400, 600, 800, 1000};
    // Time a restarting machine stays silent.
    int restartMs = 5000;

    // Job engine.
    int window = 4;         // data requests in flight at once, 1..6
    std::string outDir;     // where each job's picture and summary go; empty = nowhere
    bool otaFail = false;   // reject every firmware image
    // The machine turns itself off the first time a job has engraved this many
    // entries (a flat battery at a chosen point); unset = never.
    std::optional<std::size_t> stopAfter;
    // Every point takes exactly the job's time per point, without the
    // model's overheads or the darkness scaling (for tests of the pace).
    bool plainTiming = false;

    bool verbose = false;

    std::uint32_t id() const { return (std::uint32_t(model) << 24) | (serial & 0xFFFFFF); }
    std::uint16_t effectiveVersion() const;
    std::string effectiveName() const;
    std::uint8_t effectivePower() const;
};

// Firmware version the application expects from a model, so a default
// simulator connects without asking for an update.
std::uint16_t expectedVersion(std::uint8_t model);

// The largest data window: the machine keeps slots free for its own reports.
constexpr int maxWindow = 6;

struct ParseResult {
    SimOptions options;
    bool help = false;
    std::string error;  // empty when the command line was good
};

ParseResult parseSimOptions(const std::vector<std::string>& args);
std::string usageText();

// One line for the log; the access code is shown only as set or not.
std::string describe(const SimOptions& o);

}  // namespace orvex::sim
