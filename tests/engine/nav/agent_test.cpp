#include "NavTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace nav_test {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::nav::NavMeshAgent;
using engine::nav::NavMeshObstacle;
using engine::nav::NavMeshSurface;
using engine::nav::NavSystem;

class AgentTest : public ::testing::Test {
protected:
    testsupport::TestEngine t;
    NavSystem nav{t.engine};
    std::shared_ptr<NavMesh> mesh = buildMesh(field());

    void SetUp() override { nav.setNavMesh(mesh); }

    static NavMeshAgent* unit(const std::string& name, const glm::vec3& at) {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(at);
        return o->addComponent<NavMeshAgent>();
    }
    [[nodiscard]] int inCrowd() { return nav.crowd() ? nav.crowd()->agentCount() : 0; }
};

float yawDegrees(const engine::Transform& t) {
    const glm::vec3 f = t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_F(AgentTest, JoinsTheCrowdWhereItsObjectStandsSnappedOntoTheMesh) {
    NavMeshAgent* a = unit("a", {3.0f, 0.7f, -4.0f});
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_EQ(inCrowd(), 1);
    EXPECT_EQ(NavSystem::enabledAgentCount(), 1u);
    const glm::vec3 p = a->transform().position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    EXPECT_NEAR(p.z, -4.0f, 1e-4f);
    // Standing, nothing to do.
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(AgentTest, WalksInFixedStepsAndTurnsTowardWhereItGoes) {
    NavMeshAgent* a = unit("a", {0.0f, 0.0f, -10.0f});
    a->setAngularSpeed(360.0f);
    ASSERT_TRUE(a->setDestination({10.0f, 0.0f, -10.0f})); // east: a yaw of 90 degrees
    EXPECT_TRUE(a->pathPending());
    EXPECT_EQ(a->remainingDistance(), std::numeric_limits<float>::infinity());

    // Paused: no fixed steps, no walking.
    t.engine.clock().setTimeScale(0.0f);
    t.steps(10);
    EXPECT_EQ(a->transform().position(), glm::vec3(0.0f, 0.0f, -10.0f));
    t.engine.clock().setTimeScale(1.0f);

    t.steps(1);
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_NEAR(a->remainingDistance(), 10.0f, 0.05f);
    EXPECT_GT(a->transform().position().x, 0.0f);
    // At most 360 degrees a second: 7.2 degrees in the first step.
    EXPECT_NEAR(yawDegrees(a->transform()), 7.2f, 0.01f);
    t.steps(20);
    EXPECT_NEAR(yawDegrees(a->transform()), 90.0f, 0.01f);
    EXPECT_GT(glm::length(a->velocity()), 1.0f);
    t.seconds(4.0f);
    EXPECT_TRUE(a->hasArrived());
    EXPECT_LT(flatDistance(a->transform().position(), {10.0f, 0.0f, -10.0f}), 0.02f);
    EXPECT_NEAR(yawDegrees(a->transform()), 90.0f, 0.01f); // standing keeps the heading
}

TEST_F(AgentTest, SwitchingOffLeavesTheCrowdAndSwitchingOnComesBackWhereTheObjectIs) {
    NavMeshAgent* a = unit("a", {0.0f, 0.0f, 0.0f});
    a->setDestination({0.0f, 0.0f, 10.0f});
    t.steps(10);
    a->setEnabled(false);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(inCrowd(), 0);
    EXPECT_FALSE(a->setDestination({5.0f, 0.0f, 5.0f})); // ignored while off
    a->transform().setPosition({-6.0f, 0.0f, -6.0f});
    t.steps(10);
    EXPECT_EQ(a->transform().position(), glm::vec3(-6.0f, 0.0f, -6.0f));

    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasDestination()); // the old path was dropped
    t.steps(25);
    EXPECT_LT(flatDistance(a->transform().position(), {-6.0f, 0.0f, -6.0f}), 1e-3f);

    // Deactivating the object and destroying it take the agent out too.
    NavMeshAgent* b = unit("b", {2.0f, 0.0f, 0.0f});
    EXPECT_EQ(inCrowd(), 2);
    b->gameObject().setActive(false);
    EXPECT_EQ(inCrowd(), 1);
    b->gameObject().setActive(true);
    EXPECT_EQ(inCrowd(), 2);
    engine::destroy(&b->gameObject());
    EXPECT_EQ(inCrowd(), 1);
    EXPECT_EQ(NavSystem::enabledAgentCount(), 1u);
    t.steps(2);
}

TEST_F(AgentTest, StopAndGo) {
    NavMeshAgent* a = unit("a", {0.0f, 0.0f, -10.0f});
    a->setDestination({0.0f, 0.0f, 10.0f});
    t.seconds(1.0f);
    a->setStopped(true);
    t.steps(1);
    const glm::vec3 held = a->transform().position();
    t.seconds(2.0f);
    EXPECT_EQ(a->transform().position(), held);
    EXPECT_TRUE(a->hasPath());
    a->setStopped(false);
    t.seconds(8.0f);
    EXPECT_TRUE(a->hasArrived());
    EXPECT_LT(flatDistance(a->transform().position(), {0.0f, 0.0f, 10.0f}), 0.02f);
}

// What may happen to an agent's place in the crowd between two calls that
// set the same thing again.
struct Interlude {
    const char* what;
    void (*run)(NavSystem&, const std::shared_ptr<NavMesh>&, NavMeshAgent&);
};
const Interlude kInterludes[] = {
    {"nothing", [](NavSystem&, const std::shared_ptr<NavMesh>&, NavMeshAgent&) {}},
    {"the path reset", [](NavSystem&, const std::shared_ptr<NavMesh>&, NavMeshAgent& a) { a.resetPath(); }},
    {"switched off and on",
     [](NavSystem&, const std::shared_ptr<NavMesh>&, NavMeshAgent& a) {
         a.setEnabled(false);
         a.setEnabled(true);
     }},
    {"a new mesh", [](NavSystem& nav, const std::shared_ptr<NavMesh>&,
                      NavMeshAgent&) { nav.setNavMesh(buildMesh(field())); }},
    {"the mesh taken away and given back",
     [](NavSystem& nav, const std::shared_ptr<NavMesh>& mesh, NavMeshAgent&) {
         nav.setNavMesh(nullptr);
         nav.setNavMesh(mesh);
     }},
};

// Units send their goal's position every frame, mostly unchanged. The same
// destination sent again must still reach a crowd that dropped it or was
// replaced, so that the agent walks there.
TEST_F(AgentTest, TheSameDestinationSentAgainAfterTheCrowdLostItIsWalkedTo) {
    const glm::vec3 goal{0.0f, 0.0f, 10.0f};
    for (const Interlude& between : kInterludes) {
        SCOPED_TRACE(between.what);
        NavMeshAgent* a = unit("a", {0.0f, 0.0f, -10.0f});
        ASSERT_TRUE(a->setDestination(goal));
        t.seconds(1.0f);
        between.run(nav, mesh, *a);
        EXPECT_TRUE(a->setDestination(goal));
        EXPECT_TRUE(a->hasDestination());
        t.seconds(8.0f);
        EXPECT_TRUE(a->hasArrived());
        EXPECT_LT(flatDistance(a->transform().position(), goal), 0.02f);
        engine::destroy(&a->gameObject());
        t.steps(1);
    }
}

// Fighting units stop their agents every step. A stopped agent stays stopped
// in whatever crowd it stands in, and stopping it again keeps it standing.
TEST_F(AgentTest, AStoppedAgentStopsAgainInANewCrowdAndWalksWhenReleased) {
    const glm::vec3 goal{0.0f, 0.0f, 10.0f};
    for (const Interlude& between : kInterludes) {
        SCOPED_TRACE(between.what);
        NavMeshAgent* a = unit("a", {0.0f, 0.0f, -10.0f});
        a->setDestination(goal);
        t.seconds(1.0f);
        a->setStopped(true);
        between.run(nav, mesh, *a);
        a->setStopped(true);
        a->setDestination(goal);
        t.steps(1);
        const glm::vec3 held = a->transform().position();
        t.seconds(1.0f);
        EXPECT_EQ(a->transform().position(), held);
        a->setStopped(false);
        t.seconds(8.0f);
        EXPECT_LT(flatDistance(a->transform().position(), goal), 0.02f);
        engine::destroy(&a->gameObject());
        t.steps(1);
    }
}

TEST_F(AgentTest, FollowsItsObjectMovedFromOutsideAndWarps) {
    NavMeshAgent* a = unit("a", {0.0f, 0.0f, 0.0f});
    a->setDestination({0.0f, 0.0f, 10.0f});
    t.steps(5);
    // Moved by the game (a spawn position): the agent goes from there.
    a->transform().setPosition({8.0f, 0.0f, 0.0f});
    t.steps(1);
    EXPECT_NEAR(a->nextPosition().x, 8.0f, 0.1f);
    t.seconds(5.0f);
    EXPECT_LT(flatDistance(a->transform().position(), {0.0f, 0.0f, 10.0f}), 0.02f);

    ASSERT_TRUE(a->warp({-5.0f, 1.0f, -5.0f}));
    EXPECT_LT(flatDistance(a->transform().position(), {-5.0f, 0.0f, -5.0f}), 1e-3f);
    EXPECT_NEAR(a->transform().position().y, 0.0f, 0.02f);
    EXPECT_FALSE(a->warp({0.0f, 0.0f, 90.0f}));
    a->setEnabled(false);
    EXPECT_FALSE(a->warp({1.0f, 0.0f, 1.0f}));
}

// Objects moved from outside by their parent: a frame carried off between
// steps takes its agents along, each time it moves.
TEST_F(AgentTest, AgentsFollowTheirParentMovedFromOutside) {
    GameObject* frame = GameObject::create("frame");
    std::vector<NavMeshAgent*> agents;
    for (float x : {-3.0f, 0.0f, 3.0f}) {
        GameObject* o = GameObject::create("soldier", frame);
        o->transform().setPosition({x, 0.0f, -10.0f});
        agents.push_back(o->addComponent<NavMeshAgent>());
    }
    t.steps(2);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(testing::Message() << "carried " << i << " times");
        const glm::vec3 by{1.5f, 0.0f, 4.0f};
        std::vector<glm::vec3> carried;
        for (NavMeshAgent* a : agents)
            carried.push_back(a->transform().position() + by);
        frame->transform().setPosition(frame->transform().position() + by);
        t.steps(1);
        for (std::size_t k = 0; k < agents.size(); ++k) {
            EXPECT_LT(flatDistance(agents[k]->nextPosition(), carried[k]), 1e-3f) << k;
            EXPECT_LT(flatDistance(agents[k]->transform().position(), carried[k]), 1e-3f) << k;
        }
    }
}

// Objects of agents may sit under a parent: the battle's frame of units, or
// (rarely) another agent's object, which then moves during the write-back.
TEST_F(AgentTest, AgentsUnderAParentStandWhereTheCrowdPutsThem) {
    auto child = [](GameObject* parent, const std::string& name, const glm::vec3& at) {
        GameObject* o = GameObject::create(name, parent);
        o->transform().setPosition(at);
        return o->addComponent<NavMeshAgent>();
    };
    auto expectPlaced = [](NavMeshAgent* a) {
        const glm::vec3 world = a->transform().position();
        const glm::vec3 crowd = a->nextPosition();
        EXPECT_NEAR(world.x, crowd.x, 1e-4f) << a->gameObject().name();
        EXPECT_NEAR(world.y, crowd.y, 1e-4f) << a->gameObject().name();
        EXPECT_NEAR(world.z, crowd.z, 1e-4f) << a->gameObject().name();
    };
    // A frame turned and set off from the origin, with two walkers in it.
    GameObject* frame = GameObject::create("frame");
    frame->transform().setPosition({2.0f, 0.0f, -3.0f});
    frame->transform().setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    NavMeshAgent* first = child(frame, "first", {-4.0f, 0.0f, -8.0f});
    NavMeshAgent* second = child(frame, "second", {4.0f, 0.0f, -8.0f});
    first->setDestination({-4.0f, 0.0f, 8.0f});
    second->setDestination({4.0f, 0.0f, 8.0f});
    // A walking leader carrying two agents' objects, one enabled before it
    // and one after, so that it moves between their write-backs. The one
    // written before the leader moves on with it (it follows at the next
    // step); the one written after stands where the crowd put it.
    GameObject* leader = GameObject::create("leader");
    leader->transform().setPosition({-8.0f, 0.0f, 0.0f});
    NavMeshAgent* before = child(leader, "before", {-8.0f, 0.0f, 3.0f});
    NavMeshAgent* carrier = leader->addComponent<NavMeshAgent>();
    NavMeshAgent* after = child(leader, "after", {-8.0f, 0.0f, -3.0f});
    carrier->setDestination({8.0f, 0.0f, 5.0f});
    for (int i = 0; i < 30; ++i) {
        t.steps(1);
        SCOPED_TRACE(testing::Message() << "step " << i);
        for (NavMeshAgent* a : {first, second, carrier, after})
            expectPlaced(a);
    }
    EXPECT_GT(first->transform().position().z, -7.0f); // they did walk
    EXPECT_GT(carrier->transform().position().x, -7.0f);
    EXPECT_TRUE(before->isOnNavMesh());
}

// The same parents for the turning: turned fast enough to face their walking
// direction at every step, agents under a frame turned from outside between
// steps, and the one under a zig-zagging leader written after the leader
// turned, face where they walk in the world. The frame's agents come first
// and last in the write-back, the leader's between them.
TEST_F(AgentTest, AgentsUnderAParentFaceWhereTheyWalk) {
    auto child = [](GameObject* parent, const std::string& name, const glm::vec3& at) {
        GameObject* o = GameObject::create(name, parent);
        o->transform().setPosition(at);
        NavMeshAgent* a = o->addComponent<NavMeshAgent>();
        a->setAngularSpeed(1e6f);
        return a;
    };
    GameObject* frame = GameObject::create("frame");
    frame->transform().setPosition({2.0f, 0.0f, -3.0f});
    NavMeshAgent* first = child(frame, "first", {-4.0f, 0.0f, -8.0f});
    first->setDestination({-6.0f, 0.0f, 8.0f});
    GameObject* leader = GameObject::create("leader");
    leader->transform().setPosition({-8.0f, 0.0f, 0.0f});
    child(leader, "before", {-8.0f, 0.0f, 3.0f})->setDestination({-8.0f, 0.0f, 20.0f});
    NavMeshAgent* carrier = leader->addComponent<NavMeshAgent>();
    carrier->setAngularSpeed(1e6f);
    NavMeshAgent* after = child(leader, "after", {-8.0f, 0.0f, -3.0f});
    after->setDestination({-8.0f, 0.0f, -20.0f});
    NavMeshAgent* second = child(frame, "second", {4.0f, 0.0f, -8.0f});
    second->setDestination({6.0f, 0.0f, 8.0f});
    int turns = 0;
    for (int i = 0; i < 40; ++i) {
        frame->transform().setRotation(
            glm::angleAxis(glm::radians(7.0f * static_cast<float>(i)), glm::vec3(0.0f, 1.0f, 0.0f)));
        carrier->setDestination({i % 10 < 5 ? 8.0f : -8.0f, 0.0f, 5.0f + 0.5f * static_cast<float>(i)});
        t.steps(1);
        SCOPED_TRACE(testing::Message() << "step " << i);
        for (NavMeshAgent* a : {first, second, carrier, after}) {
            const glm::vec3 v = a->velocity();
            if (std::hypot(v.x, v.z) < 0.01f) continue;
            const float off = yawDegrees(a->transform()) - glm::degrees(std::atan2(v.x, v.z));
            EXPECT_NEAR(std::remainder(off, 360.0f), 0.0f, 0.05f) << a->gameObject().name();
            ++turns;
        }
    }
    EXPECT_GT(turns, 100); // they did walk, and were turned
}

TEST_F(AgentTest, SettingsReachTheCrowd) {
    NavMeshAgent* a = unit("a", {0.0f, 0.0f, 0.0f});
    a->setAvoidancePriority(51);
    a->setSpeed(2.5f);
    a->setRadius(0.3f);
    a->setStoppingDistance(0.7f);
    a->setAcceleration(12.0f);
    const AgentParams& p = nav.crowd()->params(0);
    EXPECT_EQ(p.priority, 51);
    EXPECT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.radius, 0.3f);
    EXPECT_EQ(p.stoppingDistance, 0.7f);
    EXPECT_EQ(p.acceleration, 12.0f);
    a->setAvoidancePriority(150);
    EXPECT_EQ(a->avoidancePriority(), 99);
    a->setAvoidancePriority(-3);
    EXPECT_EQ(a->avoidancePriority(), 0);
    a->setSpeed(-1.0f);
    EXPECT_EQ(a->speed(), 0.0f);
    // Speed 0 (a soldier still growing in) stands even with a destination.
    a->setDestination({0.0f, 0.0f, 5.0f});
    t.seconds(1.0f);
    EXPECT_EQ(a->transform().position(), glm::vec3(0.0f, 0.0f, 0.0f));
}

TEST(AgentWithoutMesh, WaitsForTheMeshWithItsDestination) {
    testsupport::TestEngine t;
    NavSystem nav(t.engine);
    GameObject* o = GameObject::create("early");
    o->transform().setPosition({0.0f, 0.0f, -5.0f});
    auto* a = o->addComponent<NavMeshAgent>();
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->setDestination({0.0f, 0.0f, 5.0f})); // kept for later
    EXPECT_TRUE(a->pathPending());
    t.steps(5);
    EXPECT_EQ(o->transform().position(), glm::vec3(0.0f, 0.0f, -5.0f));
    nav.setNavMesh(buildMesh(field()));
    EXPECT_TRUE(a->isOnNavMesh());
    t.seconds(5.0f);
    EXPECT_LT(flatDistance(o->transform().position(), {0.0f, 0.0f, 5.0f}), 0.02f);
    // Taking the mesh away takes every agent off it.
    nav.setNavMesh(nullptr);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(nav.crowd(), nullptr);
    t.steps(2);
}

TEST_F(AgentTest, AnAgentOffTheMeshIsReportedOnceAndJoinsWhenMovedOntoIt) {
    testsupport::LogCapture log;
    NavMeshAgent* a = unit("far", {0.0f, 0.0f, 80.0f});
    EXPECT_FALSE(a->isOnNavMesh());
    t.steps(10);
    EXPECT_EQ(log.count("navigation: agent \"far\" is not on the navigation mesh"), 1);
    a->transform().setPosition({1.0f, 0.0f, 1.0f});
    t.steps(1);
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST(NavMeshSurfaceTest, BuildsTheMeshWhenTheSceneStartsAndTakesItAwayWhenGone) {
    testsupport::TestEngine t;
    NavSystem nav(t.engine);
    t.engine.beginConstruction();
    GameObject* ground = GameObject::create("ground");
    auto* surface = ground->addComponent<NavMeshSurface>(field());
    GameObject* leader = GameObject::create("leader");
    leader->transform().setPosition({0.0f, 0.0f, 20.0f});
    leader->transform().setLocalScale({2.0f, 1.0f, 2.0f});
    NavMeshObstacle::addCylinder(*leader, 1.0f);
    GameObject* rock = GameObject::create("rock");
    rock->transform().setPosition({5.0f, 0.0f, 0.0f});
    rock->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    NavMeshObstacle::addBox(*rock, {3.0f, 0.5f});
    GameObject* soldier = GameObject::create("soldier");
    soldier->transform().setPosition({0.0f, 0.0f, -10.0f});
    auto* agent = soldier->addComponent<NavMeshAgent>();
    t.engine.endConstruction();
    EXPECT_EQ(nav.navMesh(), nullptr);
    t.steps(1);
    ASSERT_NE(nav.navMesh(), nullptr);
    EXPECT_EQ(nav.navMesh(), surface->navMesh());
    EXPECT_TRUE(agent->isOnNavMesh());
    // The leader is scaled to a radius of 2; the rock is turned to run along z.
    EXPECT_FALSE(nav.navMesh()->isOnMesh({1.8f, 0.0f, 20.0f}));
    EXPECT_TRUE(nav.navMesh()->isOnMesh({0.0f, 0.0f, 17.0f}));
    EXPECT_FALSE(nav.navMesh()->isOnMesh({5.0f, 0.0f, 2.5f}));
    EXPECT_TRUE(nav.navMesh()->isOnMesh({6.5f, 0.0f, 0.0f}));

    engine::destroy(ground);
    EXPECT_EQ(nav.navMesh(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
    t.steps(2);
}

} // namespace
} // namespace nav_test
