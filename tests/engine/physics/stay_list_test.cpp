// A run of stays read front to back through stretches of pairs: every pair of
// every stretch in order, empty stretches passed over, and the others of the
// unheard tag left out wherever they fall (first, last, a whole stretch).
#include "engine/physics/PairRun.h"
#include "engine/physics/StayList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::physics::PairStretch;
using engine::physics::RunPair;
using engine::physics::StayList;

namespace {

struct Case {
    const char* what;
    std::vector<std::uint32_t> tags; // of the others 0, 1, 2, ... (proxy i has tag tags[i])
    std::vector<PairStretch> stretches;
    std::uint32_t unheard;
    std::vector<std::uint32_t> expected; // the others read, by proxy
};

} // namespace

TEST(StayList, ReadsEveryHeardStayOfEveryStretchInOrder) {
    constexpr std::uint32_t all = engine::Component::kHearsAllTags;
    const Case cases[] = {
        {"no stretches", {}, {}, all, {}},
        {"one stretch", {1, 2, 1}, {{0, 3}}, all, {0, 1, 2}},
        {"stretches with gaps and empties", {1, 2, 1, 2, 1, 2}, {{0, 0}, {1, 3}, {3, 3}, {4, 6}}, all, {1, 2, 4, 5}},
        {"unheard first and last", {1, 2, 2, 1}, {{0, 4}}, 1, {1, 2}},
        {"a whole stretch unheard", {2, 1, 1, 2}, {{0, 1}, {1, 3}, {3, 4}}, 1, {0, 3}},
        {"everything unheard", {1, 1, 1}, {{0, 2}, {2, 3}}, 1, {}},
        {"the untagged left out", {0, 1, 0}, {{0, 3}}, 0, {1}},
        // Tags from 7 up are kept as one value in a pair: none can be left out.
        {"a tag kept inexactly", {7, 8, 9}, {{0, 3}}, 8, {0, 1, 2}},
        {"the largest exact tag", {6, 7, 6}, {{0, 3}}, 6, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Others and pairs stored apart from their proxy order, as a step's are.
        std::vector<engine::StayOther> others(c.tags.size());
        std::vector<RunPair> pairs;
        for (std::uint32_t i = 0; i < c.tags.size(); ++i) {
            others[i].tag = c.tags[i];
            pairs.emplace_back(100 + i, i, c.tags[i]);
        }
        StayList list(c.stretches.data(), c.stretches.data() + c.stretches.size(), pairs.data(), others.data(),
                      c.unheard);
        std::vector<std::uint32_t> read;
        for (; !list.empty(); list.popFront())
            read.push_back(static_cast<std::uint32_t>(&list.front() - others.data()));
        EXPECT_EQ(read, c.expected);
    }
}

TEST(StayList, APairKeepsItsOtherAndEnteredBitBesideTheTag) {
    for (const std::uint32_t tag : {0u, 1u, 6u, 7u, 1000u}) {
        SCOPED_TRACE(tag);
        RunPair p(5, RunPair::kProxyMask, tag);
        EXPECT_EQ(p.second(), RunPair::kProxyMask);
        EXPECT_EQ(p.tag(), tag < 7 ? tag : 7u);
        EXPECT_FALSE(p.entered());
        p.enter();
        EXPECT_TRUE(p.entered());
        EXPECT_EQ(p.second(), RunPair::kProxyMask);
        EXPECT_EQ(p.tag(), tag < 7 ? tag : 7u);
    }
}

TEST(StayList, TagsDoNotStopTheWalkOverPairsThatGoOn) {
    // The same others with other tags this step still go on from the last.
    std::vector<RunPair> was, now;
    for (std::uint32_t i = 0; i < 9; ++i) {
        was.emplace_back(i, i, 1);
        was.back().enter();
        now.emplace_back(i, i + 3, i % 3);
    }
    EXPECT_EQ(engine::physics::takeUnchanged(was.data(), now.data(), now.size()), now.size());
    for (const RunPair& p : now)
        EXPECT_TRUE(p.entered());
}
