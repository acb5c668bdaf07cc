#pragma once
// What the WiFi link needs of the model table: whether a model number is
// known, its name and the firmware version this application expects from a
// machine of that model. Read-only; the job builder's table holds the rest.
#include <array>
#include <cstdint>
#include <string>

namespace orvex {

struct model_lookup {
    struct Entry {
        std::uint8_t model;
        const char* name;
        std::uint16_t version;
    };
    static constexpr std::array<Entry, 10> table{{{1, "Q1", 3},
                                                  {2, "Q2", 1},
                                                  {3, "Q3", 1},
                                                  {4, "Q4", 1},
                                                  {5, "Q5", 1},
                                                  {6, "Q6", 1},
                                                  {7, "Q7", 1},
                                                  {8, "Q8", 1},
                                                  {9, "Q9", 1},
                                                  {10, "Q10", 1}}};

    static constexpr const Entry* find(std::uint8_t model) {
        for (const auto& e : table)
            if (e.model == model) return &e;
        return nullptr;
    }
    static constexpr bool ismodel(std::uint8_t model) { return find(model) != nullptr; }
    static std::string mname(std::uint8_t model) {
        const Entry* e = find(model);
        return e ? e->name : "?";
    }
    // 0 for a number outside the table.
    static constexpr std::uint16_t version(std::uint8_t model) {
        const Entry* e = find(model);
        return e ? e->version : 0;
    }
};

}  // namespace orvex
