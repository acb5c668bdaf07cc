/*
 * Keeps the answers in a ring: record writes at next_ and wraps, so the 17th answer replaces the
 * 1st.
 */
#include "sim/answer_cache.h"

namespace orvex::sim {

// The pointer leads into the ring; use it before the next record or clear.
const std::vector<std::uint8_t>* AnswerCache::find(std::uint32_t id, std::uint32_t netcount) const {
    for (const auto& e : entries_)
        if (e.used && e.id == id && e.netcount == netcount) return &e.answer;
    return nullptr;
}

void AnswerCache::record(std::uint32_t id, std::uint32_t netcount, std::vector<std::uint8_t> answer) {
    entries_[next_] = Entry{true, id, netcount, std::move(answer)};
    next_ = (next_ + 1) % size;
}

void AnswerCache::clear() {
    for (auto& e : entries_) e = Entry{};
    next_ = 0;
}

}  // namespace orvex::sim
