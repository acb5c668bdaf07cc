/*
 * Lets a line through when the period is over and counts the others by kind until flush sums them
 * up.
 */
#include "sim/log_gate.h"

namespace orvex::sim {

void LogGate::line(const std::string& text, const std::string& kind, std::int64_t nowMs, const Sink& sink) {
    // While counts are waiting, new lines join them even after the period has ended, so the
    // summary is written before any later line.
    if (open(nowMs) && counted_.empty()) {
        lastMs_ = nowMs;
        if (sink) sink(text);
        return;
    }
    ++counted_[kind];
}

void LogGate::flush(std::int64_t nowMs, const Sink& sink) {
    if (counted_.empty() || !open(nowMs)) return;
    std::string s = "and " + std::to_string(held()) + " more since:";
    const char* sep = " ";
    for (const auto& [kind, n] : counted_) {
        s += sep + kind + " x" + std::to_string(n);
        sep = ", ";
    }
    counted_.clear();
    lastMs_ = nowMs;
    if (sink) sink(s);
}

std::uint64_t LogGate::held() const {
    std::uint64_t n = 0;
    for (const auto& [kind, c] : counted_) n += c;
    return n;
}

}  // namespace orvex::sim
