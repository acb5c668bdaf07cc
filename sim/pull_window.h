#pragma once
// Which pieces of a transfer (point packets, image chunks) the machine asks
// for: the lowest missing ones first, never more than `window` in flight and
// never at or beyond a limit the caller moves on (how far ahead of the
// engraving head it may read).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvex::sim {

// How long a transfer keeps asking again, request after given-up request,
// without hearing a single answer before it gives the job up.
constexpr std::int64_t transferPatienceMs = 10000;

// What an answer to one of the machine's data requests turned out to be.
enum class DataAnswer {
    NotMine,  // not an answer to this transfer's requests
    Taken,    // the piece asked for
    Stopped,  // the stop code: the application holds another job
    Bad,      // did not fit the request; the piece will be asked for again
};

class PullWindow {
public:
    void reset(std::size_t pieces, int window);
    void clear() { reset(0, 1); }

    std::size_t pieces() const { return have_.size(); }
    // The next piece to ask for, if any may be asked for now.
    std::optional<std::size_t> next(std::size_t limit) const;
    void asked(std::size_t piece, std::uint32_t netcount);
    // The piece a request of the machine's was for; it is no longer in
    // flight. Nothing for a request of another kind.
    std::optional<std::size_t> settle(std::uint32_t netcount);
    void take(std::size_t piece);

    bool has(std::size_t piece) const { return piece < have_.size() && have_[piece]; }
    bool complete() const { return taken_ == have_.size(); }
    std::size_t taken() const { return taken_; }
    std::size_t inFlight() const { return flying_.size(); }
    // Leading pieces all taken.
    std::size_t prefix() const { return prefix_; }
    // Sequence numbers still in flight, so they can be cancelled.
    std::vector<std::uint32_t> flying() const;

private:
    struct Flight {
        std::size_t piece;
        std::uint32_t netcount;
    };
    std::vector<bool> have_;
    std::vector<bool> asked_;
    std::vector<Flight> flying_;
    std::size_t taken_ = 0;
    std::size_t prefix_ = 0;
    std::size_t window_ = 1;
};

}  // namespace orvex::sim
