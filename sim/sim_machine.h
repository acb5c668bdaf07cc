#pragma once
// A simulated engraver on a UDP socket: the machine's side of the WiFi
// protocol, with failure modes and counters a test reads. Time is always
// handed in; nothing here reads a clock or sleeps.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/udp_socket.h"
#include "sim/counters.h"
#include "sim/engraving_engine.h"
#include "sim/failure_modes.h"
#include "sim/job_engine.h"
#include "sim/log_gate.h"
#include "sim/machine_link.h"
#include "sim/machine_report.h"
#include "sim/machine_state.h"
#include "sim/options.h"
#include "sim/machine_records.h"
#include "sim/settings_store.h"
#include "sim/telemetry.h"
#include "sim/usage_records.h"

namespace orvex::sim {

enum class PowerState {
    On,
    ShuttingDown,  // its power event is out; it hears only the answer to it
    Off,           // silent until powered on (or, after a restart, until it boots)
};

class SimMachine final : private LinkHandler, private MachineContext {
public:
    SimMachine(SimOptions options, UdpSocketFactory& sockets);
    ~SimMachine() override;
    SimMachine(const SimMachine&) = delete;
    SimMachine& operator=(const SimMachine&) = delete;

    // Binds the configured address and port; false when it cannot.
    bool open();
    void close();
    // Reads the socket, answers, runs the machine's timers.
    void poll(std::int64_t nowMs);

    Endpoint localEndpoint() const { return link_.localEndpoint(); }
    int nativeHandle() const { return link_.nativeHandle(); }
    std::uint32_t id() const { return options_.id(); }
    const SimOptions& options() const { return options_; }
    const SimCounters& counters() const { return counters_; }
    const MachineState& state() const { return state_; }
    MachineState& state() { return state_; }
    Telemetry& telemetry() override { return telemetry_; }
    FailureModes& failures() { return failures_; }
    PowerState power() const { return power_; }
    // The application that spoke to the machine last.
    std::optional<Endpoint> peer() const { return peer_; }
    // The application that started the current (or last) job; the machine's
    // own requests go there, whoever else polls it meanwhile.
    std::optional<Endpoint> jobOwner() const { return owner_; }
    std::size_t pendingRequests() const { return link_.pendingCount(); }
    // Its settings record (RAM and SD copies) and its factory and data records.
    const SettingsStore& settings() const { return settings_; }
    const UsageRecords& usage() const { return usage_; }
    // The same records for the machine's Bluetooth LE side.
    std::shared_ptr<MachineRecords> records() const { return records_; }

    // Named switches.
    void setSilent(bool silent) { failures_.silent = silent; }
    // As if its power button were pressed: tell the application, then go silent.
    void shutDown(std::int64_t nowMs) { beginPowerDown(powerEventOff, nowMs); }
    // Tell the application, go silent, boot again after the restart time.
    void restart(std::int64_t nowMs) { beginPowerDown(powerEventRestart, nowMs); }
    void powerOn();

    // The engraving engine unless another is installed; null puts it back.
    void setJobEngine(std::unique_ptr<JobEngine> engine);
    JobEngine& jobEngine() { return *engine_; }
    // The installed engraving engine, or null when another engine runs.
    EngravingEngine* engravingEngine();

    // As if a button on the machine were pressed: it asks the application to
    // start an online job (intzxdk), an offline job (intlxdk) or to send the
    // preview frame again (preview). Its sequence number, 0 when it cannot ask.
    std::uint32_t askApplication(std::uint8_t code, std::int64_t nowMs);

    // Where log lines go; none by default. The access code never appears.
    void setLog(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }

    std::uint32_t sendToApp(std::uint8_t code, std::vector<std::uint8_t> payload, std::int64_t nowMs) override;
    std::uint32_t sendToAppAt(const Endpoint& app, std::uint8_t code, std::vector<std::uint8_t> payload,
                              std::int64_t nowMs) override;

private:
    // LinkHandler
    Hearing hearing() const override;
    void onProbe(std::uint8_t probe, const Endpoint& from, std::int64_t nowMs) override;
    Answer onRequest(const Request& request) override;
    void afterAnswer(std::int64_t nowMs) override;
    void onSettled(const PendingRequest& request, const std::uint8_t* data, std::size_t size, std::int64_t nowMs) override;
    void onGivenUp(const PendingRequest& request, std::int64_t nowMs) override;
    void onRefused(const char* why, const Endpoint& from, std::int64_t nowMs) override;

    // MachineContext
    MachineState& machine() override { return state_; }
    SimCounters& counts() override { return counters_; }
    void cancelRequest(std::uint32_t netcount) override { link_.cancel(netcount); }
    // Every line a peer can cause goes through the gate, at the time the
    // machine was last handed.
    void log(const std::string& line) override;
    void jobStartedBy(const Endpoint& app) override;
    void refused(const std::string& line, std::int64_t nowMs) override;

    Answer mcontrol(const Request& request);
    // getsetting, setsetting and fac (sim/settings_requests.cpp).
    Answer settingsRequest(const Request& request);
    // Counts the jobs the engine finished since the last look.
    void accountJobs();
    void beginPowerDown(std::uint8_t kind, std::int64_t nowMs);
    void finishPowerDown(std::int64_t nowMs);
    void verbose(const std::string& line);
    // Past the gate: the start-up line and the operator's own commands.
    void write(const std::string& line);

    SimOptions options_;
    SimCounters counters_;
    FailureModes failures_;
    MachineLink link_;
    Telemetry telemetry_;
    MachineState state_;
    std::unique_ptr<JobEngine> engine_;
    std::function<void(const std::string&)> logSink_;

    PowerState power_ = PowerState::On;
    std::uint8_t powerDownKind_ = 0;
    std::uint32_t powerEventNetcount_ = 0;
    std::optional<std::int64_t> bootAtMs_;
    std::optional<std::uint8_t> deferredPowerDown_;  // asked for by a command, after its answer
    std::optional<Endpoint> peer_;
    std::optional<Endpoint> owner_;
    LogGate gate_;
    std::int64_t nowMs_ = 0;  // the time of the last poll or call that handed one
    std::shared_ptr<MachineRecords> records_;
    SettingsStore& settings_;
    UsageRecords& usage_;
    int jobsAccounted_ = 0;
};

}  // namespace orvex::sim
