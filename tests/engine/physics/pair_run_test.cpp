// The walk over a run's pairs that go on unchanged from the last step, in
// both its forms: it stops at the first other that differs or whose enter
// never went out, wherever that falls among the pairs it takes four at a
// time, and marks exactly the pairs it passes as entered.
#include "engine/physics/PairRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::physics::RunPair;

namespace {

std::vector<std::pair<std::string, engine::physics::TakeUnchangedFn>> forms() {
    std::vector<std::pair<std::string, engine::physics::TakeUnchangedFn>> f{
        {"one by one", &engine::physics::takeUnchangedOneByOne}};
    if (engine::physics::TakeUnchangedFn wide = engine::physics::wideTakeUnchanged())
        f.emplace_back("four at once", wide);
    f.emplace_back("picked", &engine::physics::takeUnchanged);
    return f;
}

enum class Break { None, Other, NotEntered };

struct Case {
    std::size_t length; // pairs in both runs
    std::size_t most;   // how many the walk may take
    std::size_t at;     // where the runs part
    Break how;
};

TEST(PairRun, TakesThePairsBeforeTheFirstChange) {
    std::vector<Case> cases;
    for (std::size_t n : {0u, 1u, 3u, 4u, 5u, 8u, 11u, 16u, 37u}) {
        cases.push_back({n, n, n, Break::None});
        if (n > 2) cases.push_back({n, n - 2, n, Break::None}); // stops at `most`
        for (std::size_t at = 0; at < n; ++at) {
            cases.push_back({n, n, at, Break::Other});
            cases.push_back({n, n, at, Break::NotEntered});
        }
    }
    for (const auto& [name, take] : forms())
        for (const Case& c : cases) {
            SCOPED_TRACE(name + ": " + std::to_string(c.length) + " pairs, most " + std::to_string(c.most) +
                         ", parting at " + std::to_string(c.at) + " by " +
                         std::to_string(static_cast<int>(c.how)));
            std::vector<RunPair> was, now;
            for (std::size_t k = 0; k < c.length; ++k) {
                const auto serial = static_cast<std::uint32_t>(10 + 3 * k);
                was.emplace_back(serial, static_cast<std::uint32_t>(k + 100));
                was.back().enter();
                now.emplace_back(serial, static_cast<std::uint32_t>(k + 200));
            }
            if (c.how == Break::Other) now[c.at].serial += 1;
            if (c.how == Break::NotEntered) was[c.at] = RunPair(was[c.at].serial, was[c.at].second());
            const std::vector<RunPair> wasBefore = was;
            const std::size_t expected = std::min(c.at, c.most);
            EXPECT_EQ(take(was.data(), now.data(), c.most), expected);
            for (std::size_t k = 0; k < c.length; ++k) {
                EXPECT_EQ(now[k].entered(), k < expected) << "pair " << k;
                EXPECT_EQ(now[k].second(), k + 200) << "pair " << k; // the other's proxy kept
                EXPECT_EQ(was[k].otherAndEntered, wasBefore[k].otherAndEntered) << "last step's pair " << k;
            }
        }
}

} // namespace
