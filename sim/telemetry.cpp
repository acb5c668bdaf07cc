/*
 * Models a battery, its power source and slowly waving readings from the clock values the caller
 * passes in. The constructor takes the configured start values, advance() moves charge and power
 * state along, and sample() packs the current state into words without changing it.
 */
#include "sim/telemetry.h"

#include <algorithm>
#include <cmath>

#include "sim/options.h"

namespace orvex::sim {

namespace {
constexpr double twoPi = 6.283185307179586;

// A slow wave that is 0 at time zero, so the first figures are the configured ones.
double wave(double ms, double periodMs) { return std::sin(twoPi * ms / periodMs); }
}  // namespace

Telemetry::Telemetry(const SimOptions& o)
    : power_(o.effectivePower()),
      baseCelsius_(o.temperature),
      overCelsius_(o.overTemperature),
      baseSignal_(o.signal) {
    if (o.battery) charge_ = std::clamp(double(*o.battery), 0.0, 100.0);
    // No charge value means no battery, which overrides the configured power source.
    if (!charge_) power_ = 3;
}

void Telemetry::advance(std::int64_t nowMs) {
    if (!started_) {
        started_ = true;
        epochMs_ = lastMs_ = nowMs;
        return;
    }
    if (nowMs <= lastMs_) return;
    const double dt = double(nowMs - lastMs_);
    lastMs_ = nowMs;
    if (!charge_) return;
    if (power_ == 0) {
        charge_ = std::max(0.0, *charge_ - dt * drainPctPerMs);
    } else if (power_ == 1) {
        charge_ = std::min(100.0, *charge_ + dt * chargePctPerMs);
        if (*charge_ >= 100.0) power_ = 2;
    }
}

void Telemetry::setCharge(double pct) {
    charge_ = std::clamp(pct, 0.0, 100.0);
    // Full no longer holds below 100 %, so charging resumes and advance() can reach full again.
    if (power_ == 2 && *charge_ < 100.0) power_ = 1;
}

std::uint8_t Telemetry::toggleBattery() {
    if (!charge_) return power_;
    if (power_ == 1 || power_ == 2)
        power_ = 3;
    else if (power_ == 3)
        power_ = *charge_ >= 100.0 ? 2 : 1;
    return power_;
}

TelemetrySample Telemetry::sample() const {
    TelemetrySample s;
    const double t = elapsedMs();
    s.power = power_;

    if (charge_) {
        // Rounded to the nearest percent before the low test: 10.4 gives 10 and goes out as 0x8A,
        // 10.5 gives 11 with the flag clear.
        const int pct = int(std::floor(*charge_ + 0.5));
        s.dianliang = std::uint8_t(pct & 0x7F);
        if (pct <= lowBatteryPct) s.dianliang |= 0x80;
        // A lithium cell: 3.30 V empty to 4.20 V full, a little higher on a charger.
        s.batv = std::uint16_t(330 + std::lround(0.9 * *charge_) + (power_ == 1 ? 5 : 0));
    } else {
        s.dianliang = 127;
        s.batv = 0;
    }
    s.dianya = power_ == 0 ? 0 : std::uint16_t(505 + std::lround(3 * wave(t, 47000)));

    s.celsius = baseCelsius_ + heat + 0.8 * wave(t, 300000);
    // 25.0 degrees becomes 450; the clamp keeps the value within 15 bits so that it cannot spill
    // into the over-temperature flag.
    const long word = std::clamp(std::lround((s.celsius + 20.0) * 10.0), 0L, 0x7FFFL);
    s.wendu = std::uint16_t(word);
    if (forceOverTemperature || s.celsius >= overCelsius_) s.wendu |= 0x8000;

    s.xinhao = std::uint8_t(std::clamp(baseSignal_ + int(std::lround(2 * wave(t, 90000))), 0, 255));
    s.batv &= 0x7FF;
    s.dianya &= 0x7FF;
    return s;
}

}  // namespace orvex::sim
