#pragma once
// Battery, power source, temperature, signal and voltages of a simulated
// machine. They start at the configured values and drift slowly with the
// time handed to advance(); the same times give the same figures.
#include <cstdint>
#include <optional>

namespace orvex::sim {

struct SimOptions;

struct TelemetrySample {
    std::uint8_t power = 0;      // 0 battery, 1 external charging, 2 external full, 3 battery disconnected
    std::uint8_t dianliang = 0;  // bit 7 low battery, bits 0..6 percent; 127 = no battery
    std::uint16_t wendu = 0;     // bit 15 over-temperature, bits 0..14 (celsius + 20) * 10
    std::uint8_t xinhao = 0;     // lower is stronger
    std::uint16_t dianya = 0;    // input voltage, hundredths of a volt, 11 bits
    std::uint16_t batv = 0;      // battery voltage, hundredths of a volt, 11 bits
    double celsius = 0;
};

class Telemetry {
public:
    explicit Telemetry(const SimOptions& options);

    // Moves the machine's clock on; the first call fixes time zero.
    void advance(std::int64_t nowMs);
    TelemetrySample sample() const;

    // The battery command: disconnects the battery from external power or
    // reconnects it. On battery alone (or with no battery) nothing changes.
    std::uint8_t toggleBattery();

    std::uint8_t power() const { return power_; }
    void setPower(std::uint8_t p) { power_ = std::uint8_t(p & 3); }
    std::optional<double> charge() const { return charge_; }
    void setCharge(double pct);

    // Degrees added by work (a job engine heats the machine up).
    double heat = 0;
    bool forceOverTemperature = false;

    static constexpr int lowBatteryPct = 10;
    static constexpr double drainPctPerMs = 1.0 / 120000;   // 1 % every two minutes on battery
    static constexpr double chargePctPerMs = 1.0 / 60000;   // 1 % a minute on a charger

private:
    double elapsedMs() const { return double(lastMs_ - epochMs_); }

    std::optional<double> charge_;
    std::uint8_t power_;
    double baseCelsius_;
    double overCelsius_;
    int baseSignal_;
    bool started_ = false;
    std::int64_t epochMs_ = 0;
    std::int64_t lastMs_ = 0;
};

}  // namespace orvex::sim
