/*
 * Holds one constant row per known model and finds it by number; find answers nullptr for an
 * unknown number, while info falls back to a spare row so that the header's accessors can read a
 * field without a check.
 */
#include "job/model_table.h"

namespace orvex {

namespace {

// Q1 is the large, slower machine; Q7-Q10 have the small 62 mm field.
constexpr std::array<ModelInfo, 10> kModels{{
    {q1, "Q1", 3, 3.0f, 100.0f, 0.0f, 80.0f, 32, 27, 5.9f, 1.5f, 7.0f, 6.0f, 1.0f, 102.0f, 500, "10"},
    {q2, "Q2", 1, 2.0f, 60.0f, 0.0f, 50.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1.0f, 102.0f, 500, "8"},
    {q3, "Q3", 1, 1.0f, 50.0f, 0.0f, 40.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1.0f, 102.0f, 500, "6"},
    {q4, "Q4", 1, 1.0f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 1.0f, 102.0f, 500, "5"},
    {q5, "Q5", 1, 1.0f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 102.0f, 500, "4"},
    {q6, "Q6", 1, 0.5f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 102.0f, 500, "3"},
    {q7, "Q7", 1, 0.5f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62.0f, 300, "3"},
    {q8, "Q8", 1, 0.1f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62.0f, 300, "3"},
    {q9, "Q9", 1, 0.1f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62.0f, 300, "2"},
    {q10, "Q10", 1, 0.1f, 30.0f, 0.0f, 20.0f, 5, 3, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 62.0f, 300, "2"},
}};

// Stands outside kModels, so find(0) gives nullptr although info(0) returns this row.
constexpr ModelInfo kUnknown{0, "?", 0, 3.0f, 100.0f, 0.0f, 100.0f, 0, 0, 1.5f, 0.35f, 2.2f, 2.4f, 0.5f, 102.0f, 500,
                             "10"};

}  // namespace

// Compares as int, so 257 is not cut down to 1 and taken for q1.
const ModelInfo* m::find(int model) {
    // By reference, since the returned address has to point into the table, which lasts for the
    // whole run, and not at a loop copy.
    for (const ModelInfo& i : kModels)
        if (i.model == model) return &i;
    return nullptr;
}

const ModelInfo& m::info(int model) {
    const ModelInfo* i = find(model);
    return i ? *i : kUnknown;
}

}  // namespace orvex
