#pragma once
// The machine list's bounds: anyone on the network can answer a search, so
// how many entries it holds and how fast new ones come are limited.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "wifi/client.h"

namespace orvex {

inline constexpr std::size_t maxlistclient = 64;
inline constexpr int maxnewclientspersecond = 20;

// The entry to drop for a new one in a full list: the oldest (first listed)
// silent entry other than `keep`; nothing when every other entry answers.
std::optional<std::size_t> entryToDrop(const std::vector<std::unique_ptr<client>>& list, const client* keep);

// New entries per second of ticks (ten a second); the count starts afresh
// each second.
class NewEntryRate {
public:
    bool admit(std::uint32_t tick);

private:
    std::uint32_t second_ = 0;
    int count_ = 0;
};

}  // namespace orvex
