#include "wifi/machine_list_bound.h"

namespace orvex {

std::optional<std::size_t> entryToDrop(const std::vector<std::unique_ptr<client>>& list, const client* keep) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const client& c = *list[i];
        if (&c != keep && (c.online == 0 || c.online == 255)) return i;
    }
    return std::nullopt;
}

bool NewEntryRate::admit(std::uint32_t tick) {
    const std::uint32_t second = tick / 10;
    if (second != second_) {
        second_ = second;
        count_ = 0;
    }
    if (count_ >= maxnewclientspersecond) return false;
    ++count_;
    return true;
}

}  // namespace orvex
