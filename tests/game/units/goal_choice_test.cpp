// The soldier's goal choice: nearest fully grown enemy soldier, ties to the
// earlier one in the list, growing-in soldiers skipped, the leader only when
// the enemy has no soldier; re-targeting when a new enemy soldier is ready.
#include "UnitsTestSupport.h"

#include "engine/random/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/units/goalIndex.h"

#include <functional>

TEST_F(UnitsTest, GoalChoiceScansTheListInOrder) {
    struct Member {
        glm::vec3 pos;
        float scale;
        bool absent;
    };
    struct Row {
        const char* what;
        std::vector<Member> members;
        int expected; // index into members, -1 for none
    };
    const Row rows[] = {
        {"nearest wins", {{{3, 0, 0}, 1, false}, {{2, 0, 0}, 1, false}, {{4, 0, 0}, 1, false}}, 1},
        {"a tie keeps the earlier",
         {{{0, 0, 3}, 1, false}, {{3, 0, 0}, 1, false}, {{-3, 0, 0}, 1, false}},
         0},
        {"growing-in skipped", {{{1, 0, 0}, 0.75f, false}, {{5, 0, 0}, 1, false}}, 1},
        {"almost full size counts", {{{1, 0, 0}, 1.000001f, false}, {{5, 0, 0}, 1, false}}, 0},
        {"absent skipped", {{{1, 0, 0}, 1, true}, {{5, 0, 0}, 1, false}}, 1},
        {"none qualifies", {{{1, 0, 0}, 0.5f, false}}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        unitLinks::Group group;
        std::vector<engine::GameObject*> objects;
        for (const Member& m : row.members) {
            engine::GameObject* o = engine::GameObject::create("m");
            o->transform().setPosition(m.pos);
            o->transform().setLocalScale(glm::vec3(m.scale));
            objects.push_back(o);
            group.push_back(o);
            if (m.absent) engine::destroy(o);
        }
        engine::GameObject* got = soldierControl::nearestGrown(group, {0, 0, 0});
        EXPECT_EQ(got, row.expected < 0 ? nullptr : objects[static_cast<std::size_t>(row.expected)]);
        for (engine::GameObject* o : objects)
            if (o->isAlive()) engine::destroy(o);
    }
}

TEST_F(UnitsTest, ALoneSoldierWalksToTheLeaderAndTurnsToANewEnemy) {
    leader(1, {0, 0, 20});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    EXPECT_EQ(ctl(me)->actGoal.get(), leaders[1].get());
    EXPECT_EQ(state(me), ActionType::move);
    engine::GameObject* enemy = soldier("enemy_1", 1, {5, 0, 0});
    te.steps(10);
    EXPECT_EQ(ctl(me)->actGoal.get(), leaders[1].get()) << "not while the enemy grows in";
    te.steps(17);
    EXPECT_NE(state(enemy), ActionType::init);
    EXPECT_EQ(ctl(me)->actGoal.get(), enemy) << "pulled off the leader by CreateSoldier";
}

TEST_F(UnitsTest, WhileEveryEnemyGrowsInNoGoalIsTaken) {
    leader(1, {0, 0, 20});
    engine::GameObject* young = soldier("enemy_1", 1, {5, 0, 0});
    engine::GameObject* me = soldier("own_1", 0, {0, 0, 0});
    te.steps(27); // both done; the enemy announced itself first
    EXPECT_EQ(ctl(me)->actGoal.get(), young);
    // Now a second wave grows in while the first one has gone.
    engine::GameObject* me2 = soldier("own_2", 0, {0, 0, 1});
    ctl(young)->soliderDead();
    engine::GameObject* young2 = soldier("enemy_2", 1, {6, 0, 0});
    te.steps(10);
    EXPECT_FALSE(ctl(me)->actGoal) << "no fall-back to the leader while the list is not empty";
    te.steps(17);
    EXPECT_EQ(ctl(me)->actGoal.get(), young2);
    EXPECT_EQ(ctl(me2)->actGoal.get(), young2);
}

TEST_F(UnitsTest, ASoldierFightingASoldierKeepsItsGoalWhenANewEnemyArrives) {
    engine::GameObject* first = grown("enemy_1", 1, {5, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    ASSERT_EQ(ctl(me)->actGoal.get(), first);
    grown("enemy_2", 1, {3, 0, 0}); // nearer, but not touching the sphere
    EXPECT_EQ(ctl(me)->actGoal.get(), first);
}

TEST_F(UnitsTest, ASoldierHearsTheNextNewEnemyOnceItsSoldierGoalIsDroppedOrALeader) {
    // However the goal changes, the next announcement finds the soldier as
    // FindNewEnemy would: off a soldier it re-chooses, on one it stays.
    leader(1, {0, 0, 50});
    struct Row {
        const char* how;
        std::function<void(soldierControl&, engine::GameObject* other)> change;
        bool staysOnOther; // else re-chooses the nearest enemy soldier
    };
    const Row rows[] = {
        {"dropped", [](soldierControl& c, engine::GameObject*) { c.actGoal.reset(); }, false},
        {"its goal died", [](soldierControl& c, engine::GameObject*) { c.GoalDead(c.actGoal->name()); },
         false},
        {"turned to the leader",
         [this](soldierControl& c, engine::GameObject*) { c.setAgentGoal(leaders[1].get()); }, false},
        {"given the leader", [this](soldierControl& c, engine::GameObject*) { c.actGoal = leaders[1].get(); },
         false},
        {"after a blow", [](soldierControl& c, engine::GameObject*) { c.AttackEnemy(); }, false},
        {"turned to another soldier",
         [](soldierControl& c, engine::GameObject* other) { c.setAgentGoal(other); }, true},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        x += 100.0f; // each row far from the others
        engine::GameObject* nearest = grown("enemy_near", 1, {x + 1.5f, 0, 0});
        engine::GameObject* other = grown("enemy_far", 1, {x + 8, 0, 0});
        engine::GameObject* me = grown("own", 0, {x, 0, 0});
        ASSERT_EQ(ctl(me)->actGoal.get(), nearest);
        // Heard while fighting: from now on the bus passes it by, until the change.
        EventCenter::Broadcast(EventType::CreateSoldier, 1);
        ASSERT_EQ(ctl(me)->actGoal.get(), nearest);
        row.change(*ctl(me), other);
        EventCenter::Broadcast(EventType::CreateSoldier, 1);
        EXPECT_EQ(ctl(me)->actGoal.get(), row.staysOnOther ? other : nearest);
    }
}

TEST_F(UnitsTest, OwnSideAnnouncementsAndGrowingSoldiersDoNotRetarget) {
    leader(1, {0, 0, 20});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    engine::GameObject* young = soldier("own_2", 0, {0, 0, 1});
    groups[1].push_back(young); // even listed as an enemy it is still growing in
    EventCenter::Broadcast(EventType::CreateSoldier, 0);
    EXPECT_EQ(ctl(me)->actGoal.get(), leaders[1].get());
    // A soldier still growing in ignores announcements.
    EventCenter::Broadcast(EventType::CreateSoldier, 1);
    EXPECT_FALSE(ctl(young)->actGoal);
    EXPECT_EQ(state(young), ActionType::init);
}

TEST_F(UnitsTest, NoGroupNoLeaderNoGoal) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    EXPECT_FALSE(ctl(me)->actGoal);
    EXPECT_EQ(state(me), ActionType::idle);
    te.steps(3);
    EXPECT_FALSE(ctl(me)->actGoal);
}

TEST_F(UnitsTest, SideMaterialOnlyForTheFirstFourTypes) {
    auto sideMat = std::make_shared<engine::Material>();
    unitLinks::current().sideMaterial = [&](int) { return sideMat; };
    auto own = std::make_shared<engine::Material>();
    for (int id : {4, 5}) {
        SCOPED_TRACE(id);
        engine::GameObject* root = engine::GameObject::create("u" + std::to_string(id));
        engine::GameObject* part = engine::GameObject::create("xiaoreng", root);
        auto* renderer = part->addComponent<engine::MeshRenderer>(nullptr, own);
        engine::GameObject::create("range", root)->addComponent<engine::SphereCollider>()->setTrigger(true);
        auto* c = root->addComponent<soldierControl>();
        auto* r = root->addComponent<roleProperties>();
        r->Attribute = makeAttr("close", 10, 100, 2, 100, 0, 0, id);
        c->initNewComponent();
        EXPECT_EQ(renderer->material(), id <= 4 ? sideMat : own);
    }
}

TEST_F(UnitsTest, SpatialGoalChoiceEqualsTheScanTiesIncluded) {
    // Members on a half-unit lattice (many equal distances), some growing in,
    // some gone; queries from lattice points and from between them.
    engine::Random rng(7);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        unitLinks::Group group;
        std::vector<engine::GameObject*> objects;
        const int n = 60 + 80 * round;
        for (int i = 0; i < n; ++i) {
            engine::GameObject* o = engine::GameObject::create("m" + std::to_string(i));
            o->transform().setPosition({0.5f * static_cast<float>(rng.range(-30, 30)), 0.0f,
                                        0.5f * static_cast<float>(rng.range(-30, 30))});
            if (rng.range(0, 9) == 0) o->transform().setLocalScale(glm::vec3(0.5f));
            objects.push_back(o);
            group.push_back(o);
        }
        for (int i = 0; i < n; i += 13)
            engine::destroy(objects[static_cast<std::size_t>(i)]);
        for (int q = 0; q < 300; ++q) {
            const glm::vec3 from(0.25f * static_cast<float>(rng.range(-80, 80)), 0.0f,
                                 0.25f * static_cast<float>(rng.range(-80, 80)));
            ASSERT_EQ(goalIndex::nearest(group, from), soldierControl::nearestGrown(group, from))
                << from.x << "," << from.z;
        }
        for (engine::GameObject* o : objects)
            if (o->isAlive()) engine::destroy(o);
        te.steps(1);
    }
}

TEST_F(UnitsTest, SpatialGoalChoiceSeesASoldierThatJustGrewIn) {
    for (int i = 0; i < 60; ++i)
        soldier("enemy_" + std::to_string(i), 1, {20.0f + static_cast<float>(i), 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    ASSERT_TRUE(ctl(me)->actGoal);
    EXPECT_EQ(ctl(me)->actGoal->name(), "enemy_0");
    engine::GameObject* young = soldier("enemy_near", 1, {3, 0, 0});
    te.steps(27);
    ASSERT_NE(state(young), ActionType::init);
    // Its announcement does not pull me off a soldier; my next choice takes it.
    ctl(me)->actGoal.reset();
    ctl(me)->setActGoal();
    EXPECT_EQ(ctl(me)->actGoal.get(), young);
}

TEST_F(UnitsTest, SpatialGoalChoiceAfterDeathsInTheSameStepEqualsTheScan) {
    // Enemies one unit apart (many equal distances), two still growing in;
    // deaths one after another within one step, each followed by choices.
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 64; ++i)
        enemies.push_back(soldier("enemy_" + std::to_string(i), 1,
                                  {static_cast<float>(i % 8), 0, static_cast<float>(i / 8)}));
    te.steps(27);
    enemies.push_back(soldier("enemy_young", 1, {3.5f, 0, 3.5f}));
    enemies.push_back(soldier("enemy_young2", 1, {0.5f, 0, 0.5f}));
    const glm::vec3 points[] = {{0, 0, 0}, {3.5f, 0, 3.5f}, {0.5f, 0, 0}, {-4, 0, 9}, {7, 0, 7.5f}};
    auto sameAsScan = [&](const std::string& when) {
        for (const glm::vec3& p : points)
            ASSERT_EQ(goalIndex::nearest(groups[1], p), soldierControl::nearestGrown(groups[1], p))
                << when << " from " << p.x << "," << p.z;
    };
    sameAsScan("before");
    ASSERT_EQ(goalIndex::nearest(groups[1], points[0]), enemies[0]);
    // The nearest to a point, members tied for it, one growing in, the last.
    for (int k : {0, 27, 28, 35, 36, 65, 1, 63}) {
        ctl(enemies[static_cast<std::size_t>(k)])->soliderDead();
        sameAsScan("after " + enemies[static_cast<std::size_t>(k)]->name() + " died");
    }
    // Told of a unit that is still in the list: it may still be chosen.
    goalIndex::left(groups[1], *enemies[8]);
    sameAsScan("told of a unit still listed");
    EXPECT_EQ(goalIndex::nearest(groups[1], points[0]), enemies[8]);
    // One unit gone from the list without a word, another told of but still
    // listed: the list is one shorter, yet the snapshot must not be kept.
    std::erase_if(groups[1], [&](const auto& r) { return r.get() == enemies[9]; });
    goalIndex::left(groups[1], *enemies[8]);
    sameAsScan("one left without a word, another told of");
    EXPECT_EQ(goalIndex::nearest(groups[1], points[0]), enemies[8]);
}

TEST_F(UnitsTest, SpatialGoalChoiceTakesInSoldiersThatGrowInWithinTheStep) {
    // A lattice one unit apart, every fourth member still growing in; they
    // finish one by one within one step, between choices, tied with their
    // neighbours from the points between them.
    unitLinks::Group group;
    std::vector<engine::GameObject*> members;
    for (int i = 0; i < 64; ++i) {
        engine::GameObject* o = engine::GameObject::create("m" + std::to_string(i));
        o->transform().setPosition({static_cast<float>(i % 8), 0, static_cast<float>(i / 8)});
        if (i % 4 == 1) o->transform().setLocalScale(glm::vec3(0.5f));
        members.push_back(o);
        group.push_back(o);
    }
    engine::GameObject* far = engine::GameObject::create("far");
    far->transform().setPosition({40, 0, 40});
    far->transform().setLocalScale(glm::vec3(0.5f));
    group.push_back(far);
    const glm::vec3 points[] = {{1.5f, 0, 0},    {5.5f, 0, 2}, {0.5f, 0, 1},
                                {3.5f, 0, 3.5f}, {30, 0, 30},  {5, 0, 1}};
    auto sameAsScan = [&](const std::string& when) {
        for (const glm::vec3& p : points)
            ASSERT_EQ(goalIndex::nearest(group, p), soldierControl::nearestGrown(group, p))
                << when << " from " << p.x << "," << p.z;
    };
    auto growIn = [&](engine::GameObject* o) {
        o->transform().setLocalScale(glm::vec3(1.0f));
        goalIndex::grew(group, *o);
        sameAsScan(o->name() + " grew in");
    };
    sameAsScan("before");
    for (int i = 1; i < 64; i += 4)
        if (i != 9 && i != 13) growIn(members[static_cast<std::size_t>(i)]);
    EXPECT_EQ(goalIndex::nearest(group, points[0]), members[1]) << "the earlier of two at the same distance";
    growIn(far); // outside the grid
    // Members leave, one of them still growing in: places in the list no
    // longer match the ranks.
    for (int i : {0, 2, 13}) {
        std::erase_if(group, [&](const auto& r) { return r.get() == members[static_cast<std::size_t>(i)]; });
        goalIndex::left(group, *members[static_cast<std::size_t>(i)]);
        sameAsScan(members[static_cast<std::size_t>(i)]->name() + " left");
    }
    growIn(members[9]);
    EXPECT_EQ(goalIndex::nearest(group, points[2]), members[8]);
    growIn(members[13]); // fallen while growing in: never to be chosen
    EXPECT_NE(goalIndex::nearest(group, points[5]), members[13]);
}

TEST_F(UnitsTest, ADeathDropsTheGoalOfExactlyTheSoldiersWhoseGoalItIs) {
    // However a soldier came by its present goal, the death of that goal
    // drops it, and the death of any other unit leaves it alone.
    struct Row {
        const char* how;
        std::function<void(soldierControl&, engine::GameObject* first, engine::GameObject* second)> change;
        bool onSecond; // the goal is second, else first
    };
    const Row rows[] = {
        {"chosen", [](soldierControl&, engine::GameObject*, engine::GameObject*) {}, false},
        {"turned to another",
         [](soldierControl& c, engine::GameObject*, engine::GameObject* s) { c.setAgentGoal(s); }, true},
        {"turned away and back",
         [](soldierControl& c, engine::GameObject* f, engine::GameObject* s) {
             c.setAgentGoal(s);
             c.setAgentGoal(f);
         },
         false},
        {"dropped and taken again",
         [](soldierControl& c, engine::GameObject* f, engine::GameObject*) {
             c.actGoal.reset();
             c.actGoal = f;
         },
         false},
        {"off and on again",
         [](soldierControl& c, engine::GameObject*, engine::GameObject* s) {
             c.gameObject().setActive(false);
             c.actGoal = s;
             c.gameObject().setActive(true);
         },
         true},
    };
    float x = 0.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        x += 100.0f; // each row far from the others
        engine::GameObject* first =
            grown("enemy_a" + std::to_string(static_cast<int>(x)), 1, {x + 1.5f, 0, 0});
        engine::GameObject* second = grown("enemy_b" + std::to_string(static_cast<int>(x)), 1, {x + 8, 0, 0});
        engine::GameObject* me = grown("own" + std::to_string(static_cast<int>(x)), 0, {x, 0, 0});
        soldierControl* c = ctl(me);
        ASSERT_EQ(c->actGoal.get(), first);
        row.change(*c, first, second);
        engine::GameObject* goal = row.onSecond ? second : first;
        engine::GameObject* notGoal = row.onSecond ? first : second;
        ASSERT_EQ(c->actGoal.get(), goal);
        ctl(notGoal)->soliderDead();
        EXPECT_EQ(c->actGoal.get(), goal) << "another's death";
        ctl(goal)->soliderDead();
        EXPECT_EQ(c->actGoal.get(), nullptr) << "its goal's death";
        EXPECT_EQ(state(me), ActionType::idle);
    }
}
