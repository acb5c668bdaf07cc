#pragma once
// Lines that may come once per datagram (refusals, a new sender) reach the
// log at most once a period; the rest are counted and summed up in one line
// when the period is over. Time is the driver's, handed in.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace orvex::sim {

class LogGate {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit LogGate(std::int64_t periodMs = 1000) : periodMs_(periodMs) {}

    // Writes `text` when no gated line was written within the period;
    // otherwise counts it under `kind`.
    void line(const std::string& text, const std::string& kind, std::int64_t nowMs, const Sink& sink);
    // Once the period is over, writes one line summing up what was counted.
    void flush(std::int64_t nowMs, const Sink& sink);

    std::uint64_t held() const;

private:
    bool open(std::int64_t nowMs) const { return !lastMs_ || nowMs - *lastMs_ >= periodMs_; }

    std::int64_t periodMs_;
    std::optional<std::int64_t> lastMs_;
    std::map<std::string, std::uint64_t> counted_;
};

}  // namespace orvex::sim
