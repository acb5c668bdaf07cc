/*
 * Keeps track of which pieces are taken, which are asked for and which requests are in flight.
 * next() only proposes a piece and changes nothing; asked() records the request, settle() ends it
 * on an answer or a give-up, and take() marks the piece as held. settle() alone leaves the piece
 * open to be proposed again.
 */
#include "sim/pull_window.h"

#include <algorithm>

namespace orvex::sim {

void PullWindow::reset(std::size_t pieces, int window) {
    have_.assign(pieces, false);
    asked_.assign(pieces, false);
    flying_.clear();
    taken_ = 0;
    prefix_ = 0;
    // A window of 0 or less becomes 1, since next() would otherwise refuse forever.
    window_ = std::size_t(std::max(1, window));
}

std::optional<std::size_t> PullWindow::next(std::size_t limit) const {
    if (flying_.size() >= window_) return std::nullopt;
    const std::size_t end = std::min(limit, have_.size());
    for (std::size_t p = prefix_; p < end; ++p)
        if (!have_[p] && !asked_[p]) return p;
    return std::nullopt;
}

void PullWindow::asked(std::size_t piece, std::uint32_t netcount) {
    if (piece >= asked_.size()) return;
    asked_[piece] = true;
    flying_.push_back({piece, netcount});
}

std::optional<std::size_t> PullWindow::settle(std::uint32_t netcount) {
    auto it = std::find_if(flying_.begin(), flying_.end(), [&](const Flight& f) { return f.netcount == netcount; });
    if (it == flying_.end()) return std::nullopt;
    const std::size_t piece = it->piece;
    flying_.erase(it);
    // Unless taken, it may be asked for again.
    asked_[piece] = false;
    return piece;
}

// A repeated piece is ignored, so taken_ counts distinct pieces and complete() stays right.
// prefix_ skips pieces that came early: with 1 and 2 held, taking 0 moves it from 0 to 3.
void PullWindow::take(std::size_t piece) {
    if (piece >= have_.size() || have_[piece]) return;
    have_[piece] = true;
    ++taken_;
    while (prefix_ < have_.size() && have_[prefix_]) ++prefix_;
}

std::vector<std::uint32_t> PullWindow::flying() const {
    std::vector<std::uint32_t> out;
    for (const auto& f : flying_) out.push_back(f.netcount);
    return out;
}

}  // namespace orvex::sim
