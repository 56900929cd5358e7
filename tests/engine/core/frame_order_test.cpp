// One frame runs input, the fixed steps due (component fixedUpdate, then the
// systems' fixed work), update, animation, delayed calls, lateUpdate, render.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using testsupport::entriesOf;
using testsupport::Journal;
using testsupport::Probe;

class RecordingSystem : public engine::System {
public:
    explicit RecordingSystem(Journal& journal) : journal_(journal) {}
    void onInput() override { journal_.push_back("sys.input"); }
    void onFixedStep() override { journal_.push_back("sys.fixedStep"); }
    void onAnimate() override { journal_.push_back("sys.animate"); }
    void onRender() override { journal_.push_back("sys.render"); }

private:
    Journal& journal_;
};

class FrameOrderTest : public ::testing::Test {
protected:
    Journal journal;
    testsupport::TestEngine t;
    RecordingSystem system{journal};
};

TEST_F(FrameOrderTest, OneFrameRunsItsPartsInOrder) {
    t.engine.addSystem(&system);
    t.engine.addSystem(&system); // added once only
    Probe* p = GameObject::create("obj")->addComponent<Probe>(journal, "p");
    p->noteFrames().on("update", [this](Probe& self) {
        self.invoke("call", 0.0f, [this] { journal.push_back("call"); }); // due at once: runs in this frame
    });
    p->invoke("timer", 0.0f, [this] { journal.push_back("timer"); });
    journal.clear();

    t.engine.runFrame(0.04f); // two fixed steps due
    EXPECT_EQ(journal, (Journal{"sys.input", "p.start", "p.fixedUpdate", "sys.fixedStep", "p.fixedUpdate",
                                "sys.fixedStep", "p.update", "sys.animate", "timer", "call", "p.lateUpdate",
                                "sys.render"}));

    journal.clear();
    t.engine.removeSystem(&system);
    t.engine.runFrame(0.01f); // no fixed step due
    EXPECT_EQ(journal, (Journal{"p.update", "call", "p.lateUpdate"}));
}

TEST_F(FrameOrderTest, DeltaTimeInsideAFixedStepIsTheFixedDelta) {
    struct Seen {
        std::vector<float> fixedDeltas;
        std::vector<double> fixedTimes;
        float frameDelta = -1.0f;
    } seen;
    Probe* p = GameObject::create("obj")->addComponent<Probe>(journal, "p");
    p->on("fixedUpdate", [&](Probe&) {
        seen.fixedDeltas.push_back(engine::Time::deltaTime());
        seen.fixedTimes.push_back(engine::Time::time());
    });
    p->on("update", [&](Probe&) { seen.frameDelta = engine::Time::deltaTime(); });
    engine::Time::setTimeScale(0.5f);
    t.engine.runFrame(0.1f); // 0.05 s of game time: two steps
    ASSERT_EQ(seen.fixedDeltas.size(), 2u);
    for (float d : seen.fixedDeltas)
        EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_NEAR(seen.fixedTimes[0], 0.02, 1e-6);
    EXPECT_NEAR(seen.fixedTimes[1], 0.04, 1e-6);
    EXPECT_FLOAT_EQ(seen.frameDelta, 0.05f);
    EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(engine::Time::time(), 0.05, 1e-6);
    EXPECT_EQ(engine::Time::frameCount(), 1);
    EXPECT_FALSE(t.engine.clock().inFixedStep());
}

TEST_F(FrameOrderTest, InFrameOnlyWhileAFrameRuns) {
    bool inside = false;
    GameObject::create("obj")->addComponent<Probe>(journal, "p")->on("update", [&](Probe&) {
        inside = t.engine.inFrame();
    });
    EXPECT_FALSE(t.engine.inFrame());
    t.steps(1);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(t.engine.inFrame());
}

TEST_F(FrameOrderTest, RunForStopsOnQuit) {
    int updates = 0;
    GameObject::create("obj")->addComponent<Probe>(journal, "p")->on("update", [&](Probe&) {
        if (++updates == 10) t.engine.requestQuit();
    });
    t.engine.runFor(5.0f);
    EXPECT_EQ(updates, 10);
    EXPECT_TRUE(t.engine.quitRequested());
}

// Writes only the one frame hook it has; the other two stay the engine's empty defaults.
class OnlyLateUpdate : public engine::Component {
public:
    explicit OnlyLateUpdate(Journal& journal) : journal_(journal) {}
    void lateUpdate() override { journal_.push_back("late"); }

private:
    Journal& journal_;
};

class OnlyFixedUpdate : public engine::Component {
public:
    explicit OnlyFixedUpdate(Journal& journal) : journal_(journal) {}
    void fixedUpdate() override { journal_.push_back("fixed"); }

private:
    Journal& journal_;
};

TEST_F(FrameOrderTest, AHookLeftEmptyIsSkippedWithoutLosingTheOthers) {
    GameObject* o = GameObject::create("obj");
    o->addComponent<OnlyLateUpdate>(journal);
    o->addComponent<OnlyFixedUpdate>(journal);
    for (int frame = 0; frame < 3; ++frame)
        t.engine.runFrame(engine::Clock::kFixedDelta);
    EXPECT_EQ(journal, (Journal{"fixed", "late", "fixed", "late", "fixed", "late"}));

    // Switched off and on again, it keeps the hooks it has.
    journal.clear();
    o->setActive(false);
    o->setActive(true);
    t.engine.runFrame(engine::Clock::kFixedDelta);
    EXPECT_EQ(journal, (Journal{"fixed", "late"}));
}

TEST_F(FrameOrderTest, ComponentsSwitchedOffInBulkLeaveTheOthersInOrder) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 12; ++i)
        probes.push_back(&GameObject::create("p" + std::to_string(i))
                              ->addComponent<Probe>(journal, "p" + std::to_string(i))
                              ->noteFrames());
    t.steps(1);
    // Most of them go (enough for the list to close its holes), then one of
    // those left goes and one of the first comes back: each must land where it belongs.
    for (int i = 0; i < 12; ++i)
        if (i != 3 && i != 7 && i != 9) probes[static_cast<std::size_t>(i)]->setEnabled(false);
    t.steps(1);
    probes[7]->setEnabled(false);
    probes[0]->setEnabled(true);
    journal.clear();
    t.engine.runFrame(engine::Clock::kFixedDelta);
    EXPECT_EQ(entriesOf(journal, "p"),
              (Journal{"p3.fixedUpdate", "p9.fixedUpdate", "p0.fixedUpdate", "p3.update", "p9.update",
                       "p0.update", "p3.lateUpdate", "p9.lateUpdate", "p0.lateUpdate"}));
}

TEST_F(FrameOrderTest, AComponentEnabledByAnotherStartsFirstButRunsInEnablingOrder) {
    // The second is enabled inside the first's onEnable: it is due to start
    // before the first, yet it was enabled after it, and the frame hooks go
    // in enabling order.
    GameObject* o = GameObject::create("obj");
    o->setActive(false);
    bool made = false;
    o->addComponent<Probe>(journal, "first")->noteFrames().on("onEnable", [&](Probe& first) {
        if (std::exchange(made, true)) return;
        first.gameObject().addComponent<Probe>(journal, "second")->noteFrames();
    });
    o->setActive(true);
    t.engine.runFrame(engine::Clock::kFixedDelta);
    EXPECT_EQ(journal, (Journal{"first.awake", "first.onEnable", "second.awake", "second.onEnable",
                                "second.start", "first.start", "first.fixedUpdate", "second.fixedUpdate",
                                "first.update", "second.update", "first.lateUpdate", "second.lateUpdate"}));
}

} // namespace
