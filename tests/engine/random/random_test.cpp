// The seedable random source: repeatable per seed, within its bounds, and
// roughly uniform.
#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using engine::Random;

std::vector<int> draws(Random& r, int n, int lo, int hi) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.range(lo, hi));
    return out;
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    const auto seqA = draws(a, 200, 0, 1000);
    EXPECT_EQ(seqA, draws(b, 200, 0, 1000));
    EXPECT_NE(seqA, draws(c, 200, 0, 1000));
    a.seed(42);
    EXPECT_EQ(draws(a, 200, 0, 1000), seqA) << "seeding again restarts the sequence";
    Random d(7), e(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(d.rangeFloat(-1.0f, 1.0f), e.rangeFloat(-1.0f, 1.0f));
}

TEST(RandomTest, FixedSeedGivesTheSameNumbersEverywhere) {
    // The generator is the standard 64-bit Mersenne Twister and the mapping to a
    // range is our own, so a seed gives these numbers with every standard library
    // (worked out independently of this code); a change here changes seeded battles.
    Random one(1);
    EXPECT_EQ(draws(one, 8, 0, 10), (std::vector<int>{8, 2, 0, 6, 4, 9, 8, 5}));
    Random other(20240601);
    EXPECT_EQ(draws(other, 6, -50, 50), (std::vector<int>{-28, 45, -33, 42, -15, 42}));
}

TEST(RandomTest, RangesKeepTheirBounds) {
    struct Case {
        int lo, hi;
    };
    const Case cases[] = {
        {0, 1}, {0, 2}, {-5, 5}, {3, 4}, {-10, -7}, {0, 9}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}};
    Random r(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        bool sawMin = false, sawTop = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            sawMin |= v == c.lo;
            sawTop |= v == c.hi - 1;
        }
        if (static_cast<long long>(c.hi) - c.lo <= 10) {
            EXPECT_TRUE(sawMin) << "the minimum is included";
            EXPECT_TRUE(sawTop);
        }
    }
}

TEST(RandomTest, EmptyRangeGivesTheMinimum) {
    Random r(5);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 2), 4);
    EXPECT_EQ(r.range(-3, -3), -3);
    EXPECT_FLOAT_EQ(r.rangeFloat(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, FloatsStayWithinTheirBounds) {
    Random r(11);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 10000; ++i) {
        const float v = r.rangeFloat(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -1.99f);
    EXPECT_GT(highest, 2.99f);
}

TEST(RandomTest, DrawsAreRoughlyUniform) {
    // Chi-square over k buckets, against its 0.999 quantile for k - 1 degrees of
    // freedom; the seed is fixed, so the result is stable.
    struct Case {
        int k;
        double limit;
    };
    for (const Case& c : {Case{10, 27.88}, Case{7, 22.46}, Case{2, 10.83}}) {
        const int k = c.k;
        SCOPED_TRACE(k);
        Random r(2024);
        const int n = 100000;
        std::vector<int> counts(k, 0);
        for (int i = 0; i < n; ++i)
            ++counts[r.range(0, k)];
        const double expected = static_cast<double>(n) / k;
        double chi2 = 0;
        for (int c : counts) {
            chi2 += (c - expected) * (c - expected) / expected;
            EXPECT_NEAR(c, expected, expected * 0.05);
        }
        EXPECT_LT(chi2, c.limit);
    }
    Random r(77);
    std::vector<int> halves(2, 0);
    for (int i = 0; i < 20000; ++i)
        ++halves[r.rangeFloat(0.0f, 1.0f) < 0.5f ? 0 : 1];
    EXPECT_NEAR(halves[0], 10000, 500);
}

TEST(RandomTest, SharedSourceIsOne) {
    EXPECT_EQ(&Random::shared(), &Random::shared());
    Random::shared().seed(3);
    const int a = Random::shared().range(0, 1000000);
    Random::shared().seed(3);
    EXPECT_EQ(Random::shared().range(0, 1000000), a);
}

} // namespace
