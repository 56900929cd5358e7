// Tween timing and control: game time under the time scale, real time,
// delays, loops, completion calls, killing, completing, pausing, and tweens made
// or killed while the manager runs.
#include "engine/time/tween_fixture.h"

#include "support/LogCapture.h"

#include <memory>
#include <vector>

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using namespace tweentest;
namespace tween = engine::tween;

using TweenTiming = TweenTest;

TEST_F(TweenTiming, ALinearMoveFollowsGameTimeAndEndsOnItsLastFrame) {
    GameObject* o = make();
    int done = 0;
    Tween tw = tween::moveLocal(o, {1, 0, 0}, 0.5f).ease(Ease::Linear).onComplete([&] { ++done; });
    EXPECT_TRUE(tw.isActive());
    EXPECT_EQ(x(o), 0.0f) << "nothing moves before the first tick";
    frames(1);
    EXPECT_NEAR(x(o), 0.04f, 1e-5f);
    frames(11);
    EXPECT_NEAR(x(o), 0.48f, 1e-5f);
    frames(12);
    EXPECT_NEAR(x(o), 0.96f, 1e-5f);
    EXPECT_EQ(done, 0) << "one frame early";
    frames(1);
    EXPECT_EQ(x(o), 1.0f) << "lands exactly on the end value";
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.isActive());
    frames(30);
    EXPECT_EQ(done, 1) << "the completion call runs once";
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTiming, GameTimeTweensFollowTheTimeScaleAndUnscaledOnesDoNot) {
    struct Case {
        float timeScale;
        bool unscaled;
        int frames; // frames until a 1 s tween completes; 0: never within 300
    } cases[] = {
        {1.0f, false, 50}, {0.5f, false, 100}, {2.0f, false, 25}, {0.0f, false, 0},
        {0.0f, true, 50},  {0.5f, true, 50},   {1.0f, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.timeScale << (c.unscaled ? " unscaled" : " game time"));
        engine::Time::setTimeScale(c.timeScale);
        GameObject* o = make();
        int done = 0;
        tween::moveLocalX(o, 10.0f, 1.0f).ease(Ease::Linear).unscaled(c.unscaled).onComplete([&] { ++done; });
        int n = 0;
        while (done == 0 && n < 300) {
            frames(1);
            ++n;
            if (n == 10) {
                const float expected = c.unscaled ? 2.0f : 2.0f * c.timeScale;
                EXPECT_NEAR(x(o), expected, 1e-4f) << "after 10 frames";
            }
        }
        EXPECT_EQ(done == 0 ? 0 : n, c.frames);
        EXPECT_EQ(x(o), c.frames ? 10.0f : 0.0f);
        tween::killAll();
        engine::destroy(o);
        frames(1);
    }
}

TEST_F(TweenTiming, PausingTheGameFreezesAGameTimeTweenWhereItIs) {
    GameObject* o = make();
    tween::moveLocalX(o, 1.0f, 1.0f).ease(Ease::Linear);
    frames(10);
    const float at = x(o);
    EXPECT_NEAR(at, 0.2f, 1e-5f);
    engine::Time::setTimeScale(0.0f);
    frames(100);
    EXPECT_EQ(x(o), at);
    engine::Time::setTimeScale(1.0f);
    frames(40);
    EXPECT_EQ(x(o), 1.0f);
}

TEST_F(TweenTiming, TheDefaultCurveIsOutQuad) {
    GameObject* o = make();
    tween::moveLocalX(o, 1.0f, 1.0f);
    frames(25);
    EXPECT_NEAR(x(o), 0.75f, 1e-4f);
}

TEST_F(TweenTiming, ADelayWaitsOnTheTweensClockAndStartValuesAreReadAfterIt) {
    GameObject* o = make();
    int done = 0;
    tween::moveLocalX(o, 1.0f, 0.2f).ease(Ease::Linear).delay(0.1f).onComplete([&] { ++done; });
    frames(3);
    // The object moves during the delay; the tween starts from where it is then.
    o->transform().setLocalPosition({0.5f, 0, 0});
    frames(2); // the delay ends on frame 5: the start value is read, nothing moves yet
    EXPECT_EQ(x(o), 0.5f);
    frames(5);
    EXPECT_NEAR(x(o), 0.75f, 1e-5f);
    frames(4);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(x(o), 1.0f);

    // A delay on real time runs while the game is paused.
    GameObject* p = make("p");
    engine::Time::setTimeScale(0.0f);
    tween::moveLocalX(p, 1.0f, 0.1f).ease(Ease::Linear).delay(0.1f).unscaled();
    frames(5);
    EXPECT_EQ(x(p), 0.0f);
    frames(5);
    EXPECT_EQ(x(p), 1.0f);
}

TEST_F(TweenTiming, RestartLoopsJumpBackAndCountTheirSteps) {
    GameObject* o = make();
    int steps = 0, done = 0;
    tween::moveLocalX(o, 1.0f, 0.2f)
        .ease(Ease::Linear)
        .loops(3)
        .onStepComplete([&] { ++steps; })
        .onComplete([&] { ++done; });
    frames(5);
    EXPECT_NEAR(x(o), 0.5f, 1e-4f);
    frames(5);
    EXPECT_EQ(steps, 1);
    frames(5);
    EXPECT_NEAR(x(o), 0.5f, 1e-4f) << "second round, from the start again";
    frames(15);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(x(o), 1.0f);
    frames(10);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTiming, EndlessLoopsKeepGoingInRestartAndYoyo) {
    struct Sample {
        int frame; // 0.02 s each; one round is 0.2 s = 10 frames
        float restart;
        float yoyo;
    } samples[] = {
        // At the end of a round the next one begins at once: a restart shows its start.
        {5, 0.5f, 0.5f},  {10, 0.0f, 1.0f}, {13, 0.3f, 0.7f},  {20, 0.0f, 0.0f},
        {25, 0.5f, 0.5f}, {38, 0.8f, 0.2f}, {402, 0.2f, 0.2f}, {415, 0.5f, 0.5f},
    };
    GameObject* r = make("restart");
    GameObject* y = make("yoyo");
    int rSteps = 0, yDone = 0;
    Tween rt =
        tween::moveLocalX(r, 1.0f, 0.2f).ease(Ease::Linear).loops(-1).onStepComplete([&] { ++rSteps; });
    tween::moveLocalX(y, 1.0f, 0.2f).ease(Ease::Linear).loops(-1, LoopType::Yoyo).onComplete([&] {
        ++yDone;
    });
    int now = 0;
    for (const Sample& s : samples) {
        frames(s.frame - now);
        now = s.frame;
        SCOPED_TRACE(testing::Message() << "frame " << s.frame);
        EXPECT_NEAR(x(r), s.restart, 1e-3f);
        EXPECT_NEAR(x(y), s.yoyo, 1e-3f);
    }
    EXPECT_EQ(rSteps, 41);
    EXPECT_EQ(yDone, 0);
    EXPECT_TRUE(rt.isActive());
    rt.complete(); // no end to jump to
    EXPECT_TRUE(rt.isActive());
    EXPECT_EQ(tweens().activeCount(), 2u);
}

TEST_F(TweenTiming, AnEvenNumberOfYoyoLoopsEndsBackAtTheStart) {
    GameObject* o = make();
    int done = 0;
    tween::scaleX(o, 2.0f, 0.1f).ease(Ease::OutBack).loops(2, LoopType::Yoyo).onComplete([&] { ++done; });
    frames(5);
    EXPECT_GT(o->transform().localScale().x, 1.9f);
    frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->transform().localScale().x, 1.0f);
}

TEST_F(TweenTiming, KillStopsWithoutCallsAndKillWithCompleteFinishesFirst) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    int doneA = 0, doneB = 0;
    Tween ta = tween::moveLocalX(a, 1.0f, 1.0f).ease(Ease::Linear).onComplete([&] { ++doneA; });
    Tween tb = tween::moveLocalX(b, 1.0f, 1.0f).ease(Ease::Linear).loops(3).onComplete([&] { ++doneB; });
    frames(10);
    ta.kill();
    tb.kill(true);
    EXPECT_FALSE(ta.isActive());
    EXPECT_FALSE(tb.isActive());
    EXPECT_NEAR(x(a), 0.2f, 1e-5f);
    EXPECT_EQ(x(b), 1.0f);
    EXPECT_EQ(doneB, 1);
    frames(60);
    EXPECT_NEAR(x(a), 0.2f, 1e-5f) << "a killed tween stays where it was";
    EXPECT_EQ(doneA, 0);
    EXPECT_EQ(doneB, 1);
    ta.kill(true); // a dead handle does nothing
    ta.complete();
    EXPECT_EQ(doneA, 0);
}

TEST_F(TweenTiming, CompleteJumpsToTheEndEvenBeforeTheTweenStarted) {
    GameObject* o = make();
    o->transform().setLocalPosition({2, 0, 0});
    int steps = 0, done = 0;
    Tween tw = tween::moveLocalX(o, 1.0f, 0.5f)
                   .relative()
                   .delay(1.0f)
                   .loops(2)
                   .onStepComplete([&] { ++steps; })
                   .onComplete([&] { ++done; });
    tw.complete();
    EXPECT_EQ(x(o), 3.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.isActive());
    frames(100);
    EXPECT_EQ(x(o), 3.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTiming, KillTweensOfStopsOnlyThatTargetsTweensAndSequences) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    int calls = 0;
    tween::moveLocalX(a, 1.0f, 1.0f).onComplete([&] { ++calls; });
    tween::scale(a, 2.0f, 1.0f).onComplete([&] { ++calls; });
    engine::Sequence s = tween::sequence(a);
    s.append(tween::moveLocalY(a, 1.0f, 0.5f)).appendCallback([&] { ++calls; });
    tween::moveLocalX(b, 1.0f, 0.5f).ease(Ease::Linear);
    frames(5);
    EXPECT_TRUE(tween::isTweening(a));
    EXPECT_EQ(tween::killTweensOf(a), 3);
    EXPECT_FALSE(tween::isTweening(a));
    EXPECT_FALSE(s.isActive());
    const glm::vec3 pos = a->transform().localPosition();
    frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(near(a->transform().localPosition(), pos));
    EXPECT_EQ(x(b), 1.0f) << "other objects' tweens go on";
    EXPECT_EQ(tween::killTweensOf(a), 0);
    EXPECT_EQ(tween::killTweensOf(nullptr), 0);
}

TEST_F(TweenTiming, KillTweensOfFindsEveryTweenStillGoingAfterOthersEnded) {
    // The manager remembers which targets have tweens at all; tweens and
    // sequences of the same target that played out, were killed or were
    // completed must not make it forget the ones still going.
    GameObject* a = make("a");
    tween::moveLocalX(a, 1.0f, 0.1f);
    tween::sequence(a).append(tween::scale(a, 2.0f, 0.1f)).append(tween::moveLocalY(a, 1.0f, 0.1f));
    frames(20); // both played out and were freed
    tween::moveLocalZ(a, 1.0f, 0.1f).complete();
    tween::scale(a, 3.0f, 1.0f).kill();
    frames(2);
    EXPECT_EQ(tween::killTweensOf(a), 0);
    tween::moveLocalX(a, 5.0f, 1.0f);
    EXPECT_EQ(tween::killTweensOf(a), 1) << "made this frame, not yet ticked";
    engine::Sequence s = tween::sequence(a);
    s.append(tween::moveLocalX(a, 2.0f, 1.0f));
    frames(3);
    EXPECT_EQ(tween::killTweensOf(a), 1) << "a running sequence";
    EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTiming, KillTweensOfFreesWhatHandlesSpentSinceTheLastFrame) {
    // A tween spent through its handle between frames stays in the manager's
    // lists until something sweeps them; killTweensOf does, even for another
    // target, and so lets go of the spent tween's callbacks (and what they hold).
    using Spend = void (*)(const engine::TweenHandle&);
    struct Case {
        const char* name;
        bool inSequence; // the tween holding the token is an item of a sequence
        bool ticked;     // spent while running, or before its first tick
        Spend spend;
    };
    const Spend kill = [](const engine::TweenHandle& h) { h.kill(); };
    const Spend complete = [](const engine::TweenHandle& h) { h.complete(); };
    const Spend killWithComplete = [](const engine::TweenHandle& h) { h.kill(true); };
    const Case cases[] = {
        {"killed", false, true, kill},
        {"killed before it started", false, false, kill},
        {"completed", false, true, complete},
        {"killed with complete", false, true, killWithComplete},
        {"inside a killed sequence", true, true, kill},
        {"inside a sequence killed before it started", true, false, kill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = make("a");
        GameObject* other = make("other");
        tween::moveLocalY(a, 1.0f, 1.0f); // something running beside it
        auto token = std::make_shared<int>(0);
        engine::TweenHandle handle = tween::moveLocalX(a, 1.0f, 1.0f).onComplete([token] {});
        if (c.inSequence) handle = tween::sequence(a).append(handle);
        if (c.ticked) frames(2);
        c.spend(handle);
        EXPECT_EQ(token.use_count(), 2) << "kept until the lists are swept";
        EXPECT_EQ(tween::killTweensOf(other), 0);
        EXPECT_EQ(token.use_count(), 1);
        tween::killAll();
        frames(1);
    }
}

TEST_F(TweenTiming, ATweenSpentByALaterTweensCallbackIsFreedInThatFrame) {
    // The tick sorts each tween into kept or spent right after its turn; one
    // that a later tween's callback spends afterwards must still be freed at
    // the end of that same tick, letting go of what its callbacks hold.
    using Spend = void (*)(const engine::TweenHandle&);
    struct Case {
        const char* name;
        Spend spend;
        int completions; // of the spent tween
    };
    const Case cases[] = {
        {"killed", [](const engine::TweenHandle& h) { h.kill(); }, 0},
        {"completed", [](const engine::TweenHandle& h) { h.complete(); }, 1},
        {"killed with complete", [](const engine::TweenHandle& h) { h.kill(true); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = make("a");
        GameObject* b = make("b");
        auto token = std::make_shared<int>(0);
        int completions = 0;
        // Made first, so it takes its turn before the short one ends.
        const Tween early = tween::moveLocalX(a, 1.0f, 1.0f).onComplete([token, &completions] { ++completions; });
        tween::moveLocalX(b, 1.0f, 0.1f).onComplete([early, spend = c.spend] { spend(early); });
        frames(1);
        EXPECT_EQ(token.use_count(), 2);
        frames(4); // the short tween ends on the last of these ticks
        EXPECT_FALSE(early.isActive());
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(token.use_count(), 1) << "freed by the tick that spent it";
        tween::killAll();
        frames(1);
    }
}

TEST_F(TweenTiming, ATweenListedTwiceThatEndsInItsSecondTurnLeavesNoTraceBehind) {
    // A tween made in a callback and put in a sequence that the same callback
    // kills is freed while still waiting to join, so its slot can be listed
    // twice once it is reused: that tween then takes two turns per frame. When
    // it ends in its second turn, both listings must go, or the left-over one
    // would later run a freed (or reused) record.
    GameObject* owner = make("owner");
    engine::Sequence s = tween::sequence(owner);
    s.appendInterval(1.0f).delay(1.0f);
    tween::moveLocalX(make("timer"), 1.0f, 0.02f).onComplete([s, this]() mutable {
        s.append(tween::moveLocalX(make("item"), 1.0f, 1.0f));
        s.kill();
    });
    frames(1); // the timer ends and kills the sequence
    // Objects each moved to x = 1 over the same time, at an even pace.
    const auto moving = [this](const char* name, int count, float seconds) {
        std::vector<GameObject*> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(make(name));
            tween::moveLocalX(out.back(), 1.0f, seconds).ease(Ease::Linear);
        }
        return out;
    };
    // These take the freed slots; an even number of turns ends the doubled one
    // in its second turn of a frame.
    const std::vector<GameObject*> reusing = moving("reusing", 4, 0.08f);
    frames(6);
    for (GameObject* o : reusing)
        EXPECT_FLOAT_EQ(x(o), 1.0f);
    const std::vector<GameObject*> later = moving("later", 8, 0.1f);
    frames(1);
    for (GameObject* o : later)
        EXPECT_FLOAT_EQ(x(o), 0.2f) << "one turn in the first frame";
    frames(5);
    for (GameObject* o : later)
        EXPECT_FLOAT_EQ(x(o), 1.0f);
}

TEST_F(TweenTiming, KillAllStopsEverythingWithoutCalls) {
    int calls = 0;
    std::vector<Tween> all;
    for (int i = 0; i < 20; ++i)
        all.push_back(tween::moveLocalX(make(), 1.0f, 0.1f + i * 0.01f).onComplete([&] { ++calls; }));
    engine::Sequence s = tween::sequence(make("s"));
    s.appendInterval(0.2f).appendCallback([&] { ++calls; });
    frames(2);
    EXPECT_EQ(tweens().activeCount(), 21u);
    tween::killAll();
    EXPECT_EQ(tweens().activeCount(), 0u);
    frames(50);
    EXPECT_EQ(calls, 0);
    for (const Tween& tw : all)
        EXPECT_FALSE(tw.isActive());
}

TEST_F(TweenTiming, ADestroyedTargetStopsItsTweenSilently) {
    GameObject* o = make();
    GameObject* owner = make("owner");
    auto* swatch = owner->addComponent<Swatch>();
    int calls = 0;
    float last = -1.0f;
    Tween move = tween::moveLocalX(o, 1.0f, 0.5f).onComplete([&] { ++calls; });
    Tween fade = tween::fade(swatch, 0.0f, 0.5f).onComplete([&] { ++calls; });
    Tween value =
        tween::value(swatch, 0.0f, 1.0f, 0.5f, [&](float v) { last = v; }).onComplete([&] { ++calls; });
    frames(5);
    const float seen = last;
    engine::destroy(o);
    engine::destroy(swatch); // the component only; its object stays
    EXPECT_FALSE(move.isActive()) << "the target is gone at once";
    frames(1);
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(value.isActive());
    frames(50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(last, seen) << "no more values after the owner died";
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTiming, LoadingASceneEndsTheOldScenesTweensButNotThoseOfSurvivors) {
    GameObject* o = make();
    GameObject* keeper = make("keeper");
    t.engine.scenes().dontDestroyOnLoad(keeper);
    int calls = 0, kept = 0;
    tween::moveLocalX(o, 1.0f, 0.5f).onComplete([&] { ++calls; });
    tween::moveLocalX(keeper, 1.0f, 0.5f).onComplete([&] { ++kept; });
    frames(2);
    t.engine.scenes().registerScene("next", [](engine::Scene&) {});
    ASSERT_TRUE(t.engine.scenes().loadScene("next"));
    frames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(x(keeper), 1.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTiming, TweensMadeInACallbackStartOnTheNextFrame) {
    GameObject* o = make();
    GameObject* p = make("p");
    Tween second;
    tween::moveLocalX(o, 1.0f, 0.1f).ease(Ease::Linear).onComplete([&] {
        second = tween::moveLocalX(p, 1.0f, 0.1f).ease(Ease::Linear);
    });
    frames(5);
    EXPECT_TRUE(second.isActive());
    EXPECT_EQ(x(p), 0.0f) << "made during the tick: waits for the next one";
    frames(1);
    EXPECT_NEAR(x(p), 0.2f, 1e-5f);
    frames(4);
    EXPECT_EQ(x(p), 1.0f);

    // A chain of tweens each started by the one before: one step per frame,
    // so a callback that starts a new zero-length tween cannot spin forever.
    GameObject* c = make("c");
    int made = 0;
    std::function<void()> next = [&] {
        if (++made < 5) tween::scaleX(c, static_cast<float>(made), 0.0f).onComplete(next);
    };
    tween::scaleX(c, 0.5f, 0.0f).onComplete(next);
    frames(1);
    EXPECT_EQ(made, 1);
    frames(3);
    EXPECT_EQ(made, 4);
    frames(5);
    EXPECT_EQ(made, 5);
    EXPECT_EQ(c->transform().localScale().x, 4.0f);
}

TEST_F(TweenTiming, ManyTweensMadeInACallbackLeaveTheRunningTweenWhole) {
    // The pool grows while the tween whose callback makes the new ones is
    // still being run: its record must stay where it is (ASan would see it move).
    GameObject* o = make();
    std::vector<GameObject*> made;
    int loopsDone = 0;
    tween::moveLocalX(o, 1.0f, 0.1f).ease(Ease::Linear).loops(2).onStepComplete([&] {
        ++loopsDone;
        if (!made.empty()) return;
        for (int i = 0; i < 300; ++i) {
            made.push_back(make("m"));
            tween::moveLocalX(made.back(), 2.0f, 0.1f).ease(Ease::Linear);
        }
    });
    frames(7);
    EXPECT_EQ(loopsDone, 1);
    EXPECT_NEAR(x(o), 0.4f, 1e-5f) << "the second loop goes on from its start";
    for (GameObject* m : made)
        EXPECT_NEAR(x(m), 0.8f, 1e-5f) << "made during the tick, started on the next";
    frames(3);
    EXPECT_EQ(loopsDone, 2);
    EXPECT_EQ(x(o), 1.0f);
}

TEST_F(TweenTiming, KillingWhileTheManagerRunsIsSafe) {
    GameObject* a = make("a");
    GameObject* b = make("b");
    GameObject* c = make("c");
    int bDone = 0, cDone = 0, aSteps = 0;
    Tween ta, tb;
    // a (run first) kills b, which has not moved yet this frame, and then itself.
    ta = tween::moveLocalX(a, 1.0f, 0.1f).loops(-1).onStepComplete([&] {
        ++aSteps;
        tb.kill();
        ta.kill();
    });
    tb = tween::moveLocalX(b, 1.0f, 1.0f).ease(Ease::Linear).onComplete([&] { ++bDone; });
    tween::moveLocalX(c, 1.0f, 0.1f).ease(Ease::Linear).onComplete([&] {
        ++cDone;
        tween::killAll(); // from inside a callback
    });
    frames(5);
    EXPECT_EQ(aSteps, 1);
    EXPECT_EQ(cDone, 1);
    EXPECT_FALSE(ta.isActive());
    EXPECT_FALSE(tb.isActive());
    EXPECT_NEAR(x(b), 0.08f, 1e-5f) << "b was stopped before its fifth frame";
    frames(60);
    EXPECT_EQ(aSteps, 1);
    EXPECT_EQ(bDone, 0);
    EXPECT_NEAR(x(b), 0.08f, 1e-5f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTiming, KillWithCompleteFromItsOwnCallbackFinishesOnce) {
    GameObject* o = make();
    int steps = 0, done = 0;
    Tween tw;
    tw = tween::moveLocalX(o, 1.0f, 0.1f).ease(Ease::Linear).loops(5).onStepComplete([&] {
        if (++steps == 1) tw.kill(true);
    });
    tw.onComplete([&] { ++done; });
    frames(5);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(x(o), 1.0f);
    EXPECT_FALSE(tw.isActive());
}

TEST_F(TweenTiming, PauseHoldsATweenAndPlayLetsItGoOn) {
    GameObject* o = make();
    Tween tw = tween::moveLocalX(o, 1.0f, 1.0f).ease(Ease::Linear);
    frames(10);
    tw.pause();
    EXPECT_TRUE(tw.isActive());
    EXPECT_FALSE(tw.isPlaying());
    frames(20);
    EXPECT_NEAR(x(o), 0.2f, 1e-5f);
    tw.play();
    EXPECT_TRUE(tw.isPlaying());
    frames(40);
    EXPECT_EQ(x(o), 1.0f);
    EXPECT_FALSE(tw.isPlaying());
}

TEST_F(TweenTiming, ZeroLengthTweensSetTheirEndValueOnTheirFirstTick) {
    GameObject* o = make();
    int done = 0;
    tween::moveLocal(o, {1, 2, 3}, 0.0f).loops(-1).onComplete([&] { ++done; });
    EXPECT_EQ(x(o), 0.0f);
    frames(1);
    EXPECT_TRUE(near(o->transform().localPosition(), glm::vec3(1, 2, 3)));
    EXPECT_EQ(done, 1) << "an endless loop of no length plays once";
    frames(3);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTiming, AFinishedTweensRecordIsReusedBlankAndLetsGoOfItsCallbacks) {
    // Records are pooled: once a tween is done, what it was made with (delay,
    // loops, curve, callbacks, a sequence's items) must neither stay held nor
    // carry over to the tweens made in its place.
    GameObject* o = make();
    auto held = std::make_shared<int>(0);
    int oldCalls = 0;
    std::vector<Tween> old;
    for (int i = 0; i < 4; ++i)
        old.push_back(tween::moveLocalY(o, 5.0f, 0.04f)
                          .delay(0.02f)
                          .loops(2, LoopType::Yoyo)
                          .ease(Ease::InBack)
                          .relative()
                          .unscaled()
                          .onStepComplete([held, &oldCalls] { ++oldCalls; })
                          .onComplete([held, &oldCalls] { ++oldCalls; }));
    tween::sequence(o)
        .append(tween::scale(o, 2.0f, 0.02f))
        .appendCallback([held, &oldCalls] { ++oldCalls; })
        .onComplete([held, &oldCalls] { ++oldCalls; });
    frames(10);
    EXPECT_EQ(oldCalls, 4 * 3 + 2);
    EXPECT_EQ(held.use_count(), 1) << "the callbacks went with their records";
    for (const Tween& t : old)
        EXPECT_FALSE(t.isActive());

    oldCalls = 0;
    std::vector<Tween> fresh;
    std::vector<GameObject*> moved;
    for (int i = 0; i < 6; ++i) {
        moved.push_back(make());
        moved.back()->transform().setLocalPosition({2.0f, 0, 0});
        fresh.push_back(tween::moveLocalX(moved.back(), 1.0f, 0.1f));
    }
    engine::Time::setTimeScale(0.0f);
    frames(1);
    for (GameObject* m : moved)
        EXPECT_EQ(x(m), 2.0f) << "game time stands still, so a fresh tween waits";
    engine::Time::setTimeScale(1.0f);
    frames(1);
    for (GameObject* m : moved)
        EXPECT_NEAR(x(m), 2.0f - 0.36f, 1e-5f) << "no delay, the default curve, an absolute end";
    frames(4);
    for (const Tween& f : fresh)
        EXPECT_FALSE(f.isActive()) << "one loop, no delay";
    EXPECT_EQ(oldCalls, 0);
    for (const Tween& t : old)
        EXPECT_FALSE(t.isActive()) << "an old handle does not find the new tween in its record";
}

TEST_F(TweenTiming, HandlesWithoutATweenOrFromAnotherEngineDoNothing) {
    testsupport::LogCapture log;
    Tween none = tween::moveLocalX(nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(none.isActive());
    EXPECT_TRUE(log.has("tween: no target, nothing tweened"));
    Tween empty;
    empty.kill(true);
    empty.complete();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_EQ(empty.duration(), 0.0f);

    Tween old;
    {
        testsupport::TestEngine other;
        old = tween::moveLocalX(engine::GameObject::create("o"), 1.0f, 1.0f);
        EXPECT_TRUE(old.isActive());
        EXPECT_EQ(old.duration(), 1.0f);
    }
    EXPECT_FALSE(old.isActive()) << "its engine is gone";
    old.kill();
    old.complete();
}

} // namespace
