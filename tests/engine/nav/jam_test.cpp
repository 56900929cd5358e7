// 200 soldiers march on one leader standing in a hole of the mesh. They must
// end up packed around it and standing, not pressing on forever, and none may
// be left behind far away.
#include "NavTestSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nav_test {
namespace {

constexpr glm::vec3 kLeader{0.0f, 0.0f, 20.0f};
constexpr float kLeaderRadius = 1.0f;
constexpr int kSoldiers = 200;
constexpr float kReach = 1.5f; // a soldier in reach of the leader holds, as the game's units do

struct JamCase {
    const char* name;
    bool holdInReach; // like the game: hold (priority 51) within reach, walk on (50) out of it
};

class JamTest : public ::testing::TestWithParam<JamCase> {};

TEST_P(JamTest, SoldiersPackAroundTheLeaderAndStand) {
    auto mesh = buildMesh(field().addCylinder(kLeader, kLeaderRadius));
    ASSERT_TRUE(mesh);
    Crowd crowd(mesh);
    std::vector<Crowd::AgentId> ids;
    // A block 19 m wide and 12 m deep, 20 to 32 m from the leader.
    for (int i = 0; i < kSoldiers; ++i) {
        const glm::vec3 at{-9.5f + static_cast<float>(i % 20), 0.0f,
                           -12.0f + 1.2f * static_cast<float>(i / 20)};
        ids.push_back(crowd.addAgent(at, soldier(3.0f + 0.1f * static_cast<float>(i % 5))));
        ASSERT_NE(ids.back(), Crowd::kNoAgent);
    }
    const bool hold = GetParam().holdInReach;
    std::vector<glm::vec3> secondAgo(ids.size());
    const int steps = 35 * 50;
    for (int s = 0; s < steps; ++s) {
        if (s == steps - 50)
            for (std::size_t k = 0; k < ids.size(); ++k)
                secondAgo[k] = crowd.position(ids[k]);
        for (auto id : ids) {
            crowd.setDestination(id, kLeader); // re-sent every step, like the game does
            if (!hold) continue;
            const bool inReach = flatDistance(crowd.position(id), kLeader) <= kReach + kLeaderRadius;
            if (inReach != crowd.isStopped(id)) {
                crowd.setStopped(id, inReach);
                AgentParams p = crowd.params(id);
                p.priority = inReach ? 51 : 50;
                crowd.setParams(id, p);
            }
        }
        crowd.step(kDt);
    }

    // Packed: a disc holding every soldier's square of (2r)^2 around the hole.
    const float r = 0.4f;
    const float hole = kLeaderRadius + mesh->settings().agentRadius;
    const float packed = std::sqrt(kSoldiers * 4 * r * r / std::numbers::pi_v<float> + hole * hole);
    std::vector<float> dist;
    int standing = 0, stillMoving = 0, inReach = 0;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const auto id = ids[k];
        dist.push_back(flatDistance(crowd.position(id), kLeader));
        if (crowd.hasArrived(id) || crowd.isStopped(id)) ++standing;
        if (glm::distance(crowd.position(id), secondAgo[k]) > 0.1f) ++stillMoving;
        if (dist.back() <= kReach + kLeaderRadius + r) ++inReach;
    }
    std::sort(dist.begin(), dist.end());
    const float p75 = dist[dist.size() * 3 / 4];
    SCOPED_TRACE(testing::Message() << "packed radius " << packed << ", nearest " << dist.front()
                                    << ", 75% within " << p75 << ", farthest " << dist.back());
    EXPECT_GE(standing, kSoldiers * 95 / 100);
    EXPECT_LE(stillMoving, kSoldiers / 50); // nobody keeps pushing
    EXPECT_LT(p75, packed * 1.15f);
    EXPECT_LT(dist.back(), packed * 1.5f); // none left behind
    EXPECT_LT(dist.front(), hole + r);     // the front row stands at the leader
    EXPECT_GE(inReach, 12);                // a ring of them can strike it
}

INSTANTIATE_TEST_SUITE_P(Leader, JamTest,
                         ::testing::Values(JamCase{"Walking", false}, JamCase{"HoldingInReach", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nav_test
