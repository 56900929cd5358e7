// The unit controller: grow-in, the attack countdown, hits at the hit moment,
// damage, death and the end of the battle.
#include "UnitsTestSupport.h"

#include "engine/anim/AnimationEvent.h"
#include "engine/time/Tween.h"
#include "support/LogCapture.h"

namespace {

// Steps one frame at a time and records the frames in which an attack
// animation starts (the countdown is set afresh).
std::vector<int> attackStarts(testsupport::TestEngine& te, soldierControl* c, int frames) {
    // A rise between two steps is what marks a start, because the countdown otherwise only falls
    // or stands still. The value before the first step is the first one compared, so a start in
    // the first step is recorded as frame 1. For example, 1, 0, 50, 49 gives one start, at the
    // step that reads 50.
    std::vector<int> at;
    int last = c->Attack_Countdown;
    for (int f = 1; f <= frames; ++f) {
        te.steps(1);
        if (c->Attack_Countdown > last) at.push_back(f);
        last = c->Attack_Countdown;
    }
    return at;
}

} // namespace

// Follows one soldier through its growth: half size, state init and no reach at first, then
// everything applied together at the end. The announcement must come once, and not before the
// growth is over.
TEST_F(UnitsTest, GrowInAppliesReachAndSpeedThenAnnouncesTheSoldier) {
    std::vector<int> created;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // returns. The owner and the name given here are the key for that removal.
    EventCenter::AddListener<int>(EventType::CreateSoldier, this, "created",
                                  [&](const int& f) { created.push_back(f); });
    // The range of 150 is in hundredths: it becomes the reach of 1.5 expected below.
    engine::GameObject* s = soldier("own_1", 0, {0, 0, 0}, makeAttr("close", 10, 100, 2, 150));
    soldierControl* c = ctl(s);
    EXPECT_EQ(state(s), ActionType::init);
    EXPECT_FLOAT_EQ(s->transform().localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(c->reach(), 0.0f);
    te.steps(20); // 0.4 s: still growing
    EXPECT_EQ(state(s), ActionType::init);
    EXPECT_TRUE(created.empty());
    // A step is 0.02 s, so this makes 27 steps or 0.54 s since the soldier was made.
    te.steps(7);
    EXPECT_EQ(state(s), ActionType::idle);
    EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(c->reach(), 1.5f);
    EXPECT_FLOAT_EQ(c->agent->speed(), 2.0f);
    // The countdown is left at 1, not 0, so one more step has to be counted before an attack
    // animation can start.
    EXPECT_EQ(c->Attack_Countdown, 1);
    EXPECT_EQ(created, std::vector<int>{0});
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, this, "created");
}

// Measures the distance in steps between attack starts for two attack speeds. Both rows fit 100
// divided by the speed: 100 / 2 = 50 and 100 / 0.8 = 125.
TEST_F(UnitsTest, AttackCountdownCountsFixedStepsFromContact) {
    struct Row {
        float ats;
        int interval;
    };
    for (const Row row : {Row{2.0f, 50}, Row{0.8f, 125}}) {
        SCOPED_TRACE(row.ats);
        // Both sides' lists are emptied so that the new unit cannot choose a soldier of the row
        // before as its goal.
        groups[0].clear();
        groups[1].clear();
        // The enemy is made first, so it is already listed when the attacker looks for a goal. At
        // 1.2 it is inside the attacker's reach of 1 plus the body's 0.5.
        engine::GameObject* enemy = grown("enemy_" + std::to_string(row.interval), 1, {1.2f, 0, 0});
        engine::GameObject* me = grown("own_" + std::to_string(row.interval), 0, {0, 0, 0},
                                       makeAttr("close", 10, 100, row.ats, 100));
        soldierControl* c = ctl(me);
        // Goal taken in the last frame of the grow-in's aftermath; contact in a fixed step.
        ASSERT_EQ(c->actGoal.get(), enemy);
        // Long enough for the first start and two full intervals, too short for a fourth start: at
        // 50 steps an interval the run is 105 frames, so starts could fall at 3, 53 and 103, while
        // the next would be at 153.
        const std::vector<int> starts = attackStarts(te, c, 2 * row.interval + 5);
        EXPECT_EQ(state(me), ActionType::attack);
        // An attacking unit has priority 51; the test of ignored starts relies on this when it
        // looks for an unchanged 50.
        EXPECT_EQ(c->agent->avoidancePriority(), 51);
        ASSERT_EQ(starts.size(), 3u);
        EXPECT_EQ(starts[1] - starts[0], row.interval);
        EXPECT_EQ(starts[2] - starts[1], row.interval);
        engine::destroy(enemy);
        engine::destroy(me);
        te.steps(1);
    }
}

// Separates the state from the animation: startAttack only puts the unit into the attack, and the
// next step decides whether the goal is near enough for the animation to begin.
TEST_F(UnitsTest, FirstAnimationStartsInTheFirstStepAfterContact) {
    engine::GameObject* enemy = grown("enemy_1", 1, {5, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    ASSERT_EQ(c->actGoal.get(), enemy);
    // These steps use up the countdown during the walk, so that nothing but the distance can hold
    // back the animation later.
    te.steps(3);
    EXPECT_EQ(state(me), ActionType::move);
    EXPECT_EQ(c->Attack_Countdown, 0); // counted down while it had a goal
    // Called by hand, without the contact that would normally lead to it, while the enemy is still
    // far beyond the reach. The next step must send the unit back to walking.
    c->startAttack();
    te.steps(1);
    EXPECT_EQ(state(me), ActionType::move) << "out of reach at the attack start";
    enemy->transform().setPosition({1.2f, 0, 0});
    c->startAttack();
    te.steps(1);
    // The countdown was already 0, so the first step in reach starts the animation and sets the
    // full interval, 100 / 2 = 50.
    EXPECT_EQ(c->Attack_Countdown, 50);
}

TEST_F(UnitsTest, StartAttackIsIgnoredWhenAttackingDeadOrVictorious) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    for (ActionType s : {ActionType::dide, ActionType::win}) {
        role(me)->Action_type = s;
        // Set to 50 so that a start that was wrongly accepted would show as 51, even if the state
        // had been put back.
        c->agent->setAvoidancePriority(50);
        c->startAttack();
        EXPECT_EQ(state(me), s);
        EXPECT_EQ(c->agent->avoidancePriority(), 50);
    }
}

// Calls the hit moment directly, without waiting for the countdown or the animation. The hit is
// broadcast and lands within the call, so the enemy's record can be read right after it: 100 - 30
// = 70.
TEST_F(UnitsTest, HitMomentDealsOneHitAndDropsTheGoal) {
    engine::GameObject* enemy = grown("enemy_1", 1, {1.2f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0}, makeAttr("close", 30));
    soldierControl* c = ctl(me);
    ASSERT_EQ(c->actGoal.get(), enemy);
    hits.clear();
    c->AttackEnemy();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, "enemy_1");
    EXPECT_EQ(hits[0].occ, "sheilder");
    EXPECT_FLOAT_EQ(hits[0].atk, 30.0f);
    EXPECT_FLOAT_EQ(role(enemy)->Attribute.HP, 70.0f);
    // The goal is dropped inside the call, before a step has run. The enemy is still alive and
    // listed, so the next frame chooses it again.
    EXPECT_FALSE(c->actGoal);
    te.steps(1);
    EXPECT_EQ(c->actGoal.get(), enemy) << "re-chosen in the next frame";
}

// The distance is measured again at the hit moment, because the goal may have moved since the
// animation started. A miss sends the unit walking but keeps the goal, unlike a hit, which drops
// it.
TEST_F(UnitsTest, HitMomentOutOfReachKeepsTheGoalAndDealsNothing) {
    engine::GameObject* enemy = grown("enemy_1", 1, {1.2f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    ASSERT_EQ(c->actGoal.get(), enemy);
    // Reach 1 + body 0.5: 1.5 is in, just past it is out.
    enemy->transform().setPosition({1.5f, 0, 0});
    // The edge itself counts as in reach here, while the sensor's check for another enemy leaves a
    // body at exactly 1.5 out.
    EXPECT_TRUE(actionControl::inReach(*me, c->reach(), *enemy));
    enemy->transform().setPosition({1.51f, 0, 0});
    hits.clear();
    c->AttackEnemy();
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(state(me), ActionType::move);
    EXPECT_EQ(c->actGoal.get(), enemy);
    // The goal's scale enters the reach: a half-size body reaches less far.
    enemy->transform().setLocalScale(glm::vec3(0.5f));
    enemy->transform().setPosition({1.3f, 0, 0});
    // The body's 0.5 is halved with the scale, so the limit is 1 + 0.25 = 1.25 and 1.3 is out. At
    // full size the same place would be in reach.
    EXPECT_FALSE(actionControl::inReach(*me, c->reach(), *enemy));
}

// For both ranged kinds the hit moment launches a shot instead of dealing damage. The leader is
// put in place before the unit is made, so that the unit finds it as its goal.
TEST_F(UnitsTest, RangedUnitsLaunchAProjectileWithACopyOfTheirRecord) {
    for (const std::string atp : {"long", "log_aoe"}) {
        SCOPED_TRACE(atp);
        shots.clear();
        leader(1, {1.5f, 0, 0});
        engine::GameObject* me = grown("own_" + atp, 0, {0, 0, 0}, makeAttr(atp, 12));
        soldierControl* c = ctl(me);
        ASSERT_EQ(c->actGoal.get(), leaders[1].get());
        c->AttackEnemy();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0].goal.get(), leaders[1].get());
        EXPECT_EQ(shots[0].force, 0);
        // The unit's record is changed after the launch. The shot must still carry 12, which shows
        // that it does not read the shooter's record while it flies.
        role(me)->Attribute.ATK = 99;
        EXPECT_FLOAT_EQ(shots[0].role.ATK, 12.0f);
        EXPECT_FALSE(c->actGoal);
        engine::destroy(me);
        engine::destroy(leaders[1].get());
        te.steps(1);
    }
}

// The deaths happen inside the broadcasts and shorten the enemy list, so dealing hits while
// walking that list could skip an enemy. Enemy_a has 5 hit points against an attack of 20 and dies
// at once; enemy_b must still get its hit, 50 - 20 = 30.
TEST_F(UnitsTest, AreaAttackCollectsItsTargetsBeforeDealing) {
    // Three enemies around the attacker; the goal dies from the first hit,
    // which removes it from the list during the broadcast.
    engine::GameObject* a = grown("enemy_a", 1, {1.0f, 0, 0}, makeAttr("close", 10, 5));
    engine::GameObject* b = grown("enemy_b", 1, {0, 0, 1.4f}, makeAttr("close", 10, 50));
    engine::GameObject* far = grown("enemy_far", 1, {3.0f, 0, 0}, makeAttr("close", 10, 50));
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0}, makeAttr("close_aoe", 20, 100, 2, 150, 100));
    soldierControl* c = ctl(me);
    ASSERT_EQ(c->actGoal.get(), a);
    hits.clear();
    c->AttackEnemy();
    std::vector<std::string> names;
    for (const Hit& h : hits)
        names.push_back(h.target);
    // Compares order and number as well: the goal comes first and each target is hit once. Enemy_b
    // stands 1.4 from the attacker and is in the area, enemy_far at 3.0 is not.
    EXPECT_EQ(names, (std::vector<std::string>{"enemy_a", "enemy_b"}));
    EXPECT_EQ(state(a), ActionType::dide);
    EXPECT_FLOAT_EQ(role(b)->Attribute.HP, 30.0f);
    EXPECT_FLOAT_EQ(role(far)->Attribute.HP, 50.0f);
}

// With a leader as the goal, an area attacker deals a single hit and leaves the soldiers around it
// alone.
TEST_F(UnitsTest, AreaAttackOnALeaderHitsOnlyTheLeader) {
    leader(1, {1.5f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0}, makeAttr("close_aoe", 20, 100, 2, 100, 300));
    ASSERT_EQ(ctl(me)->actGoal.get(), leaders[1].get());
    // An enemy still growing in is in the list but not a goal.
    soldier("enemy_young", 1, {0.5f, 0, 0});
    // The young enemy stands at 0.5, nearer than the leader at 1.5, so it would show up as a
    // second hit if the area were applied here.
    hits.clear();
    ctl(me)->AttackEnemy();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].target, "enemyLeader");
}

// The damage is the attack less the defence, but at least 0: 5 - 10 takes nothing, and 30 - 10
// takes 20 from 100 and leaves 80.
TEST_F(UnitsTest, DamageNeverHealsAndHitPointsStopAtZero) {
    struct Row {
        float hp, atk, def, hpAfter;
        bool dead;
    };
    const Row rows[] = {
        {100, 5, 10, 100, false}, // attack below defence: no damage, never healing
        {100, 30, 10, 80, false},
        {20, 30, 10, 0, true}, // exactly 0: dead
        {10, 50, 0, 0, true},  // below 0: clamped to 0
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        // Units of earlier rows are not removed, so each row needs a name of its own: hits are
        // addressed by name, and a shared one would reach several units.
        engine::GameObject* u = grown("unit_" + std::to_string(n++), 1, {0, 0, 0},
                                      makeAttr("close", 1, row.hp, 2, 100, 0, row.def));
        EventCenter::Broadcast(EventType::AttackSoldier, u->name(), std::string("sheilder"), row.atk);
        EXPECT_FLOAT_EQ(role(u)->Attribute.HP, row.hpAfter);
        EXPECT_EQ(state(u) == ActionType::dide, row.dead);
        // Hits for other names are ignored.
        EventCenter::Broadcast(EventType::AttackSoldier, std::string("nobody"), std::string("sheilder"),
                               1000.0f);
        EXPECT_FLOAT_EQ(role(u)->Attribute.HP, row.hpAfter);
    }
}

// Compares the two ways to die. A unit with smoke shows its skull at once and is destroyed shortly
// after; one without stays for its death animation, and its skull and removal wait for
// soliderDestroy.
TEST_F(UnitsTest, DeathAnnouncesVibratesAndLeavesSmokeOrTheDeathAnimation) {
    std::vector<std::string> order;
    // Both listeners write to the same vector, so it holds the order of the two events. They refer
    // to a local and must be removed at the end of the test.
    EventCenter::AddListener<std::string>(EventType::SoldierDeath_toMain, this, "order",
                                          [&](const std::string&) { order.push_back("toMain"); });
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, this, "order",
                                          [&](const std::string&) { order.push_back("death"); });
    engine::GameObject* smoky = grown("enemy_smoke", 1, {0, 0, 0}, makeAttr(), true);
    engine::GameObject* plain = grown("enemy_plain", 1, {3, 0, 0});
    // The references turn false once their objects are gone, so they can be asked after the
    // destruction, when the plain pointers must no longer be used.
    engine::Ref<engine::GameObject> smokyRef(smoky), plainRef(plain);
    ctl(smoky)->soliderDead();
    EXPECT_EQ(order, (std::vector<std::string>{"toMain", "death"}));
    EXPECT_EQ(vibrations(), 1);
    EXPECT_EQ(smokes, std::vector<std::string>{"1"});
    EXPECT_EQ(skulls, std::vector<std::string>{"enemy_smoke"});
    EXPECT_EQ(state(smoky), ActionType::dide);
    EXPECT_FALSE(ctl(smoky)->agent->enabled());
    // The dead unit leaves its side's list within the call, before its object is destroyed, so
    // nobody can choose it as a goal in between.
    EXPECT_TRUE(groups[1].size() == 1u && groups[1][0].get() == plain);

    ctl(plain)->soliderDead();
    EXPECT_EQ(vibrations(), 2);
    EXPECT_EQ(smokes.size(), 1u) << "no smoke without EffectsDie";
    EXPECT_EQ(skulls.size(), 1u) << "the skull waits for the death animation's end";
    // Five steps of 0.02 s are the 0.1 s after which the smoking unit goes.
    te.steps(5);
    EXPECT_FALSE(smokyRef) << "destroyed 0.1 s after death";
    EXPECT_TRUE(plainRef);
    // Stands in for the end of the death animation: the skull appears within this call, and the
    // object is gone after another 0.1 s.
    ctl(plain)->soliderDestroy();
    EXPECT_EQ(skulls.back(), "enemy_plain");
    te.steps(5);
    EXPECT_FALSE(plainRef);
    EventCenter::RemoveListener<std::string>(EventType::SoldierDeath_toMain, this, "order");
    EventCenter::RemoveListener<std::string>(EventType::SoldierDeath, this, "order");
}

TEST_F(UnitsTest, NoSkullOnTheMiniGameHost) {
    // The platform takes effect when the instance is made, so the old instance is dropped first,
    // and both calls come before the unit whose death asks for it.
    Nativebridge::resetInstanceForTests();
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    engine::GameObject* smoky = grown("enemy_smoke", 1, {0, 0, 0}, makeAttr(), true);
    ctl(smoky)->soliderDead();
    EXPECT_EQ(smokes.size(), 1u);
    EXPECT_TRUE(skulls.empty());
}

// The goal's death reaches the attacker within the call: it is idle and without a goal before a
// step has run. The next frame then takes enemy_b at 4, although the dead enemy_a at 2 is nearer,
// because the dead are no longer listed.
TEST_F(UnitsTest, GoalDeathSendsTheUnitIdleThenToANewGoal) {
    engine::GameObject* a = grown("enemy_a", 1, {2, 0, 0});
    engine::GameObject* b = grown("enemy_b", 1, {4, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    ASSERT_EQ(ctl(me)->actGoal.get(), a);
    ctl(a)->soliderDead();
    EXPECT_EQ(state(me), ActionType::idle);
    EXPECT_FALSE(ctl(me)->actGoal);
    te.steps(1);
    EXPECT_EQ(ctl(me)->actGoal.get(), b);
    EXPECT_EQ(state(me), ActionType::move);
}

TEST_F(UnitsTest, GameOverKillsTheLosersAndFreezesTheWinners) {
    engine::GameObject* l1 = grown("enemy_1", 1, {2, 0, 0});
    engine::GameObject* l2 = grown("enemy_2", 1, {4, 0, 0});
    engine::GameObject* w1 = grown("own_1", 0, {0, 0, 0});
    engine::GameObject* w2 = grown("own_2", 0, {0, 0, 1});
    // A unit of the winning side that died earlier: the end of the battle must not turn it into a
    // winner.
    engine::GameObject* alreadyDead = grown("own_3", 0, {0, 0, 2});
    ctl(alreadyDead)->soliderDead();
    // Its death has already vibrated and been announced. Both records are emptied so that the
    // counts below belong to the end of the battle alone.
    host->clearCalls();
    deathsToMain.clear();
    // The number is the side that lost.
    EventCenter::Broadcast(EventType::GameOver, 1);
    EXPECT_EQ(state(l1), ActionType::dide);
    EXPECT_EQ(state(l2), ActionType::dide);
    EXPECT_EQ(vibrations(), 2);
    EXPECT_EQ(deathsToMain, (std::vector<std::string>{"enemy_1", "enemy_2"}));
    for (engine::GameObject* w : {w1, w2}) {
        EXPECT_EQ(state(w), ActionType::win);
        EXPECT_FALSE(ctl(w)->actGoal);
        EXPECT_FALSE(ctl(w)->agent->enabled());
    }
    EXPECT_EQ(state(alreadyDead), ActionType::dide);
    // Both losers are dead by now, so these steps also show that the winners' cleared goal stays
    // empty.
    te.steps(3);
    EXPECT_FALSE(ctl(w1)->actGoal) << "a winner takes no new goal";
}

// Animation events reach the unit by name, and the return value says whether the name was known.
// The effect starts hidden so that showing it can be told from doing nothing.
TEST_F(UnitsTest, AnimationEventsReachTheUnit) {
    engine::GameObject* enemy = grown("enemy_1", 1, {1.2f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    engine::GameObject* effect = engine::GameObject::create("attackEffect", me);
    effect->setActive(false);
    c->attackEffect = effect;
    engine::anim::AnimationEvent e;
    e.name = "showAttackEffect";
    EXPECT_TRUE(c->onAnimationEvent(e));
    EXPECT_TRUE(effect->activeSelf());
    e.name = "hideAttackEffect";
    EXPECT_TRUE(c->onAnimationEvent(e));
    EXPECT_FALSE(effect->activeSelf());
    hits.clear();
    e.name = "AttackEnemy";
    EXPECT_TRUE(c->onAnimationEvent(e));
    EXPECT_EQ(hitsOn("enemy_1"), 1);
    e.name = "somethingElse";
    EXPECT_FALSE(c->onAnimationEvent(e));
    // Without a goal the hit moment deals nothing.
    hits.clear();
    // The hit dealt through the event dropped the goal, and no step has run since to choose
    // another, so the unit has none here.
    c->AttackEnemy();
    EXPECT_TRUE(hits.empty());
    (void)enemy;
}

TEST_F(UnitsTest, ClipLengthOfAnUnknownClipIsLoggedAsZero) {
    // Captures from here on, before the call whose output is checked. The list is asserted not to
    // be empty because back() on an empty one is undefined.
    testsupport::LogCapture log;
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    ctl(me)->GetLengthByName("attack");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back(), "0");
}

// The controller keeps a copy of its record's state: it must read as the
// record however the record changes, and as `dide` once the record is gone.
TEST_F(UnitsTest, TheUnitsStateFollowsItsRecordHoweverItChanges) {
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    roleProperties* r = role(me);
    for (ActionType s : {ActionType::move, ActionType::attack, ActionType::win, ActionType::idle}) {
        r->Action_type = s; // written on the record, as leaders and the director do
        EXPECT_EQ(c->state(), s);
    }
    // The other direction: a state set through the controller must be written to the record too,
    // or its other readers would see the old one.
    c->setState(ActionType::attack);
    EXPECT_EQ(r->Action_type, ActionType::attack);

    // Another controller takes over the record's copy: this one reads the
    // record again.
    auto* other = engine::GameObject::create("other")->addComponent<soldierControl>();
    // From here the record reports its changes to the other controller, so the first can no longer
    // rely on being told and has to look at the record itself.
    r->tellStateTo(other);
    r->Action_type = ActionType::move;
    EXPECT_EQ(c->state(), ActionType::move);
    EXPECT_EQ(other->state(), ActionType::dide) << "it uses no record, so it has none";

    // No step runs between the destruction and the question, so the end of the record must be seen
    // at once.
    engine::destroy(r);
    EXPECT_EQ(c->state(), ActionType::dide);
}

TEST_F(UnitsTest, ARecordThatNeverWokeIsReadAsGoneOnceDestroyed) {
    // A record on an object that was never active hears nothing of its own
    // end: the controller must not keep a copy of it.
    engine::GameObject* hidden = engine::GameObject::create("hidden");
    // The parent is switched off before the unit is made under it, so neither the unit nor its
    // components are ever active.
    hidden->setActive(false);
    engine::GameObject* root = engine::GameObject::create("own_1", hidden);
    auto* c = root->addComponent<soldierControl>();
    auto* r = root->addComponent<roleProperties>();
    r->Action_type = ActionType::idle;
    // Called by hand, and only after both components are there, so that the controller finds its
    // record although it never woke.
    c->initNewComponent();
    EXPECT_EQ(c->state(), ActionType::idle);
    engine::destroy(r);
    EXPECT_EQ(c->state(), ActionType::dide);
}

// Takes the record from a unit that has an enemy in reach, the case in which it would otherwise go
// on to attack.
TEST_F(UnitsTest, ADestroyedRecordLeavesItsUnitDead) {
    engine::GameObject* enemy = grown("enemy_1", 1, {1.2f, 0, 0});
    engine::GameObject* me = grown("own_1", 0, {0, 0, 0});
    soldierControl* c = ctl(me);
    ASSERT_EQ(c->actGoal.get(), enemy);
    engine::destroy(role(me));
    te.steps(3);
    EXPECT_EQ(c->state(), ActionType::dide);
    // Both calls would normally change the unit, one starting an attack and the other taking a
    // goal. Without a record they must leave it as it is.
    c->startAttack();
    c->setActGoal();
    EXPECT_EQ(c->state(), ActionType::dide) << "a unit without a record takes no goal and starts nothing";
}
