// A seedable source of uniform random integers. The game uses one shared
// source; seeding it (--seed) makes battles and chest prizes repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x4c696e654c65ULL) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // A whole number from minInclusive up to but not including maxExclusive;
    // minInclusive itself when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float from minInclusive to maxInclusive.
    float rangeFloat(float minInclusive, float maxInclusive);

    // The shared source.
    static Random& shared();

private:
    std::mt19937_64 gen_;
};

} // namespace engine
