#include "AnimTestSupport.h"

#include <string>
#include <vector>

namespace anim_test {
namespace {

// A soldier-like controller: idle and walk on the bool "move", an attack on the
// trigger "attack" from any state that returns to idle at its end, death and
// win from any state on bools. Switches are instant unless fade is given.
std::shared_ptr<AnimatorController> soldier(float fade = 0.0f) {
    auto attack = clip("attack", 1.0f);
    attack->addEvent(0.4f, "AttackEnemy");
    auto death = clip("death", 1.0f);
    death->addEvent(1.0f, "soliderDestroy");
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move").addTrigger("attack").addBool("dide").addBool("win");
    c->addState("Idle", clip("idle", 2.0f, true))
        .addState("Walk", clip("walk", 0.8f, true))
        .addState("Attack", attack)
        .addState("Death", death)
        .addState("Win", clip("win", 1.0f, true));
    c->addTransition("Idle", "Walk").when("move").duration(fade);
    c->addTransition("Walk", "Idle").whenNot("move").duration(fade);
    c->addAnyStateTransition("Death").when("dide").duration(fade);
    c->addAnyStateTransition("Win").when("win").duration(fade);
    c->addAnyStateTransition("Attack").when("attack").canTransitionToSelf().duration(fade);
    c->addTransition("Attack", "Idle").exitTime(1.0f).duration(fade);
    return c;
}

using StateMachineTest = AnimTest;

TEST_F(StateMachineTest, StartsInTheDefaultStateOnItsFirstStep) {
    Unit u = makeUnit(soldier());
    EXPECT_EQ(u.animator->currentStateName(), ""); // nothing played yet
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.02f / 2.0f, 1e-6f);
}

TEST_F(StateMachineTest, BoolSwitchesStatesOnAndOff) {
    Unit u = makeUnit(soldier());
    frame();
    u.animator->setBool("move", true);
    EXPECT_TRUE(u.animator->getBool("move"));
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Walk");
    frames(10);
    EXPECT_EQ(u.animator->currentStateName(), "Walk"); // a bool holds, unlike a trigger
    u.animator->setBool("move", false);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
}

TEST_F(StateMachineTest, TriggerFiresOneTransitionAndIsConsumed) {
    Unit u = makeUnit(soldier());
    frame();
    u.animator->setTrigger("attack");
    EXPECT_TRUE(u.animator->isTriggerSet("attack"));
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_FALSE(u.animator->isTriggerSet("attack"));
    // Still attacking a little later: the self-transition did not fire again.
    frames(10);
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.22f, 1e-4f);
    frames(100);
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
    EXPECT_EQ(u.recorder->count("AttackEnemy"), 1);
}

TEST_F(StateMachineTest, TriggerWaitsForATransitionThatTestsIt) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("command").addBool("move");
    c->addState("Idle", clip("idle", 1.0f, true)).addState("Walk", clip("walk", 1.0f, true));
    c->addState("Command", clip("command", 0.5f));
    c->addTransition("Idle", "Walk").when("move");
    c->addTransition("Walk", "Idle").whenNot("move");
    c->addTransition("Idle", "Command").when("command"); // only from Idle
    Unit u = makeUnit(c);
    u.animator->setBool("move", true);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Walk");
    u.animator->setTrigger("command");
    frames(5);
    EXPECT_TRUE(u.animator->isTriggerSet("command")); // nothing took it yet
    u.animator->setBool("move", false);
    frame();
    // Idle again within the step, then on to the command that was waiting.
    EXPECT_EQ(u.animator->currentStateName(), "Command");
    EXPECT_FALSE(u.animator->isTriggerSet("command"));

    // A reset trigger is gone for good.
    u.animator->play("Walk");
    u.animator->setTrigger("command");
    u.animator->resetTrigger("command");
    u.animator->setBool("move", false);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
}

TEST_F(StateMachineTest, AnyStateTransitionsRespectCanTransitionToSelf) {
    Unit u = makeUnit(soldier());
    frame();
    u.animator->setTrigger("attack");
    frames(30); // 0.6 s into the attack
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_EQ(u.recorder->count("AttackEnemy"), 1);
    // The attack may restart itself: a new trigger starts it from the top.
    u.animator->setTrigger("attack");
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.02f, 1e-4f);
    frames(25);
    EXPECT_EQ(u.recorder->count("AttackEnemy"), 2);

    // Death may not: the bool stays true, yet the death plays on to its end once.
    u.animator->setBool("dide", true);
    frames(10);
    EXPECT_EQ(u.animator->currentStateName(), "Death");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.2f, 1e-4f);
    frames(100);
    EXPECT_EQ(u.animator->currentStateName(), "Death");
    EXPECT_EQ(u.recorder->count("soliderDestroy"), 1);
}

TEST_F(StateMachineTest, AnyStateTransitionsComeBeforeTheStatesOwn) {
    Unit u = makeUnit(soldier());
    frame();
    // Both "move" (Idle -> Walk) and "dide" (any state -> Death) hold: Death wins.
    u.animator->setBool("move", true);
    u.animator->setBool("dide", true);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Death");
}

TEST_F(StateMachineTest, ExitTimeSwitchesAtThatMomentAndPlaysTheRestOfTheFrame) {
    Unit u = makeUnit(soldier());
    u.animator->play("Attack");
    // Frames of 0.03 s: the attack's end (1.0 s) falls inside the 34th frame.
    frames(33, 0.03f);
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.99f, 1e-4f);
    frame(0.03f);
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
    // 1.02 s played: 0.02 s of it belong to Idle (length 2 s).
    EXPECT_NEAR(u.animator->normalizedTime(), 0.02f / 2.0f, 1e-4f);
}

TEST_F(StateMachineTest, ExitTimeWithConditionsWaitsForThem) {
    auto c = std::make_shared<AnimatorController>();
    c->addBool("go");
    c->addState("Attack", clip("attack", 0.5f)).addState("Rest", clip("rest", 1.0f, true));
    c->addTransition("Attack", "Rest").exitTime(0.5f).when("go");
    Unit u = makeUnit(c);
    frames(40); // 0.8 s: well past the exit time and the clip's end
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_NEAR(u.animator->normalizedTime(), 1.6f, 1e-4f); // time runs on past the end
    u.animator->setBool("go", true);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Rest"); // the exit time has long been reached
}

TEST_F(StateMachineTest, AReadyTransitionBeatsAnExitTimeStillAheadAndTheSoonestExitWins) {
    // A's transitions in the order added; the step starts in A with a 0.1 s
    // frame. Which state it ends the frame in, and at what time there.
    struct Case {
        const char* what;
        std::function<void(AnimatorController&)> transitions;
        const char* state;
        float normalizedTime;
    };
    const std::vector<Case> cases = {
        {"an exit time ahead, then one ready now",
         [](AnimatorController& c) {
             c.addTransition("A", "B").exitTime(0.05f);
             c.addTransition("A", "C").when("go");
         },
         "C", 0.1f},
        {"the later exit time first, then the sooner",
         [](AnimatorController& c) {
             c.addTransition("A", "B").exitTime(0.08f);
             c.addTransition("A", "C").exitTime(0.03f);
         },
         "C", 0.07f},
        {"an exit time whose conditions fail, then a later one",
         [](AnimatorController& c) {
             c.addTransition("A", "B").exitTime(0.03f).whenNot("go");
             c.addTransition("A", "C").exitTime(0.06f);
         },
         "C", 0.04f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = std::make_shared<AnimatorController>();
        c->addBool("go");
        c->addState("A", clip("a", 1.0f)).addState("B", clip("b", 1.0f)).addState("C", clip("c", 1.0f));
        k.transitions(*c);
        Unit u = makeUnit(c);
        u.animator->setBool("go", true);
        u.animator->play("A");
        frame(0.1f);
        EXPECT_EQ(u.animator->currentStateName(), k.state);
        EXPECT_NEAR(u.animator->normalizedTime(), k.normalizedTime, 1e-4f);
        engine::destroy(u.object);
    }
}

TEST_F(StateMachineTest, NumberConditions) {
    struct Case {
        const char* what;
        std::function<void(AnimatorController::TransitionBuilder&)> condition;
        std::function<void(Animator&)> set;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"float above", [](auto& b) { b.whenGreater("speed", 0.5f); },
         [](Animator& a) { a.setFloat("speed", 0.6f); }, true},
        {"float not above", [](auto& b) { b.whenGreater("speed", 0.5f); },
         [](Animator& a) { a.setFloat("speed", 0.5f); }, false},
        {"float below", [](auto& b) { b.whenLess("speed", 0.5f); },
         [](Animator& a) { a.setFloat("speed", 0.1f); }, true},
        {"int equal", [](auto& b) { b.whenEquals("combo", 3); },
         [](Animator& a) { a.setInteger("combo", 3); }, true},
        {"int unequal", [](auto& b) { b.whenEquals("combo", 3); },
         [](Animator& a) { a.setInteger("combo", 2); }, false},
        {"int not equal", [](auto& b) { b.whenNotEquals("combo", 3); },
         [](Animator& a) { a.setInteger("combo", 2); }, true},
        {"int above", [](auto& b) { b.whenGreater("combo", 2); },
         [](Animator& a) { a.setInteger("combo", 3); }, true},
        {"bool false", [](auto& b) { b.whenNot("flag"); }, [](Animator&) {}, true},
        {"two conditions, one fails", [](auto& b) { b.whenNot("flag").whenEquals("combo", 1); },
         [](Animator&) {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = std::make_shared<AnimatorController>();
        c->addFloat("speed", 0.0f).addInt("combo", 0).addBool("flag");
        c->addState("A", nullptr).addState("B", nullptr);
        auto b = c->addTransition("A", "B");
        k.condition(b);
        Unit u = makeUnit(c);
        k.set(*u.animator);
        frame();
        EXPECT_EQ(u.animator->currentStateName(), k.taken ? "B" : "A");
        engine::destroy(u.object);
    }
}

// An animator holds the first few values in itself and the rest apart: each
// parameter, on either side of that line, keeps its own value, is what the
// conditions test, and starts over from its default on reset.
TEST_F(StateMachineTest, EveryParameterKeepsItsOwnValueHoweverMany) {
    constexpr int kCount = 7;
    auto name = [](int i) { return "p" + std::to_string(i); };
    auto c = std::make_shared<AnimatorController>();
    for (int i = 0; i < kCount; ++i)
        c->addInt(name(i), i * 10);
    c->addState("A", nullptr).addState("B", nullptr);
    c->addTransition("A", "B").whenEquals(name(0), 1).whenEquals(name(kCount - 1), 66);
    Unit u = makeUnit(c);
    auto expectValues = [&](auto valueOf) {
        for (int i = 0; i < kCount; ++i)
            EXPECT_EQ(u.animator->getInteger(name(i)), valueOf(i)) << name(i);
    };
    expectValues([](int i) { return i * 10; });
    // Every other one through a key, which reaches the values another way.
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i)
        names.push_back(name(i));
    auto set = [](int i) { return i == 0 ? 1 : i * 11; };
    for (int i = 0; i < kCount; ++i) {
        engine::anim::ParameterKey key{names[static_cast<std::size_t>(i)]};
        if (i % 2 == 0)
            u.animator->setInteger(name(i), set(i));
        else
            for (int value : {-1, set(i)}) // the second finds its place remembered
                u.animator->setInteger(key, value);
    }
    expectValues(set);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "B");
    u.animator->reset();
    expectValues([](int i) { return i * 10; });
}

TEST_F(StateMachineTest, ConditionsChangedAfterTheStartCountFromTheNextStep) {
    // Animators keep their own copy of what the conditions test; a change to
    // the controller must replace it, not leave the old tests running.
    auto c = std::make_shared<AnimatorController>();
    c->addBool("go").addInt("level", 0);
    c->addState("A", nullptr).addState("B", nullptr);
    auto toB = c->addTransition("A", "B");
    toB.when("go");
    Unit u = makeUnit(c);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "A");

    toB.whenEquals("level", 2); // now both must hold
    u.animator->setBool("go", true);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "A");
    u.animator->setInteger("level", 2);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "B");

    // "go" made a float: a flag test on it no longer holds.
    u.animator->play("A");
    c->addFloat("go", 1.0f);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "A");
}

// An animator remembers which transitions may be taken until something they
// depend on changes; each kind of change must make it look again.
TEST_F(StateMachineTest, EveryChangeToWhatConditionsTestIsSeenAtTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(AnimatorController&, Animator&)> change;
    };
    engine::anim::ParameterKey speedKey{"speed"};
    const std::vector<Case> cases = {
        {"a float set above its threshold", [&](auto&, Animator& a) { a.setFloat(speedKey, 0.6f); }},
        {"reset brings back a default that holds", [](auto&, Animator& a) { a.reset(); }},
        {"a transition without conditions added",
         [](AnimatorController& c, auto&) { c.addTransition("A", "B"); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = std::make_shared<AnimatorController>();
        c->addFloat("speed", 0.0f).addBool("go", true);
        c->addState("A", nullptr).addState("B", nullptr);
        c->addTransition("A", "B").whenGreater("speed", 0.5f);
        c->addTransition("A", "B").when("go").whenGreater("speed", -1.0f);
        Unit u = makeUnit(c);
        u.animator->setFloat("speed", -2.0f);
        u.animator->setBool("go", false);
        frames(2); // long enough to be sure nothing is taken
        ASSERT_EQ(u.animator->currentStateName(), "A");
        k.change(*c, *u.animator);
        frame();
        EXPECT_EQ(u.animator->currentStateName(), "B");
        engine::destroy(u.object);
    }
}

// Past the first 64 transitions of a state the animator keeps no record of
// which may be taken and tests them every step: they are taken all the same.
TEST_F(StateMachineTest, AStateWithManyTransitionsReachesTheLastOnes) {
    auto c = std::make_shared<AnimatorController>();
    c->addInt("pick", -1);
    c->addState("A", nullptr).addState("B", nullptr);
    constexpr int kCount = 70;
    for (int i = 0; i < kCount; ++i)
        c->addTransition("A", "B").whenEquals("pick", i);
    Unit u = makeUnit(c);
    frame();
    ASSERT_EQ(u.animator->currentStateName(), "A");
    u.animator->setInteger("pick", kCount - 1);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "B");
}

TEST_F(StateMachineTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    testsupport::LogCapture log;
    auto c = soldier();
    c->addTransition("Idle", "Walk").when("typo");
    Unit a = makeUnit(c, "a");
    Unit b = makeUnit(c, "b");
    for (int i = 0; i < 3; ++i) {
        a.animator->setBool("moev", true);
        b.animator->setBool("moev", true);
        a.animator->setBool("attack", true); // a trigger, not a bool
        a.animator->play("Jump");
    }
    frames(3);
    EXPECT_FALSE(a.animator->getBool("moev"));
    EXPECT_EQ(a.animator->getInteger("moev"), 0);
    EXPECT_FALSE(a.animator->isTriggerSet("attack"));
    EXPECT_EQ(a.animator->currentStateName(), "Idle");
    EXPECT_EQ(log.count("Animator on \"a\": no bool parameter \"moev\""), 1);
    EXPECT_EQ(log.count("Animator on \"b\": no bool parameter \"moev\""), 0); // once per controller
    EXPECT_EQ(log.count("Animator on \"a\": no bool parameter \"attack\""), 1);
    EXPECT_EQ(log.count("Animator on \"a\": no state \"Jump\""), 1);
    EXPECT_EQ(
        log.count("animator controller: a transition tests the unknown parameter \"typo\"; it never holds"),
        1);
}

// A key remembers where it found its parameter last; shared between
// controllers that order their parameters differently, after a parameter was
// added, and for names that are missing or of another kind, it must set
// exactly what the setters by name set.
TEST_F(StateMachineTest, ParameterKeysSetWhatTheNamesSet) {
    testsupport::LogCapture log;
    auto first = std::make_shared<AnimatorController>();
    first->addBool("move").addTrigger("attack").addFloat("speed", 0.0f).addInt("combo", 0);
    auto second = std::make_shared<AnimatorController>();
    second->addInt("combo", 0).addFloat("speed", 0.0f).addBool("move").addTrigger("attack");
    Unit a = makeUnit(first, "a");
    Unit b = makeUnit(second, "b");
    engine::anim::ParameterKey move{"move"}, attack{"attack"}, speed{"speed"}, combo{"combo"}, late{"late"},
        typo{"moev"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (Animator* an : {a.animator, b.animator}) {
            an->setBool(move, round == 0);
            an->setTrigger(attack);
            an->setFloat(speed, 1.5f + round);
            an->setInteger(combo, 3 + round);
            EXPECT_EQ(an->getBool("move"), round == 0);
            EXPECT_TRUE(an->isTriggerSet("attack"));
            EXPECT_EQ(an->getFloat("speed"), 1.5f + round);
            EXPECT_EQ(an->getInteger("combo"), 3 + round);
            an->resetTrigger(attack);
            EXPECT_FALSE(an->isTriggerSet("attack"));
            // Of another kind, or missing: nothing changes.
            an->setBool(attack, true);
            an->setInteger(move, 7);
            an->setBool(typo, true);
            EXPECT_FALSE(an->isTriggerSet("attack"));
            EXPECT_EQ(an->getBool("move"), round == 0);
        }
    }
    EXPECT_EQ(log.count("Animator on \"a\": no bool parameter \"attack\""), 1);
    EXPECT_EQ(log.count("Animator on \"a\": no integer parameter \"move\""), 1);
    EXPECT_EQ(log.count("Animator on \"a\": no bool parameter \"moev\""), 1);
    EXPECT_EQ(log.count("Animator on \"b\": no bool parameter \"moev\""), 1);

    // A parameter the controller gains after its animators started.
    a.animator->setBool(late, true);
    first->addBool("late", false);
    a.animator->setBool(late, true);
    EXPECT_TRUE(a.animator->getBool("late"));
}

// A key tells its name apart from one that only adds a letter or differs in
// the last, even where it sits at the place the key found its own last.
TEST_F(StateMachineTest, ParameterKeysMatchTheWholeName) {
    testsupport::LogCapture log;
    auto exact = std::make_shared<AnimatorController>();
    exact->addBool("move");
    auto near = std::make_shared<AnimatorController>();
    near->addBool("mover").addBool("movE").addBool("move");
    Unit a = makeUnit(exact, "a");
    Unit b = makeUnit(near, "b");
    engine::anim::ParameterKey move{"move"};
    a.animator->setBool(move, true); // found at place 0
    b.animator->setBool(move, true);
    EXPECT_TRUE(a.animator->getBool("move"));
    EXPECT_TRUE(b.animator->getBool("move"));
    EXPECT_FALSE(b.animator->getBool("mover"));
    EXPECT_FALSE(b.animator->getBool("movE"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StateMachineTest, PlayJumpsAtOnceAndResetStartsOver) {
    Unit u = makeUnit(soldier());
    frame();
    u.animator->setBool("move", true);
    u.animator->play("Win", 0.5f);
    EXPECT_EQ(u.animator->currentStateName(), "Win");
    EXPECT_NEAR(u.animator->normalizedTime(), 0.5f, 1e-6f);
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Win"); // "move" leads out of Idle only
    u.animator->reset();
    EXPECT_FALSE(u.animator->getBool("move"));
    frame();
    EXPECT_EQ(u.animator->currentStateName(), "Idle");
}

TEST_F(StateMachineTest, StatesThatHandControlBackAndForthDoNotHangTheFrame) {
    auto c = std::make_shared<AnimatorController>();
    c->addBool("x", true);
    c->addState("A", clip("a", 1.0f, true)).addState("B", clip("b", 1.0f, true));
    c->addTransition("A", "B").when("x");
    c->addTransition("B", "A").when("x");
    Unit u = makeUnit(c);
    frames(3); // returns; which of the two it ends in is not the point
    EXPECT_FALSE(u.animator->currentStateName().empty());
}

TEST_F(StateMachineTest, SpeedsScaleTheStatesPace) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Slow", clip("slow", 1.0f, true), 0.5f);
    Unit u = makeUnit(c);
    u.animator->setSpeed(4.0f);
    frames(10); // 0.2 s x 4 x 0.5
    EXPECT_NEAR(u.animator->normalizedTime(), 0.4f, 1e-4f);
    u.animator->setSpeed(-3.0f);
    EXPECT_EQ(u.animator->speed(), 0.0f);
    frames(10);
    EXPECT_NEAR(u.animator->normalizedTime(), 0.4f, 1e-4f);
}

TEST_F(StateMachineTest, ClipLengthByNameWithoutAnyRenderer) {
    Unit u = makeUnit(soldier());
    EXPECT_FLOAT_EQ(u.animator->clipLength("attack"), 1.0f);
    EXPECT_FLOAT_EQ(u.animator->clipLength("walk"), 0.8f);
    EXPECT_FLOAT_EQ(u.animator->clipLength("fly"), 0.0f);
    u.animator->setController(nullptr);
    EXPECT_FLOAT_EQ(u.animator->clipLength("attack"), 0.0f);
    frame(); // and an animator without a controller just waits
    EXPECT_EQ(u.animator->currentStateName(), "");
}

} // namespace
} // namespace anim_test
