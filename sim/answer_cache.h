#pragma once
// The identities of the last requests a machine acted on, each with the answer
// it gave, so a repeat gets the same answer without being acted on again.
#include <array>
#include <cstdint>
#include <vector>

namespace orvex::sim {

class AnswerCache {
public:
    static constexpr std::size_t size = 16;

    // The answer given to (id, netcount) among the last `size` requests, or null.
    const std::vector<std::uint8_t>* find(std::uint32_t id, std::uint32_t netcount) const;
    // Records a new request's answer, overwriting the oldest entry.
    void record(std::uint32_t id, std::uint32_t netcount, std::vector<std::uint8_t> answer);
    void clear();

private:
    struct Entry {
        bool used = false;
        std::uint32_t id = 0;
        std::uint32_t netcount = 0;
        std::vector<std::uint8_t> answer;
    };
    std::array<Entry, size> entries_{};
    std::size_t next_ = 0;
};

}  // namespace orvex::sim
