#pragma once
// Lines a peer can cause once per datagram or write reach the log at most
// once a period for each kind: the first of a kind is written at once, its
// repeats within the period are counted and summed up in one line when the
// period is over. So a reader waiting for the first line of a kind still
// sees it, and a flood costs a few lines a second. Time is the driver's.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orvex::sim {

// A line's kind: its text with every number replaced by '#', so "job 3
// stopped" and "job 4 stopped" are one kind and "fan on" and "fan off" two.
std::string lineKind(const std::string& text);

class LogGate {
public:
    using Sink = std::function<void(const std::string&)>;

    explicit LogGate(std::int64_t periodMs = 1000) : periodMs_(periodMs) {}

    // Writes `text` unless a line of `kind` was written or summed up within
    // the period; otherwise counts it under `kind`.
    void line(const std::string& text, const std::string& kind, std::int64_t nowMs, const Sink& sink);
    void line(const std::string& text, std::int64_t nowMs, const Sink& sink) {
        line(text, lineKind(text), nowMs, sink);
    }
    // Once the period of a counted kind is over, writes one line summing up
    // every kind counted so far.
    void flush(std::int64_t nowMs, const Sink& sink);
    // The summary now, due or not: when the log ends, nothing counted is lost.
    void flushAll(std::int64_t nowMs, const Sink& sink);

    std::uint64_t held() const;

private:
    bool open(const std::string& kind, std::int64_t nowMs) const;
    void summarise(std::int64_t nowMs, const Sink& sink);

    std::int64_t periodMs_;
    std::map<std::string, std::int64_t> lastMs_;  // by kind: its last line or summary
    std::map<std::string, std::uint64_t> counted_;
};

}  // namespace orvex::sim
