// The order of component hooks: waking, enabling, starting, per-step calls,
// activation changes and destruction, on plain objects and on templates.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using engine::GameObject;
using testsupport::Journal;
using testsupport::Probe;

// Runs small object trees through the engine and compares the exact order of hook calls with an
// expected journal. Probes write "tag.hook" lines into the journal they are given, and take()
// hands over what has gathered and empties it, so a check covers just the calls since the last
// take(). Waking, enabling, disabling and destroying happen inside the call that causes them,
// while start and the per-step hooks need t.steps() or runFrame(). The per-step hooks are written
// down only for probes on which noteFrames() was called.
class LifecycleTest : public ::testing::Test {
protected:
    // The template registry is static and most builders capture the fixture, so they have to go
    // before the fixture does. The engine member is still alive at this point.
    void TearDown() override { engine::Templates::clear(); }

    // On an active object the probe wakes inside this call, so an action added afterwards with
    // on() comes too late for awake. In a template builder it is in time, because waking is held
    // back until the tree is complete.
    Probe* probe(GameObject* object, const std::string& tag) {
        return object->addComponent<Probe>(journal, tag);
    }
    // The journal so far, emptied.
    Journal take() { return std::exchange(journal, {}); }

    Journal journal; // declared before the engine: hooks run while it shuts down
    testsupport::TestEngine t;
};

TEST_F(LifecycleTest, ComponentOnActiveObjectWakesAtOnceAndStartsBeforeItsFirstStep) {
    GameObject* obj = GameObject::create("obj");
    probe(obj, "p")->noteFrames();
    EXPECT_EQ(take(), (Journal{"p.awake", "p.onEnable"}));

    t.steps(2);
    // start comes once, ahead of the first fixed step; the second frame repeats just the three
    // per-step hooks.
    EXPECT_EQ(take(), (Journal{"p.start", "p.fixedUpdate", "p.update", "p.lateUpdate", "p.fixedUpdate",
                               "p.update", "p.lateUpdate"}));
}

TEST_F(LifecycleTest, EveryFixedStepDueRunsBeforeTheFrameUpdate) {
    Probe* p = probe(GameObject::create("obj"), "p");
    p->noteFrames();
    // A fixed step is 0.02 s, so 0.06 s makes three. The following frames bring 0.01 s each: the
    // first falls short of a step, the second fills the remainder up to 0.02 s. update and
    // lateUpdate run once per frame whatever the number of fixed steps.
    t.engine.runFrame(0.06f); // three fixed steps due
    t.engine.runFrame(0.01f); // none due
    t.engine.runFrame(0.01f); // one due again
    EXPECT_EQ(take(), (Journal{"p.awake", "p.onEnable", "p.start", "p.fixedUpdate", "p.fixedUpdate",
                               "p.fixedUpdate", "p.update", "p.lateUpdate", "p.update", "p.lateUpdate",
                               "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAnObjectDisablesItsChildrenAndReactivatingEnablesThem) {
    GameObject* parent = GameObject::create("parent");
    GameObject* child = GameObject::create("child", parent);
    GameObject* hidden = GameObject::create("hidden", parent);
    // Switched off before its probe is added, so that probe has never woken and has nothing to
    // disable or enable when the parent changes.
    hidden->setActive(false);
    Probe* p = probe(parent, "parent");
    probe(child, "child");
    probe(hidden, "hidden");
    t.steps(1);
    take();

    parent->setActive(false);
    EXPECT_EQ(take(), (Journal{"parent.onDisable", "child.onDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // activeSelf is the object's own flag and is not touched by the parent; activeInHierarchy also
    // takes the ancestors into account.
    EXPECT_TRUE(child->activeSelf());
    t.steps(3);
    // count() is kept apart from the journal: it still holds the one update from before take(),
    // although noteFrames() was never called. The three frames spent inactive add nothing.
    EXPECT_EQ(p->count("update"), 1);

    parent->setActive(true);
    EXPECT_EQ(take(), (Journal{"parent.onEnable", "child.onEnable"})); // hidden stays asleep
    t.steps(1);
    EXPECT_EQ(take(), Journal{}) << "start runs only once";
    EXPECT_EQ(p->count("update"), 2);

    // Setting the same state again changes nothing.
    parent->setActive(true);
    child->setActive(true);
    EXPECT_EQ(take(), Journal{});
}

TEST_F(LifecycleTest, DestroyDisablesTheWholeTreeThenDestroysIt) {
    GameObject* parent = GameObject::create("parent");
    GameObject* child = GameObject::create("child", parent);
    probe(parent, "a");
    probe(parent, "b");
    probe(child, "c");
    t.steps(1);
    take();

    engine::destroy(parent);
    // Two passes over the tree, parent before child and components in the order they were added.
    // No onDestroy runs until the last onDisable is done, so an onDisable hook still finds the
    // rest of the tree undestroyed. Both passes finish inside destroy(), without waiting for a
    // frame.
    EXPECT_EQ(take(), (Journal{"a.onDisable", "b.onDisable", "c.onDisable", "a.onDestroy", "b.onDestroy",
                               "c.onDestroy"}));
    t.steps(2);
    EXPECT_EQ(take(), Journal{});
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectSleepsUntilTheObjectIsActivated) {
    struct Case {
        const char* what;
        bool hideParent; // hide the parent instead of the object itself
    };
    for (const Case& c : {Case{"inactive object", false}, Case{"inactive parent", true}}) {
        SCOPED_TRACE(c.what);
        GameObject* parent = GameObject::create("parent");
        GameObject* obj = GameObject::create("obj", parent);
        // Either flag keeps the component asleep, as what counts is whether the object is active
        // in the hierarchy.
        GameObject* hide = c.hideParent ? parent : obj;
        hide->setActive(false);
        Probe* p = probe(obj, "p");
        t.steps(3);
        EXPECT_EQ(take(), Journal{});
        EXPECT_FALSE(p->isActiveAndEnabled());

        hide->setActive(true);
        EXPECT_EQ(take(), (Journal{"p.awake", "p.onEnable"}));
        t.steps(1);
        // The frames spent asleep do not use up start; it runs in the first frame after waking.
        EXPECT_EQ(take(), Journal{"p.start"});
        EXPECT_TRUE(p->isActiveAndEnabled());
        // Clears the scene for the next case; the onDisable and onDestroy lines this causes are
        // dropped by the take() below.
        engine::destroy(parent);
        take();
    }
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledOrStarted) {
    GameObject* obj = GameObject::create("obj");
    // Inactive first, so that the probe can be disabled before it has had a chance to wake. On an
    // active object addComponent would already have run onEnable.
    obj->setActive(false);
    Probe* p = probe(obj, "p");
    p->noteFrames();
    p->setEnabled(false);
    obj->setActive(true);
    t.steps(2);
    // Waking depends on the object alone, enabling on the component's own flag as well.
    EXPECT_EQ(take(), Journal{"p.awake"});

    p->setEnabled(true);
    // onEnable runs inside setEnabled, but start still waits for the next frame.
    EXPECT_EQ(take(), Journal{"p.onEnable"});
    t.steps(1);
    EXPECT_EQ(take(), (Journal{"p.start", "p.fixedUpdate", "p.update", "p.lateUpdate"}));

    p->setEnabled(false);
    EXPECT_EQ(take(), Journal{"p.onDisable"});
    t.steps(2);
    EXPECT_EQ(take(), Journal{});
    p->setEnabled(true);
    t.steps(1);
    // Enabled a second time, the component gets onEnable again but no second start.
    EXPECT_EQ(take(), (Journal{"p.onEnable", "p.fixedUpdate", "p.update", "p.lateUpdate"}));
}

TEST_F(LifecycleTest, EnablingAComponentOnAnInactiveObjectWaitsForTheObject) {
    GameObject* obj = GameObject::create("obj");
    Probe* p = probe(obj, "p");
    p->setEnabled(false);
    obj->setActive(false);
    // Drops awake, onEnable and onDisable: the probe woke on an active object, which is why the
    // last check expects no further awake.
    take();
    p->setEnabled(true);
    EXPECT_EQ(take(), Journal{});
    obj->setActive(true);
    // The flag set while the object was inactive is remembered and takes effect on activation.
    EXPECT_EQ(take(), Journal{"p.onEnable"});
}

TEST_F(LifecycleTest, OnDestroyRunsOnlyForComponentsThatWoke) {
    GameObject* asleep = GameObject::create("asleep");
    asleep->setActive(false);
    probe(asleep, "asleep");
    GameObject* woke = GameObject::create("woke");
    Probe* disabled = probe(woke, "disabled");
    // Has woken and been disabled by now, so it is owed an onDestroy but no further onDisable.
    disabled->setEnabled(false);
    Probe* alone = probe(woke, "alone");
    take();

    engine::destroy(asleep);
    EXPECT_EQ(take(), Journal{});
    // Destroys one component only; its object and the disabled probe beside it stay until the next
    // destroy.
    engine::destroy(alone);
    EXPECT_EQ(take(), (Journal{"alone.onDisable", "alone.onDestroy"}));
    engine::destroy(woke);
    EXPECT_EQ(take(), Journal{"disabled.onDestroy"}) << "a disabled component is not disabled again";
    t.steps(1);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartOnTheNextFrame) {
    GameObject* maker = GameObject::create("maker");
    Probe* made = nullptr;
    probe(maker, "maker")->on("update", [&](Probe&) {
        // The action runs at each update, so this keeps it to one new object.
        if (made) return;
        made = probe(GameObject::create("made"), "made");
        made->noteFrames();
    });
    t.steps(1);
    // The new probe wakes and is enabled in the middle of the update pass, yet is left out of the
    // rest of that frame, because nothing may get a per-step hook before its start. The maker's
    // own update is missing as it does not note frames.
    EXPECT_EQ(take(),
              (Journal{"maker.awake", "maker.onEnable", "maker.start", "made.awake", "made.onEnable"}))
        << "no update or lateUpdate before start";
    t.steps(1);
    EXPECT_EQ(take(), (Journal{"made.start", "made.fixedUpdate", "made.update", "made.lateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeInAFixedStepStartsBeforeTheNextStep) {
    Probe* made = nullptr;
    probe(GameObject::create("maker"), "maker")->on("fixedUpdate", [&](Probe&) {
        if (made) return;
        made = probe(GameObject::create("made"), "made");
        made->noteFrames();
    });
    take();
    // Two fixed steps of 0.02 s. The maker's first one creates the object, and start is handed out
    // again before the second, so the new probe gets one fixedUpdate and then takes part in this
    // same frame's update.
    t.engine.runFrame(0.04f);
    EXPECT_EQ(take(), (Journal{"maker.start", "made.awake", "made.onEnable", "made.start", "made.fixedUpdate",
                               "made.update", "made.lateUpdate"}));
}

// --- templates -------------------------------------------------------------

TEST_F(LifecycleTest, TemplateComponentsWakeOnlyOnceTheWholeTreeIsBuilt) {
    engine::Templates::add("units/Squad", [this](GameObject* parent) {
        GameObject* root = GameObject::create("Squad", parent);
        // Added after the component and still in time for awake, which shows that waking is held
        // back while the builder runs. The lookup inside needs children that are created further
        // down, so waking too early would give "root is blind".
        probe(root, "root")->on("awake", [this](Probe& self) {
            GameObject* deep = self.gameObject().find("Body/Head");
            journal.push_back(deep && deep->getComponent<Probe>() ? "root sees Body/Head" : "root is blind");
        });
        GameObject* body = GameObject::create("Body", root);
        probe(body, "body");
        GameObject* head = GameObject::create("Head", body);
        probe(head, "head");
        // Marks the end of building; each awake must come after it in the journal.
        journal.push_back("built");
        return root;
    });
    const engine::Template* tpl = engine::Templates::find("units/Squad");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->path(), "units/Squad");
    // The name is the last part of the path.
    EXPECT_EQ(tpl->name(), "Squad");

    GameObject* holder = GameObject::create("holder");
    GameObject* squad = tpl->instantiate(holder);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->parent(), holder);
    // Hooks run parent before child, and each component gets both awake and onEnable before the
    // next one wakes. The root can therefore find its descendants in awake, but they have not
    // woken yet.
    EXPECT_EQ(take(), (Journal{"built", "root.awake", "root sees Body/Head", "root.onEnable", "body.awake",
                               "body.onEnable", "head.awake", "head.onEnable"}));
    t.steps(1);
    EXPECT_EQ(take(), (Journal{"root.start", "body.start", "head.start"}));
}

TEST_F(LifecycleTest, TemplateInsideATemplateWaitsForTheOuterTree) {
    engine::Templates::add("fx/Spark", [this](GameObject* parent) {
        GameObject* spark = GameObject::create("Spark", parent);
        probe(spark, "spark");
        return spark;
    });
    engine::Templates::add("units/Archer", [this](GameObject* parent) {
        GameObject* root = GameObject::create("Archer", parent);
        probe(root, "archer");
        // This inner instantiate finishes while the outer builder is still running. It must not
        // wake the spark itself, or the spark would be awake ahead of its parent and before
        // "archer built".
        engine::Templates::find("fx/Spark")->instantiate(root);
        journal.push_back("archer built");
        return root;
    });
    engine::Templates::find("units/Archer")->instantiate();
    EXPECT_EQ(take(),
              (Journal{"archer built", "archer.awake", "archer.onEnable", "spark.awake", "spark.onEnable"}));
}

TEST_F(LifecycleTest, TemplateCloneUnderAnInactiveParentSleepsUntilShown) {
    engine::Templates::add("ui/Panel", [this](GameObject* parent) {
        GameObject* panel = GameObject::create("Panel", parent);
        probe(panel, "panel");
        GameObject* hidden = GameObject::create("Hidden", panel);
        // Part of what is built: the flag belongs to the clone's child and outlasts the activation
        // of the holder above it.
        hidden->setActive(false);
        probe(hidden, "hidden");
        return panel;
    });
    GameObject* holder = GameObject::create("holder");
    holder->setActive(false);
    GameObject* panel = engine::Templates::find("ui/Panel")->instantiate(holder);
    // The end of building wakes only what is active in the hierarchy, and here the holder switches
    // off the whole clone.
    EXPECT_EQ(take(), Journal{});
    holder->setActive(true);
    EXPECT_EQ(take(), (Journal{"panel.awake", "panel.onEnable"}));
    // find() also reaches inactive children, otherwise a hidden part could not be shown this way.
    panel->find("Hidden")->setActive(true);
    EXPECT_EQ(take(), (Journal{"hidden.awake", "hidden.onEnable"}));
}

TEST_F(LifecycleTest, ReplacingATemplateKeepsItsAddress) {
    engine::Templates::add("a/B", [](GameObject* parent) { return GameObject::create("first", parent); });
    const engine::Template* before = engine::Templates::find("a/B");
    // Adding under a path already in use swaps the builder inside the existing template, so
    // pointers kept from an earlier find() stay valid and build the new version: the old pointer
    // now yields "second".
    engine::Templates::add("a/B", [](GameObject* parent) { return GameObject::create("second", parent); });
    EXPECT_EQ(engine::Templates::find("a/B"), before);
    EXPECT_EQ(before->instantiate()->name(), "second");
    EXPECT_EQ(engine::Templates::find("a/C"), nullptr);
}

TEST_F(LifecycleTest, TemplateCloneEndsUpUnderTheParentAskedFor) {
    // A builder that ignores the parent it is given.
    engine::Templates::add("fx/Smoke", [this](GameObject*) {
        // Created without a parent, so instantiate itself has to move the returned root under the
        // holder.
        GameObject* smoke = GameObject::create("Smoke");
        probe(smoke, "smoke");
        return smoke;
    });
    GameObject* holder = GameObject::create("holder");
    GameObject* smoke = engine::Templates::find("fx/Smoke")->instantiate(holder);
    EXPECT_EQ(smoke->parent(), holder);
    // One awake and one onEnable: the move under the holder adds no hook calls.
    EXPECT_EQ(take(), (Journal{"smoke.awake", "smoke.onEnable"}));
}

} // namespace
