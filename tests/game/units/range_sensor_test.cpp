// The range sensor: contact with the goal starts the attack; while walking, a
// grown enemy soldier within reach makes the unit choose again when its goal
// is out of reach; any body leaving releases the agent.
#include "UnitsTestSupport.h"
#include "engine/physics/StayList.h"

namespace {

// A plain body with a record, tagged with its side as a unit's body is, for
// the sensor to report.
engine::GameObject* body(const std::string& name, int force, const glm::vec3& pos, const std::string& occ,
                         float scale = 1.0f) {
    engine::GameObject* o = engine::GameObject::create(name);
    o->transform().setPosition(pos);
    o->transform().setLocalScale(glm::vec3(scale));
    o->addComponent<engine::CapsuleCollider>(kTestBody, 1.6f);
    auto* r = o->addComponent<roleProperties>();
    r->force = force;
    o->getComponent<engine::CapsuleCollider>()->setUserTag(roleProperties::bodyTag(force));
    r->Attribute = makeAttr();
    r->Attribute.OCC = occ;
    r->Action_type = ActionType::idle;
    return o;
}

// A run of stays as the world hands it to a sensor: these others, in order.
struct StayRun {
    std::vector<engine::StayOther> others;
    std::vector<engine::physics::RunPair> pairs;
    engine::physics::PairStretch all{};

    void add(engine::GameObject* o) {
        others.push_back(o->getComponent<engine::CapsuleCollider>()->asStayOther());
        pairs.emplace_back(static_cast<std::uint32_t>(pairs.size()), static_cast<std::uint32_t>(pairs.size()),
                           others.back().tag);
    }
    engine::physics::StayList list(std::uint32_t unheard = engine::Component::kHearsAllTags) {
        all = {0, static_cast<std::uint32_t>(pairs.size())};
        return {&all, &all + 1, pairs.data(), others.data(), unheard};
    }
};

} // namespace

TEST_F(UnitsTest, RangeSensorReTargetConditions) {
    struct Row {
        const char* what;
        glm::vec3 goalPos;
        bool goalIsLeader;
        glm::vec3 otherPos;
        int otherForce;
        float otherScale;
        bool otherIsLeader;
        ActionType unitState;
        bool retarget;
    };
    const Row rows[] = {
        {"far goal, grown enemy in reach", {10, 0, 0}, false, {1, 0, 0}, 1, 1, false, ActionType::move, true},
        {"goal in reach", {1.4f, 0, 0}, false, {1, 0, 0}, 1, 1, false, ActionType::move, false},
        {"other on the edge (not strictly in)",
         {10, 0, 0},
         false,
         {1.5f, 0, 0},
         1,
         1,
         false,
         ActionType::move,
         false},
        {"other of the same side", {10, 0, 0}, false, {1, 0, 0}, 0, 1, false, ActionType::move, false},
        {"other growing in", {10, 0, 0}, false, {1, 0, 0}, 1, 0.5f, false, ActionType::move, false},
        {"walking to the leader", {10, 0, 0}, true, {1, 0, 0}, 1, 1, false, ActionType::move, false},
        {"other is a leader", {10, 0, 0}, false, {1, 0, 0}, 1, 1, true, ActionType::move, false},
        {"not walking", {10, 0, 0}, false, {1, 0, 0}, 1, 1, false, ActionType::attack, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string k = std::to_string(n++);
        groups[0].clear();
        groups[1].clear();
        engine::GameObject* me = grown("own_" + k, 0, {0, 0, 0});
        soldierControl* c = ctl(me);
        engine::GameObject* goal =
            body("goal_" + k, 1, row.goalPos, row.goalIsLeader ? "leader" : "sheilder");
        engine::GameObject* other = body("other_" + k, row.otherForce, row.otherPos,
                                         row.otherIsLeader ? "leader" : "sheilder", row.otherScale);
        // The goal choice would take the nearest listed soldier: list the other one.
        groups[1].push_back(other);
        c->setAgentGoal(goal);
        role(me)->Action_type = row.unitState;
        c->rangC->keepAnge(*other->getComponent<engine::CapsuleCollider>());
        EXPECT_EQ(c->actGoal.get() == other, row.retarget);
        engine::destroy(me);
        engine::destroy(goal);
        engine::destroy(other);
        te.steps(1);
    }
}

TEST_F(UnitsTest, ContactWithTheGoalStartsTheAttackEvenFromIdle) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    engine::GameObject* goal = body("enemy_1", 1, {5, 0, 0}, "sheilder");
    c->setAgentGoal(goal);
    // The goal dies (it is not listed), the unit goes idle; its dead body still
    // touches the sphere, which the sensor's stale goal names.
    c->GoalDead("enemy_1");
    EXPECT_EQ(state(me), ActionType::idle);
    goal->transform().setPosition({1, 0, 0});
    te.steps(1);
    EXPECT_EQ(state(me), ActionType::attack);
}

TEST_F(UnitsTest, AnyBodyLeavingReleasesTheAgentAndTheNextStepHoldsItAgain) {
    engine::GameObject* enemy = grown("enemy_1", 1, {1.2f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    te.steps(2);
    ASSERT_EQ(state(me), ActionType::attack);
    EXPECT_TRUE(c->agent->isStopped());
    c->rangC->outAnge();
    EXPECT_FALSE(c->agent->isStopped());
    te.steps(1);
    EXPECT_TRUE(c->agent->isStopped());
    // A dead unit's sensor leaves the agent alone.
    c->soliderDead();
    c->rangC->outAnge();
    EXPECT_FALSE(c->agent->enabled());
    (void)enemy;
}

// A step's stays handed over at once must decide what the same reports one by
// one would: the order of the list matters only where one by one it would.
// Where the sensor says beforehand that no stay can matter, they change nothing.
TEST_F(UnitsTest, StaysAtOnceDecideAsOneByOne) {
    struct Row {
        const char* what;
        ActionType unitState;
        glm::vec3 goalPos;
        bool goalListed; // the goal's own body is among the reports, after the enemy
        ActionType expectState;
        bool expectRetarget;
        bool mayMatter;
    };
    const Row rows[] = {
        {"walking, far goal, enemy in reach",
         ActionType::move,
         {10, 0, 0},
         false,
         ActionType::move,
         true,
         true},
        {"walking, goal in reach and listed",
         ActionType::move,
         {1.4f, 0, 0},
         true,
         ActionType::attack,
         false,
         true},
        {"walking, goal in reach not listed",
         ActionType::move,
         {1.4f, 0, 0},
         false,
         ActionType::move,
         false,
         true},
        {"standing, goal listed", ActionType::idle, {1.4f, 0, 0}, true, ActionType::attack, false, true},
        {"standing, far goal", ActionType::idle, {10, 0, 0}, false, ActionType::idle, false, true},
        {"attacking", ActionType::attack, {1.4f, 0, 0}, true, ActionType::attack, false, false},
        {"dead", ActionType::dide, {1.4f, 0, 0}, true, ActionType::dide, false, false},
        {"celebrating", ActionType::win, {10, 0, 0}, false, ActionType::win, false, false},
    };
    // Once with every report, once without the friends' (as the world hands
    // them over when the sensor says it does not need them).
    int n = 0;
    for (const bool withoutFriends : {false, true})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (withoutFriends ? ", friends left out" : ""));
            const std::string k = std::to_string(n++);
            groups[0].clear();
            groups[1].clear();
            engine::GameObject* me = grown("own_" + k, 0, {0, 0, 0});
            soldierControl* c = ctl(me);
            engine::GameObject* goal = body("goal_" + k, 1, row.goalPos, "sheilder");
            engine::GameObject* friend1 = body("friend1_" + k, 0, {0.5f, 0, 0}, "sheilder");
            engine::GameObject* enemy = body("enemy_" + k, 1, {1, 0, 0}, "sheilder");
            engine::GameObject* friend2 = body("friend2_" + k, 0, {-0.5f, 0, 0}, "sheilder");
            groups[1].push_back(enemy);
            c->setAgentGoal(goal);
            role(me)->Action_type = row.unitState;
            StayRun run;
            for (engine::GameObject* o : {friend1, enemy, friend2})
                run.add(o);
            if (row.goalListed) run.add(goal);
            EXPECT_EQ(c->rangC->staysMayMatter(), row.mayMatter);
            engine::physics::StayList list =
                run.list(withoutFriends ? c->rangC->staysUnheardTag() : engine::Component::kHearsAllTags);
            EXPECT_TRUE(c->rangC->onTriggerStays(list));
            EXPECT_EQ(state(me), row.expectState);
            EXPECT_EQ(c->actGoal.get() == enemy, row.expectRetarget);
            for (engine::GameObject* o : {me, goal, friend1, enemy, friend2})
                engine::destroy(o);
            te.steps(1);
        }
}

// The sensor leaves out only its own side's bodies, and only while its goal
// is not on its own side (the goal's report must never be left out).
TEST_F(UnitsTest, RangeSensorNeedsNoStaysOfItsOwnSide) {
    struct Row {
        const char* what;
        int goalForce; // -1: no goal
        std::uint32_t expected;
    };
    const Row rows[] = {
        {"an enemy goal", 1, roleProperties::bodyTag(0)},
        {"no goal", -1, engine::Component::kHearsAllTags},
        {"a goal of its own side", 0, engine::Component::kHearsAllTags},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string k = std::to_string(n++);
        engine::GameObject* me = grown("own_" + k, 0, {0, 0, 0});
        soldierControl* c = ctl(me);
        engine::GameObject* goal = row.goalForce < 0 ? nullptr : body("goal_" + k, row.goalForce, {5, 0, 0}, "sheilder");
        if (goal) c->setAgentGoal(goal);
        EXPECT_EQ(c->rangC->staysUnheardTag(), row.expected);
        engine::destroy(me);
        if (goal) engine::destroy(goal);
        te.steps(1);
    }
}

// The sensor keeps its answer while the unit, its record and its goal stay
// the same: each change must be seen at the next question.
TEST_F(UnitsTest, RangeSensorAsksAgainWhenItsUnitRecordOrGoalChanges) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    rangControle* sensor = c->rangC.get();
    engine::GameObject* foe = body("foe", 1, {5, 0, 0}, "sheilder");
    engine::GameObject* mate = body("mate", 0, {5, 0, 0}, "sheilder");
    const std::uint32_t all = engine::Component::kHearsAllTags;

    EXPECT_EQ(sensor->staysUnheardTag(), all) << "no goal yet";
    c->setAgentGoal(foe);
    EXPECT_EQ(sensor->staysUnheardTag(), roleProperties::bodyTag(0));
    c->setAgentGoal(mate);
    EXPECT_EQ(sensor->staysUnheardTag(), all) << "a goal of its own side";
    c->setAgentGoal(foe);
    EXPECT_EQ(sensor->staysUnheardTag(), roleProperties::bodyTag(0));

    // The unit takes a record of the other side: the foe is now on its side.
    auto* other = engine::GameObject::create("spare")->addComponent<roleProperties>();
    other->force = 1;
    c->role = other;
    EXPECT_EQ(sensor->staysUnheardTag(), all);
    c->setAgentGoal(mate);
    EXPECT_EQ(sensor->staysUnheardTag(), roleProperties::bodyTag(1));

    // The sensor told of another unit.
    sensor->moveC = nullptr;
    EXPECT_EQ(sensor->staysUnheardTag(), all);
}

// The sensor keeps whether its unit is unmoved, as the unit last told it: it
// must say so again whenever the unit's state may have changed, however it
// changed.
TEST_F(UnitsTest, RangeSensorHearsEveryChangeOfItsUnitsState) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    rangControle* sensor = c->rangC.get();
    c->setAgentGoal(body("goal", 1, {10, 0, 0}, "sheilder"));
    roleProperties* r = role(me);

    r->Action_type = ActionType::attack;
    EXPECT_FALSE(sensor->staysMayMatter());
    r->Action_type = ActionType::move; // written on the record
    EXPECT_TRUE(sensor->staysMayMatter());

    // The unit takes another record: its state is that record's.
    r->Action_type = ActionType::attack;
    engine::GameObject* spare = engine::GameObject::create("spare");
    auto* other = spare->addComponent<roleProperties>();
    other->Action_type = ActionType::move;
    c->role = other;
    EXPECT_TRUE(sensor->staysMayMatter());
    r->Action_type = ActionType::win; // no longer the unit's record
    EXPECT_TRUE(sensor->staysMayMatter());
    EXPECT_EQ(c->state(), ActionType::move);
    other->Action_type = ActionType::attack;
    EXPECT_FALSE(sensor->staysMayMatter());

    // The record is handed to another reader, then ends.
    auto* reader = engine::GameObject::create("reader")->addComponent<soldierControl>();
    other->tellStateTo(reader);
    other->Action_type = ActionType::move;
    EXPECT_TRUE(sensor->staysMayMatter()) << "the unit reads the record itself again";
    engine::destroy(other);
    EXPECT_FALSE(sensor->staysMayMatter()) << "without a record the unit counts as dead";
}

TEST_F(UnitsTest, ASensorTheUnitNoLongerUsesStillFollowsTheUnit) {
    engine::GameObject* mate = grown("own_2", 0, {3, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    rangControle* first = c->rangC.get();
    c->setAgentGoal(body("goal", 1, {10, 0, 0}, "sheilder"));
    role(me)->Action_type = ActionType::attack;
    ASSERT_FALSE(first->staysMayMatter());
    // Another sensor for the unit; the first still names the unit.
    auto* second = engine::GameObject::create("range", me)->addComponent<rangControle>();
    second->moveC = c;
    second->actGoal = c->actGoal.get();
    c->rangC = second;
    role(me)->Action_type = ActionType::move;
    EXPECT_TRUE(first->staysMayMatter());
    EXPECT_TRUE(second->staysMayMatter());
    // A sensor that comes to name another unit asks that unit.
    role(me)->Action_type = ActionType::attack;
    ASSERT_FALSE(second->staysMayMatter());
    role(mate)->Action_type = ActionType::move;
    second->moveC = ctl(mate);
    EXPECT_TRUE(second->staysMayMatter());
    second->keepAnge(*second->actGoal->getComponent<engine::CapsuleCollider>());
    EXPECT_EQ(state(mate), ActionType::attack) << "the goal's report reached the unit named now";
}
