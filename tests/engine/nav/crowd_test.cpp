#include "NavTestSupport.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace nav_test {
namespace {

using engine::nav::PathState;

class CrowdTest : public ::testing::Test {
protected:
    std::shared_ptr<NavMesh> mesh = buildMesh(field());
};

// Walking d metres from standing to standing at top speed v with acceleration
// a takes d / v + v / a (speeding up and braking each cost v / 2a).
struct WalkCase {
    float speed;
    float acceleration;
    float distance;
};

TEST_F(CrowdTest, ReachesItsDestinationAtItsSpeed) {
    const WalkCase cases[] = {
        {3.5f, 8.0f, 20.0f}, {2.0f, 8.0f, 10.0f}, {6.0f, 20.0f, 40.0f}, {1.0f, 100.0f, 5.0f}};
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " over " << c.distance);
        Crowd crowd(mesh);
        AgentParams p = soldier(c.speed);
        p.acceleration = c.acceleration;
        const glm::vec3 start{0.0f, 0.0f, -c.distance / 2}, goal{0.0f, 0.0f, c.distance / 2};
        const auto id = crowd.addAgent(start, p);
        ASSERT_NE(id, Crowd::kNoAgent);
        ASSERT_TRUE(crowd.setDestination(id, goal));
        EXPECT_EQ(crowd.pathState(id), PathState::Pending);
        float topSpeed = 0.0f;
        const float t = stepUntil(crowd, 60.0f, [&] {
            topSpeed = std::max(topSpeed, glm::length(crowd.velocity(id)));
            return crowd.hasArrived(id) && glm::length(crowd.velocity(id)) < 1e-3f;
        });
        const float expected = c.distance / c.speed + c.speed / c.acceleration;
        EXPECT_NEAR(t, expected, 0.1f + 0.01f * expected);
        EXPECT_NEAR(topSpeed, c.speed, 1e-3f);
        EXPECT_LT(flatDistance(crowd.position(id), goal), 0.02f);
        EXPECT_LT(crowd.remainingDistance(id), 0.02f);
        EXPECT_EQ(crowd.pathState(id), PathState::Ready);
        EXPECT_FALSE(crowd.isPathPartial(id));
    }
}

TEST_F(CrowdTest, StopsStoppingDistanceShortAndReportsWhatIsLeft) {
    Crowd crowd(mesh);
    AgentParams p = soldier();
    p.stoppingDistance = 1.5f;
    const auto id = crowd.addAgent({0.0f, 0.0f, -10.0f}, p);
    crowd.setDestination(id, {0.0f, 0.0f, 10.0f});
    crowd.step(kDt);
    EXPECT_NEAR(crowd.remainingDistance(id), 20.0f, 0.1f);
    stepFor(crowd, 10.0f);
    EXPECT_TRUE(crowd.hasArrived(id));
    EXPECT_NEAR(crowd.position(id).z, 8.5f, 0.05f);
    EXPECT_NEAR(crowd.remainingDistance(id), 1.5f, 0.05f);
}

TEST_F(CrowdTest, StopAndGoKeepsThePlaceAndThePath) {
    Crowd crowd(mesh);
    const auto id = crowd.addAgent({0.0f, 0.0f, -10.0f}, soldier());
    crowd.setDestination(id, {0.0f, 0.0f, 10.0f});
    stepFor(crowd, 2.0f);
    crowd.setStopped(id, true);
    crowd.step(kDt);
    const glm::vec3 held = crowd.position(id);
    EXPECT_EQ(glm::length(crowd.velocity(id)), 0.0f); // stands at once
    stepFor(crowd, 3.0f);
    EXPECT_EQ(crowd.position(id), held);
    EXPECT_EQ(crowd.pathState(id), PathState::Ready);
    EXPECT_FALSE(crowd.hasArrived(id));
    crowd.setStopped(id, false);
    stepFor(crowd, 8.0f);
    EXPECT_TRUE(crowd.hasArrived(id));
    EXPECT_LT(flatDistance(crowd.position(id), {0.0f, 0.0f, 10.0f}), 0.02f);
}

TEST_F(CrowdTest, AHeldAgentIsStillPushed) {
    // Avoidance off: the walker goes straight into the held agent, just off centre.
    CrowdSettings s;
    s.avoidance = false;
    Crowd crowd(mesh, s);
    const auto held = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
    crowd.setStopped(held, true);
    const auto walker = crowd.addAgent({0.1f, 0.0f, -5.0f}, soldier());
    crowd.setDestination(walker, {0.1f, 0.0f, 5.0f});
    float closest = 10.0f;
    stepUntil(crowd, 8.0f, [&] {
        closest = std::min(closest, flatDistance(crowd.position(held), crowd.position(walker)));
        return crowd.hasArrived(walker);
    });
    EXPECT_GT(flatDistance(crowd.position(held), {0.0f, 0.0f, 0.0f}), 0.2f);
    EXPECT_TRUE(crowd.isStopped(held));
    EXPECT_EQ(glm::length(crowd.velocity(held)), 0.0f);
    // It pushed back too: the two never sank far into each other.
    EXPECT_GT(closest, 0.6f);
    EXPECT_LT(flatDistance(crowd.position(walker), {0.1f, 0.0f, 5.0f}), 0.05f);
}

TEST_F(CrowdTest, WarpMovesAtOnceAndPlansAgain) {
    Crowd crowd(mesh);
    const auto id = crowd.addAgent({0.0f, 0.0f, -10.0f}, soldier());
    crowd.setDestination(id, {0.0f, 0.0f, 10.0f});
    stepFor(crowd, 1.0f);
    ASSERT_TRUE(crowd.warp(id, {5.0f, 1.5f, 5.0f}));
    EXPECT_LT(flatDistance(crowd.position(id), {5.0f, 0.0f, 5.0f}), 1e-3f);
    EXPECT_NEAR(crowd.position(id).y, 0.0f, 0.02f); // snapped down onto the ground
    EXPECT_EQ(glm::length(crowd.velocity(id)), 0.0f);
    EXPECT_EQ(crowd.pathState(id), PathState::Pending);
    stepFor(crowd, 4.0f);
    EXPECT_TRUE(crowd.hasArrived(id));
    EXPECT_LT(flatDistance(crowd.position(id), {0.0f, 0.0f, 10.0f}), 0.02f);
    // Far off the mesh: refused, nothing moves.
    const glm::vec3 before = crowd.position(id);
    EXPECT_FALSE(crowd.warp(id, {0.0f, 0.0f, 90.0f}));
    EXPECT_EQ(crowd.position(id), before);
}

TEST_F(CrowdTest, DestinationsFarOffTheMeshAreRefusedAndTheOldOneKept) {
    Crowd crowd(mesh);
    const auto id = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
    EXPECT_FALSE(crowd.setDestination(id, {0.0f, 0.0f, 50.0f}));
    EXPECT_EQ(crowd.pathState(id), PathState::None);
    ASSERT_TRUE(crowd.setDestination(id, {0.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(crowd.setDestination(id, {50.0f, 0.0f, 5.0f}));
    stepFor(crowd, 3.0f);
    EXPECT_LT(flatDistance(crowd.position(id), {0.0f, 0.0f, 5.0f}), 0.02f);
    // And agents cannot be added far from it.
    EXPECT_EQ(crowd.addAgent({0.0f, 0.0f, 60.0f}, soldier()), Crowd::kNoAgent);
}

// Units chasing the same foe send the same point one after another, and the
// crowd answers a repeated point from its last snap. Each agent here is new
// (no earlier target to start the snap from), so each must get bit for bit
// what a crowd of its own gives for the same point, refusals included.
TEST_F(CrowdTest, ThePointsSentInTurnAreSnappedAsByACrowdOfTheirOwn) {
    const glm::vec3 points[] = {
        {2.0f, 0.3f, 5.0f},  {2.0f, 0.3f, 5.0f},  {-3.0f, 0.0f, 8.0f}, {2.0f, 0.3f, 5.0f},
        {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 50.0f}, {2.0f, 0.3f, 5.0f},  {0.0f, 0.0f, 3.0f},
        {-0.0f, 0.0f, 3.0f}, {0.0f, 0.0f, 3.0f},  {2.0f, 0.1f, 5.0f},
    };
    Crowd crowd(mesh);
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        const auto id = crowd.addAgent({0.0f, 0.0f, -5.0f}, soldier());
        Crowd alone(mesh);
        const auto single = alone.addAgent({0.0f, 0.0f, -5.0f}, soldier());
        ASSERT_EQ(crowd.setDestination(id, p), alone.setDestination(single, p));
        const glm::vec3 got = crowd.meshDestination(id), want = alone.meshDestination(single);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        EXPECT_EQ(crowd.pathState(id), alone.pathState(single));
    }
}

// The crowd keeps the answers of many snaps at once, so that a point sent
// again after others is not snapped again. Hundreds of points (more than fit
// side by side without two meeting in one place of the keeping) are each sent
// to a new agent, then each agent is sent its neighbour's point, starting
// from the target it has: every answer must be the one a crowd of its own
// gives after the same two requests.
TEST_F(CrowdTest, PointsSentAgainAfterOthersAreSnappedAsByACrowdOfTheirOwn) {
    std::vector<glm::vec3> points;
    for (int k = 0; k < 300; ++k) {
        const float x = -14.0f + 0.093f * static_cast<float>(k);
        const float z = k % 7 == 0 ? 40.0f : -25.0f + 0.17f * static_cast<float>(k); // a few off the mesh
        points.push_back({x, k % 3 == 0 ? 0.4f : 0.0f, z});
    }
    points.push_back({-0.0f, 0.0f, 3.0f});
    points.push_back({0.0f, 0.0f, 3.0f});
    const std::size_t n = points.size();
    CrowdSettings settings;
    settings.maxAgents = static_cast<int>(n);
    Crowd crowd(mesh, settings);
    std::vector<Crowd::AgentId> ids;
    std::vector<bool> firstTaken;
    for (const glm::vec3& p : points) {
        ids.push_back(crowd.addAgent({0.0f, 0.0f, -5.0f}, soldier()));
        firstTaken.push_back(crowd.setDestination(ids.back(), p));
    }
    CrowdSettings one;
    one.maxAgents = 1;
    for (std::size_t k = 0; k < n; ++k) {
        const glm::vec3& first = points[k];
        const glm::vec3& second = points[(k + 1) % n];
        SCOPED_TRACE(testing::Message() << "agent " << k << " sent " << second.x << " " << second.z);
        Crowd alone(mesh, one);
        const auto single = alone.addAgent({0.0f, 0.0f, -5.0f}, soldier());
        ASSERT_EQ(firstTaken[k], alone.setDestination(single, first));
        const glm::vec3 firstGot = crowd.meshDestination(ids[k]), firstWant = alone.meshDestination(single);
        EXPECT_EQ(std::memcmp(&firstGot, &firstWant, sizeof firstGot), 0);
        ASSERT_EQ(crowd.setDestination(ids[k], second), alone.setDestination(single, second));
        const glm::vec3 got = crowd.meshDestination(ids[k]), want = alone.meshDestination(single);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
    }
}

TEST_F(CrowdTest, FollowsADestinationThatMovesEveryStep) {
    Crowd crowd(mesh);
    const auto id = crowd.addAgent({-10.0f, 0.0f, -20.0f}, soldier(4.0f));
    // The goal walks along z at 2 m/s, re-sent every step like a unit's goal.
    glm::vec3 goal{-5.0f, 0.0f, -10.0f};
    float farthest = 0.0f; // over the last 4 s
    for (int i = 0; i < 500; ++i) {
        goal.z = -10.0f + 2.0f * kDt * static_cast<float>(i);
        ASSERT_TRUE(crowd.setDestination(id, goal));
        crowd.step(kDt);
        ASSERT_EQ(crowd.pathState(id), PathState::Ready);
        if (i >= 300) farthest = std::max(farthest, flatDistance(crowd.position(id), goal));
    }
    // It caught up and keeps braking distance (v^2 / 2a = 0.25 m) behind.
    EXPECT_LT(farthest, 0.4f);
}

TEST_F(CrowdTest, PathSearchesAreSpreadOverSteps) {
    CrowdSettings s;
    s.pathSearchesPerStep = 10;
    Crowd crowd(mesh, s);
    std::vector<Crowd::AgentId> ids;
    for (int i = 0; i < 45; ++i) {
        ids.push_back(crowd.addAgent({-12.0f + 0.5f * static_cast<float>(i), 0.0f, -20.0f}, soldier()));
        crowd.setDestination(ids.back(), {0.0f, 0.0f, 20.0f});
    }
    auto ready = [&] {
        return std::count_if(ids.begin(), ids.end(),
                             [&](auto id) { return crowd.pathState(id) == PathState::Ready; });
    };
    crowd.step(kDt);
    EXPECT_EQ(ready(), 10);
    stepFor(crowd, 4 * kDt);
    EXPECT_EQ(ready(), 45);
}

TEST_F(CrowdTest, SlotsAreLimitedAndReused) {
    CrowdSettings s;
    s.maxAgents = 3;
    Crowd crowd(mesh, s);
    const auto a = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
    const auto b = crowd.addAgent({2.0f, 0.0f, 0.0f}, soldier());
    const auto c = crowd.addAgent({4.0f, 0.0f, 0.0f}, soldier());
    EXPECT_EQ(crowd.addAgent({6.0f, 0.0f, 0.0f}, soldier()), Crowd::kNoAgent);
    EXPECT_EQ(crowd.agentCount(), 3);
    crowd.removeAgent(b);
    EXPECT_FALSE(crowd.isAgent(b));
    EXPECT_THROW((void)crowd.position(b), std::out_of_range);
    EXPECT_EQ(crowd.addAgent({6.0f, 0.0f, 0.0f}, soldier()), b);
    EXPECT_TRUE(crowd.isAgent(a) && crowd.isAgent(c));
}

// A removed agent stops pushing at once, although the others still list it
// among their neighbours until their next look around.
TEST_F(CrowdTest, ARemovedAgentNoLongerPushes) {
    CrowdSettings s;
    s.avoidance = false;
    Crowd crowd(mesh, s);
    const auto stays = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
    const auto goes = crowd.addAgent({0.3f, 0.0f, 0.0f}, soldier());
    crowd.step(kDt); // both still overlap after one step's pushes
    ASSERT_LT(flatDistance(crowd.position(stays), crowd.position(goes)), 0.8f);
    crowd.removeAgent(goes);
    const glm::vec3 before = crowd.position(stays);
    crowd.step(kDt);
    crowd.step(kDt);
    EXPECT_EQ(crowd.position(stays), before);
}

// A held agent pushed past the end of a wall heads for other corners: the
// ones it looks up after the push are those an agent standing there gets.
// (The periodic path shortcuts are off, so only the push can refresh them.)
TEST(CrowdCorners, APushedHeldAgentLooksForItsCornersFromWhereItWasPushed) {
    auto mesh = buildMesh(field().addBox({0.0f, 0.0f, 0.0f}, {2.0f, 0.5f}));
    ASSERT_TRUE(mesh);
    CrowdSettings s;
    s.avoidance = false;
    s.visibilityOptimizeInterval = 0;
    s.topologyOptimizeInterval = 0;
    const glm::vec3 goal{0.0f, 0.0f, 2.5f};
    Crowd crowd(mesh, s);
    const auto held = crowd.addAgent({-1.0f, 0.0f, -2.0f}, soldier(3.5f, 50));
    crowd.setStopped(held, true);
    crowd.setDestination(held, goal);
    stepFor(crowd, 0.2f);
    const float before = crowd.remainingDistance(held);
    // A walker with the right of way shoves it along the wall's near side.
    const auto walker = crowd.addAgent({-5.0f, 0.0f, -2.0f}, soldier(3.5f, 40));
    crowd.setDestination(walker, {5.0f, 0.0f, -2.0f});
    stepUntil(crowd, 8.0f, [&] { return crowd.hasArrived(walker); });
    stepFor(crowd, 0.2f);
    const glm::vec3 pushedTo = crowd.position(held);
    ASSERT_GT(pushedTo.x, 4.0f);

    Crowd fresh(mesh, s);
    const auto twin = fresh.addAgent(pushedTo, soldier(3.5f, 50));
    fresh.setStopped(twin, true);
    fresh.setDestination(twin, goal);
    stepFor(fresh, 0.2f);
    EXPECT_NEAR(crowd.remainingDistance(held), fresh.remainingDistance(twin), 0.05f);
    EXPECT_NEAR(flatDistance(crowd.steeringTarget(held), fresh.steeringTarget(twin)), 0.0f, 0.05f);
    EXPECT_NE(crowd.remainingDistance(held), before);
}

// The corners looked up again for a destination moved a little (the end of
// the path stretched to it) lead to where it is now, not where it was. It
// moves halfway back toward the agent: the polygon both stand on holds the
// point between them, so the path stays one polygon long throughout.
TEST(CrowdCorners, AHeldAgentSteersForItsDestinationMovedNearby) {
    auto mesh = buildMesh(field());
    ASSERT_TRUE(mesh);
    Crowd crowd(mesh);
    const auto id = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
    crowd.setStopped(id, true);
    crowd.setDestination(id, {2.0f, 0.0f, 0.0f});
    stepFor(crowd, 0.2f);
    EXPECT_NEAR(crowd.remainingDistance(id), 2.0f, 0.01f);
    const glm::vec3 moved{1.0f, 0.0f, 0.0f};
    crowd.setDestination(id, moved);
    stepFor(crowd, 0.2f);
    EXPECT_NEAR(flatDistance(crowd.steeringTarget(id), moved), 0.0f, 0.01f);
    EXPECT_NEAR(crowd.remainingDistance(id), 1.0f, 0.01f);
}

// Two soldiers meet head-on in a corridor 2.4 m wide, each walking its
// centre line to the other's end. Lateral drift is how far each leaves it.
struct PriorityCase {
    int first;  // priority of the one walking +z
    int second; // priority of the one walking -z
    bool firstKeepsLine;
    bool secondKeepsLine;
};

TEST(CrowdPriority, LowerNumberKeepsItsLineHigherNumberYields) {
    NavGeometry g = field();
    g.addBox({-1.6f - 0.5f, 0.0f, 0.0f}, {0.5f, 12.0f});
    g.addBox({1.6f + 0.5f, 0.0f, 0.0f}, {0.5f, 12.0f});
    auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const PriorityCase cases[] = {{50, 51, true, false}, {51, 50, false, true}, {50, 50, false, false}};
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " meets " << c.second);
        Crowd crowd(mesh);
        const auto a = crowd.addAgent({0.0f, 0.0f, -10.0f}, soldier(3.5f, c.first));
        const auto b = crowd.addAgent({0.0f, 0.0f, 10.0f}, soldier(3.5f, c.second));
        crowd.setDestination(a, {0.0f, 0.0f, 10.0f});
        crowd.setDestination(b, {0.0f, 0.0f, -10.0f});
        float driftA = 0.0f, driftB = 0.0f;
        stepUntil(crowd, 20.0f, [&] {
            driftA = std::max(driftA, std::abs(crowd.position(a).x));
            driftB = std::max(driftB, std::abs(crowd.position(b).x));
            return crowd.hasArrived(a) && crowd.hasArrived(b);
        });
        // Both get through and reach the far end.
        EXPECT_LT(flatDistance(crowd.position(a), {0.0f, 0.0f, 10.0f}), 0.05f);
        EXPECT_LT(flatDistance(crowd.position(b), {0.0f, 0.0f, -10.0f}), 0.05f);
        if (c.firstKeepsLine)
            EXPECT_LT(driftA, 0.02f);
        else
            EXPECT_GT(driftA, 0.2f);
        if (c.secondKeepsLine)
            EXPECT_LT(driftB, 0.02f);
        else
            EXPECT_GT(driftB, 0.2f);
    }
}

TEST(CrowdPriority, OnOverlapTheHigherNumberIsPushedTheWholeWay) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    Crowd crowd(mesh, s);
    // Two standing agents placed 0.4 m apart (0.8 m would be touching).
    const auto strong = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier(3.5f, 50));
    const auto weak = crowd.addAgent({0.4f, 0.0f, 0.0f}, soldier(3.5f, 51));
    const auto x = crowd.addAgent({5.0f, 0.0f, 0.0f}, soldier(3.5f, 50));
    const auto y = crowd.addAgent({5.4f, 0.0f, 0.0f}, soldier(3.5f, 50));
    stepFor(crowd, 0.5f);
    EXPECT_EQ(crowd.position(strong), glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(crowd.position(weak).x, 0.8f, 0.01f);
    // Equals share it.
    EXPECT_NEAR(crowd.position(x).x, 4.8f, 0.01f);
    EXPECT_NEAR(crowd.position(y).x, 5.6f, 0.01f);
}

// New parameters count in the pushes from the next step on: a raised number
// gives way at once, grown radii push apart agents that did not touch.
TEST(CrowdPriority, ChangedParamsCountInThePushesAtOnce) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    struct Case {
        const char* name;
        float apart;        // m between the two, both 50 with radius 0.4 when placed
        int secondPriority; // then set to these
        float radius;
        float firstX, secondX; // where they stand after half a second
    };
    const Case cases[] = {
        {"second gives way", 0.4f, 51, 0.4f, 0.0f, 0.8f},
        {"both grow", 1.0f, 50, 0.7f, -0.2f, 1.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crowd crowd(mesh, s);
        const auto first = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier());
        const auto second = crowd.addAgent({c.apart, 0.0f, 0.0f}, soldier());
        AgentParams p = soldier(3.5f, 50);
        p.radius = c.radius;
        crowd.setParams(first, p);
        p.priority = c.secondPriority;
        crowd.setParams(second, p);
        stepFor(crowd, 0.5f);
        EXPECT_NEAR(crowd.position(first).x, c.firstX, 0.01f);
        EXPECT_NEAR(crowd.position(second).x, c.secondX, 0.01f);
    }
}

// Two equals half a metre apart push each other apart whichever way one lies
// from the other, wherever they stand across the neighbour grid's cells, out
// to the corners of the field (the last cells of the grid).
TEST(CrowdPushes, OverlappingNeighboursAreFoundInEveryDirection) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    s.maxAgents = 2;
    const glm::vec2 bases[] = {{0.0f, 0.0f}, {-13.0f, -28.5f}, {13.0f, 28.5f}, {13.0f, -28.5f}};
    for (const glm::vec2& base : bases)
        for (int dir = 0; dir < 8; ++dir)
            for (int shift = 0; shift < 20; ++shift) {
                const float turn = static_cast<float>(dir) * glm::quarter_pi<float>();
                // Inward from the corner, across a cell and its sides.
                const float along = 0.05f * static_cast<float>(shift);
                const glm::vec3 p{base.x - std::copysign(along, base.x), 0.0f,
                                  base.y - std::copysign(along, base.y)};
                const glm::vec3 q = p + 0.5f * glm::vec3(std::cos(turn), 0.0f, std::sin(turn));
                SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.z << " toward " << dir);
                Crowd crowd(mesh, s);
                const auto a = crowd.addAgent(p, soldier());
                const auto b = crowd.addAgent(q, soldier());
                ASSERT_LT(flatDistance(crowd.position(a), crowd.position(b)), 0.51f);
                crowd.step(kDt);
                EXPECT_GT(flatDistance(crowd.position(a), crowd.position(b)), 0.79f);
            }
}

// One pass of pushes moves an agent by 0.7 / n of the sum of its n touching
// neighbours' pushes, each its share of the overlap straight away from that
// neighbour. An agent stands in a ring of k others (k up to the room for 16
// neighbours) just inside touching distance, of numbers taking all, half or
// none of the push, and is moved as the sum says, however many there are.
TEST(CrowdPushes, APassMovesAnAgentByItsShareOfEveryOverlap) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    s.collisionIterations = 1;
    s.maxNeighbours = 16;
    s.maxAvoidedNeighbours = 0;
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(testing::Message() << k << " around");
        Crowd crowd(mesh, s);
        const auto centre = crowd.addAgent({0.0f, 0.0f, 0.0f}, soldier(3.5f, 50));
        const glm::vec3 from = crowd.position(centre);
        double pushX = 0.0, pushZ = 0.0;
        int touching = 0;
        for (int j = 0; j < k; ++j) {
            const float turn = 0.3f + glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(k);
            const float apart = 0.74f + 0.002f * static_cast<float>(j);
            const int priority = 49 + j % 3; // all, half, none of the push for the centre
            const auto other = crowd.addAgent({apart * std::cos(turn), 0.0f, apart * std::sin(turn)},
                                              soldier(3.5f, priority));
            const glm::vec3 at = crowd.position(other);
            const double share = priority == 49 ? 1.0 : priority == 50 ? 0.5 : 0.0;
            if (share == 0.0) continue;
            const double dx = from.x - at.x, dz = from.z - at.z, d = std::hypot(dx, dz);
            pushX += dx / d * (0.8 - d) * share;
            pushZ += dz / d * (0.8 - d) * share;
            ++touching;
        }
        crowd.step(kDt);
        const glm::vec3 to = crowd.position(centre);
        EXPECT_NEAR(to.x - from.x, 0.7 * pushX / touching, 2e-6);
        EXPECT_NEAR(to.z - from.z, 0.7 * pushZ / touching, 2e-6);
    }
}

// Two agents on the very same spot part along x, the lower slot to the left,
// also when others touch them too.
TEST(CrowdPushes, AgentsOnTheSameSpotPartAlongX) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    for (int others = 0; others <= 3; ++others) {
        SCOPED_TRACE(testing::Message() << others << " others");
        Crowd crowd(mesh, s);
        const auto first = crowd.addAgent({2.0f, 0.0f, 2.0f}, soldier());
        const auto second = crowd.addAgent({2.0f, 0.0f, 2.0f}, soldier());
        for (int j = 0; j < others; ++j)
            ASSERT_NE(crowd.addAgent({2.0f + 0.2f * static_cast<float>(j), 0.0f, 2.7f}, soldier()),
                      Crowd::kNoAgent);
        crowd.step(kDt);
        const glm::vec3 a = crowd.position(first), b = crowd.position(second);
        EXPECT_LT(a.x, b.x - 0.3f);
        EXPECT_NEAR(a.z, b.z, 0.05f);
    }
}

// With room for one neighbour, an agent keeps the nearest one: the one it
// overlaps, not another within range found after it. Shifted across a grid
// cell so that the two are found in either order.
TEST(CrowdPushes, AFullNeighbourListKeepsTheNearest) {
    auto mesh = buildMesh(field());
    CrowdSettings s;
    s.avoidance = false;
    s.maxAgents = 3;
    s.maxNeighbours = 1;
    for (int sx = 0; sx < 10; ++sx)
        for (int sz = 0; sz < 10; ++sz) {
            const glm::vec3 p{0.1f * static_cast<float>(sx), 0.0f, 0.1f * static_cast<float>(sz)};
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.z);
            Crowd crowd(mesh, s);
            const auto a = crowd.addAgent(p, soldier());
            const auto near = crowd.addAgent(p + glm::vec3(0.5f, 0.0f, 0.0f), soldier());
            const auto far = crowd.addAgent(p + glm::vec3(0.0f, 0.0f, 0.85f), soldier());
            ASSERT_NE(far, Crowd::kNoAgent);
            crowd.step(kDt);
            EXPECT_GT(flatDistance(crowd.position(a), crowd.position(near)), 0.79f);
        }
}

// The same run twice gives the same positions, to the bit.
TEST(CrowdDeterminism, SameRunSamePositions) {
    auto mesh = buildMesh(field().addCylinder({0.0f, 0.0f, 0.0f}, 1.5f));
    ASSERT_TRUE(mesh);
    auto run = [&] {
        Crowd crowd(mesh);
        std::vector<Crowd::AgentId> ids;
        for (int i = 0; i < 120; ++i) {
            const float x = -10.0f + 20.0f * static_cast<float>(i % 12) / 11.0f;
            const float z = (i < 60 ? -15.0f : 15.0f) + static_cast<float>((i / 12) % 5);
            ids.push_back(
                crowd.addAgent({x, 0.0f, z}, soldier(3.0f + 0.01f * static_cast<float>(i % 7), 50 + i % 2)));
        }
        for (int step = 0; step < 400; ++step) {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto other = ids[(i + 60) % ids.size()];
                crowd.setDestination(ids[i], crowd.position(other));
                if (step == 200 && i % 5 == 0) crowd.setStopped(ids[i], true);
            }
            crowd.step(kDt);
        }
        std::vector<glm::vec3> out;
        for (auto id : ids)
            out.push_back(crowd.position(id));
        return out;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].z, second[i].z) << i;
    }
}

} // namespace
} // namespace nav_test
