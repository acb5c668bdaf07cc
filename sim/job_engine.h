#pragma once
// The part of the machine that plays, pauses and stops jobs, pulls their data,
// previews, stores parameters and takes firmware. The dispatcher hands it
// every request with a job code and routes the answers to the requests it
// originates back to it.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/counters.h"
#include "sim/exchange.h"
#include "sim/machine_state.h"
#include "sim/telemetry.h"

namespace orvex::sim {

// Codes the dispatcher hands to the job engine.
constexpr bool isJobCode(std::uint8_t code) { return code == 4 || (code >= 6 && code <= 14) || code == 18; }

// What a job engine may use of the machine around it.
class MachineContext {
public:
    virtual ~MachineContext() = default;
    virtual MachineState& machine() = 0;
    virtual Telemetry& telemetry() = 0;
    virtual SimCounters& counts() = 0;
    // A request of the machine's own to the application that started the
    // current job (or, before any job, the one that spoke to it last), resent
    // until answered or given up. Its sequence number, or 0 when there is no
    // application or every slot is busy.
    virtual std::uint32_t sendToApp(std::uint8_t code, std::vector<std::uint8_t> payload, std::int64_t nowMs) = 0;
    // The same to one application by its endpoint (an answer to whoever
    // asked, while the job's application keeps the job's requests).
    virtual std::uint32_t sendToAppAt(const Endpoint& app, std::uint8_t code, std::vector<std::uint8_t> payload,
                                      std::int64_t nowMs) = 0;
    virtual void cancelRequest(std::uint32_t netcount) = 0;
    virtual void log(const std::string& line) = 0;
    // The application at `app` started a job (or a preview, or a firmware
    // update): the machine's own requests go there from now on.
    virtual void jobStartedBy(const Endpoint& /*app*/) {}
    // A request the machine refused; a flood of them must not flood the log.
    virtual void refused(const std::string& line, std::int64_t /*nowMs*/) { log(line); }
};

class JobEngine {
public:
    virtual ~JobEngine() = default;
    // A new request with a job code (repeats are answered from the cache).
    virtual Answer onRequest(const Request& request, MachineContext& ctx) = 0;
    // The application answered one of the engine's own requests.
    virtual void onAnswer(std::uint32_t /*netcount*/, const std::uint8_t* /*data*/, std::size_t /*size*/,
                          std::int64_t /*nowMs*/, MachineContext& /*ctx*/) {}
    virtual void onGivenUp(std::uint32_t /*netcount*/, std::uint8_t /*code*/, std::int64_t /*nowMs*/,
                           MachineContext& /*ctx*/) {}
    // Runs the engine's own timers.
    virtual void poll(std::int64_t /*nowMs*/, MachineContext& /*ctx*/) {}
    // The machine has just been powered on; forget any job.
    virtual void reset(MachineContext& /*ctx*/) {}
};

}  // namespace orvex::sim
