#pragma once
// The simulated engraver's Bluetooth LE side, in process behind the fake
// central: it advertises its model, version, colour, battery, temperature,
// state and access code in its manufacturer data, speaks the 4-byte frame,
// reports its status unasked, and runs the same job engine as its WiFi side
// with the link's smaller pieces (34 points, 128 bytes). Named failure
// modes and counters as on WiFi; time is always handed in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ble_link_side.h"
#include "platform/fakes/fake_ble_central.h"
#include "sim/answer_cache.h"
#include "sim/counters.h"
#include "sim/engraving_engine.h"
#include "sim/failure_modes.h"
#include "sim/job_engine.h"
#include "sim/log_gate.h"
#include "sim/machine_records.h"
#include "sim/machine_state.h"
#include "sim/options.h"
#include "sim/telemetry.h"

namespace orvex::sim {

struct BleSimCounters {
    std::uint64_t framesIn = 0;       // writes that reached the machine
    std::uint64_t framesOut = 0;      // notifications it sent
    std::uint64_t invalidDropped = 0;
    std::uint64_t statusReports = 0;  // unasked reports sent
    std::uint64_t headerPieces = 0;   // pieces of long offline headers taken
    std::uint64_t settingsParts = 0;  // settings parts sent or taken
    std::uint64_t connections = 0;
    std::uint64_t drops = 0;          // links dropped by a failure mode
};

class BleSimMachine final : public FakeBlePeripheral, private MachineContext {
public:
    // Records shared with the machine's WiFi side, or its own when none.
    BleSimMachine(SimOptions options, std::string address, std::shared_ptr<MachineRecords> records = nullptr);
    ~BleSimMachine() override;

    // FakeBlePeripheral
    std::string address() const override { return address_; }
    // As its settings in RAM name it.
    std::string name() const override { return describedAs(options_, records_->settings).effectiveName(); }
    int rssi() const override { return rssi_; }
    int grantMtu(int asked) const override { return mtuGranted ? std::min(asked, *mtuGranted) : asked; }
    std::vector<std::uint8_t> advertisement() const override;
    std::vector<std::pair<std::string, std::string>> characteristics() const override;
    void onConnected(FakeBleCentral& central, std::int64_t nowMs) override { attach(central, nowMs); }
    // A central connected through this end of the link (the fake central's
    // or the BlueZ double's); onDisconnected lets go of it.
    void attach(BleLinkSide& link, std::int64_t nowMs);
    void onDisconnected(std::int64_t nowMs) override;
    void onSubscribed(std::int64_t nowMs) override;
    void onWrite(const std::uint8_t* data, std::size_t len, std::int64_t nowMs) override;
    void poll(std::int64_t nowMs) override;

    const SimOptions& options() const { return options_; }
    const SimCounters& counters() const { return counters_; }
    const BleSimCounters& bleCounters() const { return ble_; }
    MachineState& state() { return state_; }
    Telemetry& telemetry() override { return telemetry_; }
    FailureModes& failures() { return failures_; }
    EngravingEngine& engine() { return *engine_; }
    bool linked() const { return central_ != nullptr; }
    std::uint32_t id() const { return options_.id(); }
    const MachineRecords& records() const { return *records_; }
    // Power off and on again: the link drops, RAM settings come from the SD card.
    void restart(std::int64_t nowMs);
    void setLog(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }

    // Failure modes of this side.
    int rssi_ = -48;
    std::optional<int> mtuGranted;  // the largest MTU it agrees to; none: any
    bool advertising = true;
    int statusEveryMs = 1000;
    // Drops the link once this many image chunks (or point packets) were taken.
    void dropLinkAfterChunks(std::uint64_t n) { dropAfterChunks_ = n; }
    void dropLinkAfterPackets(std::uint64_t n) { dropAfterPackets_ = n; }

    std::uint32_t sendToApp(std::uint8_t code, std::vector<std::uint8_t> payload, std::int64_t nowMs) override;
    // One peer on this link: the connected central.
    std::uint32_t sendToAppAt(const Endpoint&, std::uint8_t code, std::vector<std::uint8_t> payload,
                              std::int64_t nowMs) override {
        return sendToApp(code, std::move(payload), nowMs);
    }

private:
    struct Pending {
        std::uint16_t netcount = 0;
        std::uint8_t code = 0;
        std::vector<std::uint8_t> frame;
        std::int64_t nextMs = 0;
        std::size_t timeouts = 0;
    };

    // MachineContext
    MachineState& machine() override { return state_; }
    SimCounters& counts() override { return counters_; }
    void cancelRequest(std::uint32_t netcount) override;
    // Every line here follows a central's write or link: through the gate.
    void log(const std::string& line) override;

    void write(const std::string& line);
    void transmit(std::vector<std::uint8_t> frame, std::int64_t nowMs);
    void sendReport(std::int64_t nowMs);
    std::vector<std::uint8_t> handleRequest(std::uint8_t code, std::uint16_t netcount,
                                            const std::vector<std::uint8_t>& datagram, std::int64_t nowMs);
    std::vector<std::uint8_t> settingsRequest(std::uint8_t code, const std::vector<std::uint8_t>& d);
    // The jobs the engine finished since the last look go into the usage record.
    void accountJobs();

    SimOptions options_;
    std::string address_;
    SimCounters counters_;
    BleSimCounters ble_;
    FailureModes failures_;
    Telemetry telemetry_;
    MachineState state_;
    std::unique_ptr<EngravingEngine> engine_;
    std::function<void(const std::string&)> logSink_;
    LogGate gate_;
    std::int64_t nowMs_ = 0;  // the time of the last poll or event that handed one

    BleLinkSide* central_ = nullptr;
    bool subscribed_ = false;
    bool everLinked_ = false;
    std::uint16_t netcount_ = 1;
    std::vector<Pending> pending_;
    AnswerCache cache_;
    struct Delayed {
        std::int64_t dueMs;
        std::vector<std::uint8_t> frame;
    };
    std::vector<Delayed> delayed_;
    std::int64_t nextReportMs_ = 0;
    std::uint16_t reportNetcount_ = 0;
    std::vector<std::uint8_t> longHeader_;  // pieces of a long offline header so far
    std::shared_ptr<MachineRecords> records_;
    std::array<std::uint8_t, 120> settingsPart0_{};  // record bytes 120-239, until the second half comes
    int jobsAccounted_ = 0;
    std::optional<std::int64_t> restartAtMs_;  // a restart command was answered
    bool noticeRestart_ = false;
    std::optional<std::uint64_t> dropAfterChunks_, dropAfterPackets_;
};

}  // namespace orvex::sim
