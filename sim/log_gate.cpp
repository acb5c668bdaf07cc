#include "sim/log_gate.h"

#include <cctype>

namespace orvex::sim {

std::string lineKind(const std::string& text) {
    std::string kind;
    kind.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            kind += text[i];
            continue;
        }
        kind += '#';
        while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
    }
    return kind;
}

bool LogGate::open(const std::string& kind, std::int64_t nowMs) const {
    const auto it = lastMs_.find(kind);
    return it == lastMs_.end() || nowMs - it->second >= periodMs_;
}

void LogGate::line(const std::string& text, const std::string& kind, std::int64_t nowMs, const Sink& sink) {
    if (!counted_.contains(kind) && open(kind, nowMs)) {
        lastMs_[kind] = nowMs;
        if (sink) sink(text);
        return;
    }
    ++counted_[kind];
}

void LogGate::flush(std::int64_t nowMs, const Sink& sink) {
    bool due = false;
    for (const auto& [kind, n] : counted_) due = due || open(kind, nowMs);
    if (!due) {
        // Kinds quiet for a period are forgotten, so the map stays small.
        std::erase_if(lastMs_, [&](const auto& e) { return !counted_.contains(e.first) && open(e.first, nowMs); });
        return;
    }
    summarise(nowMs, sink);
}

void LogGate::flushAll(std::int64_t nowMs, const Sink& sink) {
    if (!counted_.empty()) summarise(nowMs, sink);
}

void LogGate::summarise(std::int64_t nowMs, const Sink& sink) {
    // Every kind held goes into the one line, so a flood of several kinds
    // still costs one summary a period.
    std::string s = "and " + std::to_string(held()) + " more since:";
    const char* sep = " ";
    for (const auto& [kind, n] : counted_) {
        s += sep + kind + " x" + std::to_string(n);
        sep = ", ";
        lastMs_[kind] = nowMs;
    }
    counted_.clear();
    if (sink) sink(s);
}

std::uint64_t LogGate::held() const {
    std::uint64_t n = 0;
    for (const auto& [kind, c] : counted_) n += c;
    return n;
}

}  // namespace orvex::sim
