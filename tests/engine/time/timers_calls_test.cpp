// Delayed calls: on game time or real time, in order, cancellable by handle or
// name, and never run once their owner (or its scene) is gone.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Timers.h"

#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using engine::GameObject;
using testsupport::Journal;
using testsupport::Probe;

class TimersTest : public ::testing::Test {
protected:
    // Creates a parentless object whose single probe serves as the owner of calls. The raw pointer
    // is good only until the object is destroyed.
    Probe* makeOwner(const std::string& name = "owner") {
        return GameObject::create(name)->addComponent<Probe>(journal, name);
    }
    // Steps until fn() holds, at most limit frames; returns the number of frames run.
    template <class Fn> int stepsUntil(Fn fn, int limit = 1000) {
        // The condition is tested before each frame, so 0 means that it held at once. A result
        // equal to limit is ambiguous: it may have come true on the last frame or not at all, so
        // callers check the condition itself.
        int n = 0;
        while (!fn() && n < limit) {
            t.steps(1);
            ++n;
        }
        return n;
    }
    engine::Timers& timers() { return t.engine.timers(); }

    // Declared before t and so destroyed after it, which keeps it available to the probes while
    // the engine shuts down.
    Journal journal;
    testsupport::TestEngine t;
};

TEST_F(TimersTest, CallsRunAfterTheirDelayOfGameTime) {
    // 50 frames of 0.02 s make one second: a one-second call runs on the 50th.
    for (float delay : {0.0f, 0.02f, 0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 3.7f, 12.5f}) {
        SCOPED_TRACE(delay);
        Probe* owner = makeOwner();
        t.steps(7); // any starting time
        bool ran = false;
        owner->invoke("call", delay, [&] { ran = true; });
        // Rounded, not truncated, since a float division can land just below the whole number: 3.7
        // s must give 185 frames. A zero delay still takes one frame, hence the lower bound of 1.
        const int expected = std::max(1, static_cast<int>(std::lround(delay / 0.02f)));
        // For delays of 0 and 0.02 s this steps no frames, so the check after it proves that
        // invoke does not run the call on the spot.
        t.steps(expected - 1);
        EXPECT_FALSE(ran) << "early";
        t.steps(1);
        EXPECT_TRUE(ran) << "late";
        // Removes the owner before ran goes out of scope, because the call holds a reference to
        // it.
        engine::destroy(&owner->gameObject());
    }
}

TEST_F(TimersTest, GameTimeCallsFollowTheTimeScaleAndUnscaledOnesDoNot) {
    struct Case {
        float timeScale;
        bool unscaled;
        int frames; // frames of 0.02 s until a 1 s call runs; 0: never within 500
    };
    // At scale 0.5 a frame adds 0.01 s of game time, so one second takes 100 frames; at 2.0 it
    // adds 0.04 s and takes 25. Unscaled calls take 50 throughout, even at scale 0.
    const Case cases[] = {{1.0f, false, 50}, {0.5f, false, 100}, {0.0f, false, 0}, {2.0f, false, 25},
                          {1.0f, true, 50},  {0.5f, true, 50},   {0.0f, true, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.timeScale) + (c.unscaled ? " unscaled" : " scaled"));
        Probe* owner = makeOwner();
        engine::Time::setTimeScale(c.timeScale);
        bool ran = false;
        owner->invoke(
            "call", 1.0f, [&] { ran = true; }, c.unscaled);
        const int frames = stepsUntil([&] { return ran; }, 500);
        // When the call has not run, frames is just the limit of 500, so it is mapped to the
        // table's 0.
        EXPECT_EQ(ran ? frames : 0, c.frames);
        engine::Time::setTimeScale(1.0f);
        engine::destroy(&owner->gameObject());
    }
}

TEST_F(TimersTest, PausingFreezesAPendingCall) {
    Probe* owner = makeOwner();
    bool ran = false;
    owner->invoke("call", 1.0f, [&] { ran = true; });
    t.steps(30);
    engine::Time::setTimeScale(0.0f);
    t.steps(500);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(owner->isInvoking("call"));
    engine::Time::setTimeScale(1.0f);
    // 30 frames before the pause and 19 after it make 49, one short of the second. The 500 paused
    // frames must not count.
    t.steps(19);
    EXPECT_FALSE(ran);
    t.steps(1);
    EXPECT_TRUE(ran);
}

TEST_F(TimersTest, CallsDueTogetherRunInTheOrderTheyWereMade) {
    Probe* owner = makeOwner();
    Journal order;
    owner->invoke("a", 1.0f, [&] { order.push_back("a"); });
    owner->invoke("late", 1.2f, [&] { order.push_back("late"); });
    owner->invoke("b", 1.0f, [&] { order.push_back("b"); });
    owner->invoke("early", 0.2f, [&] { order.push_back("early"); });
    // After 25 frames the time is 0.5 s, so "c" is due at 0.5 + 0.5; five frames later "d" is due
    // at 0.6 + 0.4. These sums may differ by a rounding error, which must not change the order or
    // the frame.
    t.steps(25);
    owner->invoke("c", 0.5f, [&] { order.push_back("c"); }); // also due at 1 s
    t.steps(5);
    owner->invoke("d", 0.4f, [&] { order.push_back("d"); }); // also due at 1 s
    owner->invoke(
        "unscaled", 0.4f, [&] { order.push_back("unscaled"); }, true);
    // This reaches frame 49. The next one is the 50th, where five calls fall due together, the
    // unscaled one among them; "late" follows at frame 60.
    t.steps(19);
    EXPECT_EQ(order, Journal{"early"});
    t.steps(1);
    EXPECT_EQ(order, (Journal{"early", "a", "b", "c", "d", "unscaled"}));
    t.steps(10);
    EXPECT_EQ(order.back(), "late");
}

TEST_F(TimersTest, ACallMadeInsideACallWaitsForTheNextFrame) {
    Probe* owner = makeOwner();
    int runs = 0;
    // Captures itself by reference in order to queue itself again, so it has to outlive the frames
    // stepped below.
    std::function<void()> again = [&] {
        ++runs;
        owner->invoke("again", 0.0f, again); // a zero delay must not loop within one frame
    };
    owner->invoke("again", 0.0f, again);
    t.steps(1);
    EXPECT_EQ(runs, 1);
    t.steps(3);
    EXPECT_EQ(runs, 4);
    // The fourth run has already queued a fifth, and this cancels it; otherwise the two frames
    // below would raise the count to 6.
    owner->cancelInvoke("again");
    t.steps(2);
    EXPECT_EQ(runs, 4);
}

TEST_F(TimersTest, CancelByHandleByNameOrAll) {
    Probe* owner = makeOwner();
    Probe* other = makeOwner("other");
    Journal ran;
    // what is captured by value because it is a parameter and is gone when the call runs; ran
    // belongs to the test and can be held by reference.
    auto note = [&](const char* what) { return [&ran, what] { ran.push_back(what); }; };
    // Made directly on the timers, without a name, so the handle is what cancels it.
    engine::TimerHandle handle = timers().after(engine::Ref<engine::Object>(owner), 0.1f, note("handle"));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(timers().isPending(handle));
    owner->invoke("fire", 0.1f, note("fire1"));
    owner->invoke("fire", 0.2f, note("fire2")); // names need not be unique
    owner->invoke("keep", 0.1f, note("keep"));
    other->invoke("fire", 0.1f, note("other fire")); // same name, other owner
    EXPECT_TRUE(owner->isInvoking("fire"));
    EXPECT_FALSE(owner->isInvoking("nothing"));

    timers().cancel(handle);
    EXPECT_FALSE(timers().isPending(handle));
    // Removes both of this owner's "fire" calls, but not the call of the same name that belongs to
    // other.
    owner->cancelInvoke("fire");
    EXPECT_FALSE(owner->isInvoking("fire"));
    EXPECT_TRUE(other->isInvoking("fire"));
    EXPECT_TRUE(owner->isInvoking("keep"));
    t.steps(20);
    EXPECT_EQ(ran, (Journal{"keep", "other fire"}));

    ran.clear();
    owner->invoke("x", 0.1f, note("x"));
    owner->invoke("y", 0.1f, note("y"));
    // Without a name, all pending calls of this owner are cancelled.
    owner->cancelInvoke();
    EXPECT_FALSE(owner->isInvoking("x"));
    t.steps(20);
    EXPECT_EQ(ran, Journal{});
    EXPECT_EQ(timers().pendingCount(), 0u);
    timers().cancel(engine::TimerHandle{}); // an empty handle: nothing happens
}

TEST_F(TimersTest, IsInvokingEndsWhenTheCallRuns) {
    Probe* owner = makeOwner();
    // Starts as true so that the last check also fails if the call never runs.
    bool invokingInside = true;
    // The call has to leave the pending list before its function is run, so it does not see itself
    // as pending.
    owner->invoke("once", 0.1f, [&] { invokingInside = owner->isInvoking("once"); });
    t.steps(4);
    EXPECT_TRUE(owner->isInvoking("once"));
    t.steps(1);
    EXPECT_FALSE(owner->isInvoking("once"));
    EXPECT_FALSE(invokingInside);
}

TEST_F(TimersTest, ACallNeverRunsAfterItsOwnerIsDestroyed) {
    struct Case {
        const char* what;
        std::function<void(Probe&)> kill;
    };
    const Case cases[] = {
        {"component", [](Probe& p) { engine::destroy(&p); }},
        {"its object", [](Probe& p) { engine::destroy(&p.gameObject()); }},
        {"its parent", [](Probe& p) { engine::destroy(p.gameObject().parent()); }},
        {"its object, later", [](Probe& p) { engine::destroy(&p.gameObject(), 0.1f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::create("parent");
        // The third case destroys the parent itself, so the cleanup at the end of the loop goes
        // through a Ref and not through a raw pointer that may dangle.
        engine::Ref<GameObject> parentRef(parent);
        Probe* owner = GameObject::create("obj", parent)->addComponent<Probe>(journal, "p");
        bool ran = false, unscaledRan = false;
        // Three calls are due at 0.5 s, which is frame 25: one on game time, one on real time and
        // one made through a handle. Each has to die with the owner.
        owner->invoke("call", 0.5f, [&] { ran = true; });
        owner->invoke(
            "call", 0.5f, [&] { unscaledRan = true; }, true);
        engine::TimerHandle handle =
            timers().after(engine::Ref<engine::Object>(owner), 0.5f, [&] { ran = true; });
        engine::Ref<Probe> ref(owner);
        c.kill(*owner);
        // Ten frames are 0.2 s: past the delayed destroy at 0.1 s, yet before the calls are due.
        // The handle is therefore no longer pending because the owner is gone, not because its
        // call has run.
        t.steps(10);
        EXPECT_FALSE(ref);
        EXPECT_FALSE(timers().isPending(handle));
        t.steps(50);
        EXPECT_FALSE(ran);
        EXPECT_FALSE(unscaledRan);
        engine::destroy(parentRef.get());
        t.steps(1);
    }
}

TEST_F(TimersTest, CallsOfAnEndedSceneDoNotRunInTheNextOne) {
    auto& scenes = t.engine.scenes();
    Journal ran;
    scenes.registerScene("battle", [&](engine::Scene&) {
        GameObject* director = GameObject::create("director");
        director->addComponent<Probe>(journal, "director")->on("start", [&](Probe& self) {
            self.invoke("showResult", 1.0f, [&] { ran.push_back("battle call"); });
            self.invoke(
                "unscaled", 1.0f, [&] { ran.push_back("battle unscaled call"); }, true);
            // Leaves a delayed destroy pending as well when the scene ends, besides the two calls.
            engine::destroy(&self.gameObject(), 1.0f);
        });
    });
    scenes.registerScene("menu", [](engine::Scene&) { GameObject::create("menu"); });
    Probe* survivor = makeOwner("survivor");
    scenes.dontDestroyOnLoad(&survivor->gameObject());

    ASSERT_TRUE(scenes.loadScene("battle"));
    t.steps(10);
    // Made at 0.2 s and due at 0.7 s, after the scene has been changed. It must still run, because
    // its owner is kept across loads.
    survivor->invoke("music", 0.5f, [&] { ran.push_back("survivor call"); });
    ASSERT_TRUE(scenes.loadScene("menu"));
    // 100 frames are 2 s, well past the time when the battle calls would have run.
    t.steps(100);
    EXPECT_EQ(ran, Journal{"survivor call"});
}

} // namespace
