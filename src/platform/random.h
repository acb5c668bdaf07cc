#pragma once
#include <cstdint>
#include <random>

namespace orvex {

class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [lo, hi].
    virtual int uniform(int lo, int hi) = 0;
};

// Seeded generator; the app seeds it from the clock at start, tests pick a seed.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : gen_(seed) {}
    int uniform(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(gen_); }

private:
    std::mt19937_64 gen_;
};

}  // namespace orvex
