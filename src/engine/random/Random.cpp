#include "engine/random/Random.h"

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own mapping (not std::uniform_int_distribution) so that one seed gives
    // the same numbers with every standard library.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t v;
    do {
        v = gen_();
    } while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(v % span));
}

float Random::rangeFloat(float minInclusive, float maxInclusive) {
    const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

Random& Random::shared() {
    static Random r;
    return r;
}

} // namespace engine
