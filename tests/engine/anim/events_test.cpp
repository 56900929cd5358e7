#include "AnimTestSupport.h"

#include <algorithm>
#include <cmath>

namespace anim_test {
namespace {

using EventsTest = AnimTest;

// One state playing the clip.
std::shared_ptr<AnimatorController> single(std::shared_ptr<AnimationClip> c) {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addState("Only", std::move(c));
    return ctrl;
}

std::vector<float> timesOf(const Recorder& r, const std::string& name) {
    std::vector<float> out;
    for (const Received& e : r.got)
        if (e.name == name) out.push_back(e.normalizedTime);
    return out;
}

void expectTimes(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5f) << "occurrence " << i;
}

TEST_F(EventsTest, LoopingClipFiresEachEventOncePerLoopAtItsMoment) {
    auto c = clip("walk", 0.5f, true);
    c->addEvent(0.0f, "start").addEvent(0.125f, "step").addEvent(0.5f, "end");
    Unit u = makeUnit(single(c));
    frames(95); // 1.9 s
    // Normalised times seen inside the handler are the events' own moments.
    expectTimes(timesOf(*u.recorder, "start"), {0.0f, 1.0f, 2.0f, 3.0f});
    expectTimes(timesOf(*u.recorder, "step"), {0.25f, 1.25f, 2.25f, 3.25f});
    expectTimes(timesOf(*u.recorder, "end"), {1.0f, 2.0f, 3.0f});
    // Order at a loop boundary: the end of one loop, then the start of the next.
    std::vector<std::string> order;
    for (const Received& e : u.recorder->got)
        order.push_back(e.name);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"start", "step", "end", "start", "step"}));
}

TEST_F(EventsTest, FiresAtTheSameGameTimeWhateverTheTimeScale) {
    struct Case {
        float scale;
        int frame; // real frame of 0.02 s in which the 0.5 s event arrives; 0: never
    };
    for (const Case& k : {Case{1.0f, 25}, Case{0.5f, 50}, Case{2.0f, 13}, Case{0.0f, 0}}) {
        SCOPED_TRACE(k.scale);
        auto c = clip("attack", 1.0f);
        c->addEvent(0.5f, "AttackEnemy");
        Unit u = makeUnit(single(c));
        t.engine.clock().setTimeScale(k.scale);
        const double start = t.engine.clock().time();
        int arrived = 0;
        for (int i = 1; i <= 200 && arrived == 0; ++i) {
            frame();
            if (u.recorder->count("AttackEnemy") > 0) arrived = i;
        }
        EXPECT_EQ(arrived, k.frame);
        if (k.frame > 0) {
            // Inside the game-time span of the frame that carried it.
            const double at = u.recorder->got.at(0).gameTime - start;
            EXPECT_GE(at, 0.5 - 1e-5);
            EXPECT_LT(at, 0.5 + 0.02 * k.scale + 1e-5);
        } else {
            EXPECT_EQ(u.animator->normalizedTime(), 0.0f); // frozen in place
        }
        frames(200);
        EXPECT_EQ(u.recorder->count("AttackEnemy"), k.frame > 0 ? 1 : 0); // a clip that does not loop: once
        engine::destroy(u.object);
    }
    t.engine.clock().setTimeScale(1.0f);
}

// Long steps are given to the animator directly, as the clock may shorten a
// long frame's game time.
TEST_F(EventsTest, LongStepsFireEveryEventTheyPassInOrder) {
    auto once = clip("combo", 0.3f);
    once->addEvent(0.05f, "a").addEvent(0.1f, "b").addEvent(0.15f, "c").addEvent(0.2f, "d");
    Unit u = makeUnit(single(once));
    u.animator->advance(0.25f);
    std::vector<std::string> names;
    for (const Received& e : u.recorder->got)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));

    // A looping clip far shorter than the step: every loop passed counts.
    auto loop = clip("spin", 0.1f, true);
    loop->addEvent(0.03f, "tick");
    Unit v = makeUnit(single(loop), "spinner");
    v.animator->advance(0.25f);
    expectTimes(timesOf(*v.recorder, "tick"), {0.3f, 1.3f, 2.3f});
    v.animator->advance(0.25f);
    EXPECT_EQ(v.recorder->count("tick"), 5); // 0.03 + 0.1k below 0.5 s

    // The longest frame the engine runs fires every event it passes too.
    Unit w = makeUnit(single(loop), "framed");
    t.engine.runFrame(engine::Clock::kMaxFrameDelta);
    const double played = t.engine.clock().deltaTime();
    EXPECT_EQ(w.recorder->count("tick"), static_cast<int>(std::floor((played - 0.03) / 0.1)) + 1);

    // A huge step (far beyond any frame) stays bounded.
    auto tiny = clip("blur", 0.001f, true);
    tiny->addEvent(0.0f, "t");
    Unit x = makeUnit(single(tiny), "blur");
    x.animator->advance(1000.0f);
    EXPECT_GT(x.recorder->count("t"), 0);
    EXPECT_LE(x.recorder->count("t"), 65);
}

TEST_F(EventsTest, EventsReachEveryReceivingComponentWithTheirArguments) {
    testsupport::LogCapture log;
    auto c = clip("attack", 1.0f);
    c->addEvent({.time = 0.1f, .name = "AttackEnemy", .stringArg = "close", .floatArg = 1.5f, .intArg = 7});
    c->addEvent(0.2f, "playDiedAudio");
    c->addEvent(0.3f, "nobodyListens");
    Unit u = makeUnit(single(c));
    auto* other = u.object->addComponent<Recorder>();
    other->handles = {"playDiedAudio"};
    u.recorder->handles = {"AttackEnemy"};
    auto* disabled = u.object->addComponent<Recorder>();
    disabled->handles = {"AttackEnemy"};
    disabled->setEnabled(false); // disabled components still carry out events
    frames(50);
    for (const Recorder* r : {u.recorder, other, disabled}) {
        ASSERT_EQ(r->got.size(), 3u);
        EXPECT_EQ(r->got[0].name, "AttackEnemy");
        EXPECT_EQ(r->got[0].stringArg, "close");
        EXPECT_FLOAT_EQ(r->got[0].floatArg, 1.5f);
        EXPECT_EQ(r->got[0].intArg, 7);
    }
    // Only the event that no component claims is reported, and only once.
    EXPECT_EQ(log.count("Animation event \"nobodyListens\" of clip \"attack\" found no receiver on \"unit\""),
              1);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const std::string& l) { return l.rfind("Animation event", 0) == 0; }),
              1);
    u.animator->play("Only");
    frames(50);
    EXPECT_EQ(log.count("Animation event \"nobodyListens\" of clip \"attack\" found no receiver on \"unit\""),
              1);
}

TEST_F(EventsTest, BothStatesFireDuringACrossFade) {
    auto idle = clip("idle", 0.2f, true);
    idle->addEvent(0.1f, "idleTick");
    auto attack = clip("attack", 1.0f);
    attack->addEvent(0.05f, "AttackEnemy");
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("attack");
    c->addState("Idle", idle).addState("Attack", attack);
    c->addTransition("Idle", "Attack").when("attack").duration(0.3f);
    Unit u = makeUnit(c);
    frames(5); // 0.1 s: the first idle tick
    ASSERT_EQ(u.recorder->count("idleTick"), 1);
    u.animator->setTrigger("attack");
    frames(10); // 0.2 s into the fade of 0.3 s
    ASSERT_TRUE(u.animator->isInTransition());
    EXPECT_EQ(u.animator->nextStateName(), "Attack");
    EXPECT_EQ(u.recorder->count("AttackEnemy"), 1); // the target's event, 0.05 s into it
    EXPECT_EQ(u.recorder->count("idleTick"), 2);    // the state being left plays on: its tick at 0.3 s
    frames(10);                                     // the fade ended at 0.4 s
    EXPECT_FALSE(u.animator->isInTransition());
    EXPECT_EQ(u.animator->currentStateName(), "Attack");
    EXPECT_EQ(u.recorder->count("idleTick"), 2); // the idle's tick at 0.5 s no longer fires
    EXPECT_EQ(u.recorder->count("AttackEnemy"), 1);
}

TEST_F(EventsTest, NothingFiresOrAdvancesWhileDisabledOrInactive) {
    auto c = clip("walk", 0.2f, true);
    c->addEvent(0.1f, "step");
    Unit u = makeUnit(single(c));
    frames(3);
    const float before = u.animator->normalizedTime();
    u.animator->setEnabled(false);
    frames(50);
    EXPECT_EQ(u.recorder->count("step"), 0);
    EXPECT_EQ(u.animator->normalizedTime(), before);
    u.animator->advance(1.0f); // a direct step does nothing either
    EXPECT_EQ(u.recorder->count("step"), 0);
    u.animator->setEnabled(true);
    frames(3); // picks up where it stopped: 0.12 s
    EXPECT_EQ(u.recorder->count("step"), 1);
    EXPECT_NEAR(u.animator->normalizedTime(), 0.6f, 1e-4f);

    u.object->setActive(false);
    frames(50);
    EXPECT_EQ(u.recorder->count("step"), 1);
    u.object->setActive(true);
    frames(10); // 0.32 s played: the second loop's step at 0.3 s
    EXPECT_EQ(u.recorder->count("step"), 2);
}

TEST_F(EventsTest, AHandlerThatDestroysTheObjectEndsTheDispatchSafely) {
    auto death = clip("death", 1.0f);
    death->addEvent(0.5f, "soliderDestroy").addEvent(0.5f, "afterwards").addEvent(0.6f, "later");
    Unit u = makeUnit(single(death));
    auto* second = u.object->addComponent<Recorder>();
    // The recorders die with the object: note what arrives outside them.
    std::vector<std::string> journal;
    u.recorder->action = [&journal, object = u.object](const AnimationEvent& e) {
        journal.push_back("first " + e.name);
        if (e.name == "soliderDestroy") engine::destroy(object);
    };
    second->action = [&journal](const AnimationEvent& e) { journal.push_back("second " + e.name); };
    engine::Ref<GameObject> ref(u.object);
    frames(30);
    EXPECT_FALSE(ref);
    // The first receiver took the event and destroyed everything; the second
    // receiver and the later events never ran.
    EXPECT_EQ(journal, (std::vector<std::string>{"first soliderDestroy"}));
    frames(5); // the memory is gone now; nothing may touch it
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(engine::anim::AnimationSystem::activeCount(), 0u);
}

TEST_F(EventsTest, AHandlerThatRemovesAnotherReceiverSkipsIt) {
    auto c = clip("attack", 1.0f);
    c->addEvent(0.1f, "hit");
    Unit u = makeUnit(single(c));
    auto* victim = u.object->addComponent<Recorder>();
    std::vector<std::string> journal;
    u.recorder->action = [&journal, victim](const AnimationEvent& e) {
        journal.push_back("first " + e.name);
        engine::destroy(static_cast<engine::Component*>(victim));
    };
    victim->action = [&journal](const AnimationEvent& e) { journal.push_back("victim " + e.name); };
    frames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"first hit"}));
}

TEST_F(EventsTest, AHandlerThatChangesTheAnimatorStopsTheRestOfTheStep) {
    auto c = clip("combo", 1.0f);
    c->addEvent(0.05f, "first").addEvent(0.1f, "second");
    auto other = clip("other", 1.0f, true);
    other->addEvent(0.0f, "otherStart");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addState("Combo", c).addState("Other", other);
    struct Case {
        const char* what;
        std::function<void(Animator&)> act;
        int secondCount; // "second" after the long frame
        int otherStarts; // after one more frame
    };
    const std::vector<Case> cases = {
        {"play another state", [](Animator& a) { a.play("Other"); }, 0, 1},
        {"disable the animator", [](Animator& a) { a.setEnabled(false); }, 0, 0},
        {"destroy the animator", [](Animator& a) { engine::destroy(static_cast<engine::Component*>(&a)); }, 0,
         0},
        {"set a parameter only", [](Animator&) {}, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Unit u = makeUnit(ctrl);
        Animator* animator = u.animator;
        u.recorder->action = [&](const AnimationEvent& e) {
            if (e.name == "first") k.act(*animator);
        };
        u.animator->advance(0.25f);
        EXPECT_EQ(u.recorder->count("first"), 1);
        EXPECT_EQ(u.recorder->count("second"), k.secondCount);
        frame();
        EXPECT_EQ(u.recorder->count("otherStart"), k.otherStarts);
        engine::destroy(u.object);
    }
}

} // namespace
} // namespace anim_test
