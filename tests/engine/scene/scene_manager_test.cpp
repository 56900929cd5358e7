// Scenes by name: loading ends the old scene and wakes the new one once it is
// built, surviving objects stay, loads asked for inside a frame wait for its
// end, and background loads report progress and hold activation.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include "support/LogCapture.h"
#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using engine::GameObject;
using engine::Ref;
using testsupport::entriesOf;
using testsupport::Journal;
using testsupport::Probe;

// Registers two small scenes whose builders and probes write into one journal. The tests compare
// whole journals, so they fix the order of building, waking and ending as well as what happened.
class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        // Each scene: a root named after the scene with a probe, and a child the
        // root's probe looks for in its awake.
        for (const char* name : {"first", "second"}) {
            // The builder runs at each load, long after the constructor has returned, so it holds
            // its own copy of the name. It also keeps this, which is fine while the fixture owns
            // the engine.
            scenes().registerScene(name, [this, name = std::string(name)](engine::Scene& scene) {
                journal.push_back("build " + name + " into " + scene.name());
                GameObject* root = GameObject::create(name);
                // The hook is set before the child exists. The root can see its child only if
                // waking waits until the whole builder has run.
                probe(root, name)->on("awake", [this](Probe& self) {
                    const bool sees = self.gameObject().find("Child") != nullptr;
                    journal.push_back(self.tag() + (sees ? " sees its child" : " is blind"));
                });
                probe(GameObject::create("Child", root), name + "Child");
            });
        }
    }

    engine::SceneManager& scenes() { return t.engine.scenes(); }
    // Probes share the fixture's journal, which is what makes the order between different objects
    // visible.
    Probe* probe(GameObject* object, const std::string& tag) {
        return object->addComponent<Probe>(journal, tag);
    }
    // Hands over the entries so far and leaves the journal empty, so that each check sees just
    // what happened since the last one.
    Journal take() { return std::exchange(journal, {}); }

    // Must stay declared before t. Members are destroyed in reverse order, and the engine's
    // shutdown runs hooks of living probes, which still write here.
    Journal journal;
    testsupport::TestEngine t;
};

TEST_F(SceneTest, UnknownScenesAreRefused) {
    testsupport::LogCapture log;
    EXPECT_TRUE(scenes().hasScene("first"));
    EXPECT_FALSE(scenes().hasScene("third"));
    EXPECT_FALSE(scenes().loadScene("third"));
    EXPECT_EQ(scenes().loadSceneAsync("third"), nullptr);
    // One message from each of the two load calls; asking with hasScene logs nothing.
    EXPECT_EQ(log.count("no scene named third"), 2);
}

TEST_F(SceneTest, LoadingEndsTheOldSceneAndWakesTheNewOneWhenBuilt) {
    GameObject* loose = GameObject::create("loose");
    probe(loose, "loose");
    Ref<GameObject> looseRef(loose);
    // Throws away what the loose object logged while it was made.
    take();

    ASSERT_TRUE(scenes().loadScene("first"));
    // Outside a frame the load happens within the call. The new scene is built first, then the old
    // one ends, and only then does the new one wake, each object with awake and onEnable before
    // the next.
    EXPECT_EQ(take(),
              (Journal{"build first into first", "loose.onDisable", "loose.onDestroy", "first.awake",
                       "first sees its child", "first.onEnable", "firstChild.awake", "firstChild.onEnable"}));
    // A Ref turns false once its object is destroyed, so it can be tested where a plain pointer
    // would dangle.
    EXPECT_FALSE(looseRef);
    EXPECT_EQ(scenes().activeScene()->name(), "first");
    ASSERT_NE(scenes().activeScene()->find("first/Child"), nullptr);
    // Waking does not include start, which waits for the next frame.
    t.steps(1);
    EXPECT_EQ(take(), (Journal{"first.start", "firstChild.start"}));

    Ref<GameObject> firstRoot(scenes().activeScene()->find("first"));
    ASSERT_TRUE(scenes().loadScene("second"));
    // The ending scene is disabled as a whole before the first onDestroy, so no object is
    // destroyed while another in the scene is still enabled.
    EXPECT_EQ(take(),
              (Journal{"build second into second", "first.onDisable", "firstChild.onDisable",
                       "first.onDestroy", "firstChild.onDestroy", "second.awake", "second sees its child",
                       "second.onEnable", "secondChild.awake", "secondChild.onEnable"}));
    EXPECT_FALSE(firstRoot);
    EXPECT_EQ(scenes().activeScene()->find("first"), nullptr);

    // Loading the same scene again makes a fresh copy.
    Ref<GameObject> secondRoot(scenes().activeScene()->find("second"));
    ASSERT_TRUE(scenes().loadScene("second"));
    EXPECT_FALSE(secondRoot);
    EXPECT_NE(scenes().activeScene()->find("second"), nullptr);
}

TEST_F(SceneTest, SurvivingObjectsKeepRunningAcrossLoads) {
    GameObject* keeper = GameObject::create("keeper");
    Probe* keeperProbe = probe(keeper, "keeper");
    GameObject* keeperChild = GameObject::create("child", keeper);
    probe(keeperChild, "keeperChild");
    scenes().dontDestroyOnLoad(keeperChild); // moves the whole root
    EXPECT_EQ(keeper->scene(), &scenes().persistentScene());
    EXPECT_EQ(keeperChild->scene(), &scenes().persistentScene());
    EXPECT_EQ(scenes().activeScene()->find("keeper"), nullptr);
    // The child keeps its place under its parent, so the path is the same in the persistent scene.
    EXPECT_EQ(scenes().persistentScene().find("keeper/child"), keeperChild);
    scenes().dontDestroyOnLoad(keeper); // again: nothing changes
    scenes().dontDestroyOnLoad(nullptr);
    take();

    ASSERT_TRUE(scenes().loadScene("first"));
    ASSERT_TRUE(scenes().loadScene("second"));
    // No entry at all across two loads: the survivors were not disabled, destroyed or woken a
    // second time.
    EXPECT_TRUE(entriesOf(journal, "keeper").empty());
    EXPECT_TRUE(keeper->activeInHierarchy());
    t.steps(3);
    EXPECT_EQ(keeperProbe->count("update"), 3);
    EXPECT_EQ(keeper->childCount(), 1u);
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    ASSERT_TRUE(scenes().loadScene("first"));
    t.steps(1);
    take();
    GameObject* firstRoot = scenes().activeScene()->find("first");
    Probe* asker = firstRoot->getComponent<Probe>();
    // noteFrames makes this probe write its frame hooks into the journal too; the other probes
    // stay quiet about theirs, which keeps the expected list short.
    asker->noteFrames().on("update", [this](Probe&) {
        journal.push_back("asks for second");
        // True here means accepted: the load is put off, and the next entry shows the old scene
        // still active.
        ASSERT_TRUE(scenes().loadScene("second"));
        journal.push_back(scenes().activeScene()->name() + " still active");
    });
    Ref<GameObject> firstRef(firstRoot);
    t.steps(1);
    // The old scene finishes its frame, lateUpdate included, before the new one is built. The swap
    // belongs to the same step, but the start calls come in the next.
    EXPECT_EQ(take(), (Journal{"first.fixedUpdate", "first.update", "asks for second", "first still active",
                               "first.lateUpdate", "build second into second", "first.onDisable",
                               "firstChild.onDisable", "first.onDestroy", "firstChild.onDestroy",
                               "second.awake", "second sees its child", "second.onEnable",
                               "secondChild.awake", "secondChild.onEnable"}));
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(scenes().activeScene()->name(), "second");
    t.steps(1);
    EXPECT_EQ(take(), (Journal{"second.start", "secondChild.start"}));
}

TEST_F(SceneTest, BackgroundLoadHoldsActivationUntilAllowed) {
    ASSERT_TRUE(scenes().loadScene("first"));
    Probe* oldProbe = scenes().activeScene()->find("first")->getComponent<Probe>();
    // The probe dies with its scene, so the check after the swap goes through this Ref and not
    // through oldProbe.
    Ref<Probe> oldRef(oldProbe);
    t.steps(1);
    take();

    int completions = 0;
    auto op = scenes().loadSceneAsync("second");
    ASSERT_NE(op, nullptr);
    // Must be set before the next frame, since a load that is allowed to activate completes in a
    // single one.
    op->allowSceneActivation = false;
    op->completed = [&] {
        ++completions;
        journal.push_back("completed");
    };
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(take(), Journal{}) << "nothing is built at the request";

    t.steps(1);
    // Progress stops at 0.9 once the scene is built and reaches 1 only on activation, so a held
    // load never looks done.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(take(), Journal{"build second into second"}) << "built, but asleep";
    // Counted after the frame that built the scene, so the 30 frames that follow must add exactly
    // 30.
    const int updatesBefore = oldProbe->count("update");
    t.steps(30);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(take(), Journal{}) << "the new scene's components stay asleep";
    EXPECT_EQ(oldProbe->count("update"), updatesBefore + 30) << "the old scene keeps running";
    EXPECT_EQ(scenes().activeScene()->name(), "first");
    EXPECT_EQ(scenes().activeScene()->find("second"), nullptr);

    op->allowSceneActivation = true;
    t.steps(1);
    // No second build entry: the scene made earlier is the one that wakes. The completion callback
    // comes after the whole scene is awake but before its start calls, which follow in the same
    // step.
    EXPECT_EQ(take(),
              (Journal{"first.onDisable", "firstChild.onDisable", "first.onDestroy", "firstChild.onDestroy",
                       "second.awake", "second sees its child", "second.onEnable", "secondChild.awake",
                       "secondChild.onEnable", "completed", "second.start", "secondChild.start"}));
    EXPECT_FALSE(oldRef);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes().activeScene()->name(), "second");
    // Further frames must not call the callback again.
    t.steps(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneTest, BackgroundLoadAllowedFromTheStartCompletesInOneFrame) {
    auto op = scenes().loadSceneAsync("first");
    ASSERT_NE(op, nullptr);
    bool done = false;
    op->completed = [&] { done = true; };
    t.steps(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes().activeScene()->name(), "first");
}

// Hooks that run while a scene ends may make objects; they belong to the
// ended scene and end with it instead of leaking into the next one.
TEST_F(SceneTest, ObjectsMadeWhileASceneEndsEndWithIt) {
    for (const char* hook : {"onDisable", "onDestroy"}) {
        SCOPED_TRACE(hook);
        ASSERT_TRUE(scenes().loadScene("first"));
        Ref<GameObject> made;
        Ref<Probe> madeProbe;
        // A second probe on the old root makes an object in the middle of the scene's end. The
        // lambda refers to locals of this loop pass, which works because the load below runs the
        // hook before they go.
        probe(scenes().activeScene()->find("first"), "spawner")->on(hook, [&](Probe&) {
            GameObject* smoke = GameObject::create("smoke");
            madeProbe = probe(smoke, "smoke");
            made = smoke;
        });
        t.steps(1);
        take();
        ASSERT_TRUE(scenes().loadScene("second"));
        EXPECT_EQ(scenes().activeScene()->find("smoke"), nullptr);
        EXPECT_FALSE(made);
        EXPECT_FALSE(madeProbe);
        // Whether the late object wakes at all is left open: no awake and no onDestroy is as good
        // as one of each.
        const Journal smoke = entriesOf(take(), "smoke");
        // Whatever woke also ended.
        EXPECT_EQ(std::count(smoke.begin(), smoke.end(), "smoke.awake"),
                  std::count(smoke.begin(), smoke.end(), "smoke.onDestroy"));
        // A leaked object would give itself away by a start in one of these frames.
        t.steps(3);
        EXPECT_TRUE(entriesOf(take(), "smoke").empty());
    }
}

TEST_F(SceneTest, LoadingWhileABackgroundLoadIsHeldKeepsBothWorking) {
    auto op = scenes().loadSceneAsync("second");
    op->allowSceneActivation = false;
    // This frame builds the second scene, which then stays asleep behind the active one.
    t.steps(1);
    // The direct load replaces the active scene only; the held one keeps waiting.
    ASSERT_TRUE(scenes().loadScene("first"));
    EXPECT_EQ(scenes().activeScene()->name(), "first");
    t.steps(2);
    op->allowSceneActivation = true;
    // Activation ends whichever scene is active by now, here first, not the one that was active at
    // the request.
    t.steps(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes().activeScene()->name(), "second");
    EXPECT_EQ(scenes().activeScene()->find("first"), nullptr);
}

TEST_F(SceneTest, ASceneMayLoadTheNextOneFromItsAwake) {
    // A first scene that moves straight on, as a splash screen might.
    scenes().registerScene("splash", [this](engine::Scene&) {
        // The request comes while the splash load is still waking its objects, so one load is
        // asked for inside another.
        probe(GameObject::create("splash"), "splash")->on("awake", [this](Probe&) {
            ASSERT_TRUE(scenes().loadScene("first"));
        });
    });
    ASSERT_TRUE(scenes().loadScene("splash"));
    t.steps(1);
    EXPECT_EQ(scenes().activeScene()->name(), "first");
    EXPECT_EQ(scenes().activeScene()->find("splash"), nullptr);
    const Journal j = take();
    EXPECT_EQ(entriesOf(j, "splash."), (Journal{"splash.awake", "splash.onDestroy"}))
        << "ended inside its own awake, so never enabled";
    // The scene loaded from inside the awake must start once, not once for each of the two loads.
    EXPECT_EQ(std::count(j.begin(), j.end(), "first.start"), 1);
}

TEST_F(SceneTest, ShuttingDownEndsEveryScene) {
    // Declared outside the block so that it outlives the inner engine, whose shutdown at the
    // closing brace writes the entries checked below.
    Journal ended;
    {
        testsupport::TestEngine other;
        other.engine.scenes().registerScene("level", [&](engine::Scene&) {
            GameObject::create("level")->addComponent<Probe>(ended, "level");
        });
        other.engine.scenes().loadScene("level");
        GameObject* keeper = GameObject::create("keeper");
        keeper->addComponent<Probe>(ended, "keeper");
        other.engine.scenes().dontDestroyOnLoad(keeper);
        // A second copy of the same scene, with the same tag. If shutdown ran hooks on it, the
        // level entries would appear twice.
        auto held = other.engine.scenes().loadSceneAsync("level");
        held->allowSceneActivation = false;
        other.steps(2);
        // Drops the waking and starting entries, leaving just those of the shutdown.
        ended.clear();
    }
    // The active scene ends completely before the persistent one, so survivors outlast the objects
    // of the level.
    EXPECT_EQ(ended, (Journal{"level.onDisable", "level.onDestroy", "keeper.onDisable", "keeper.onDestroy"}))
        << "the scene held back never woke, so it has nothing to end";
}

} // namespace
