// Non-owning references and destruction: a Ref reads empty as soon as its
// object is destroyed, whatever happens to the memory later, and destroying
// from inside hooks (of the same or other objects) is safe.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

using engine::GameObject;
using engine::Ref;
using testsupport::Journal;
using testsupport::Probe;

// Checks that a Ref turns empty at the moment of destruction, and that destroying from within
// hooks runs each hook at most once. destroy() runs the hooks and empties the Refs before it
// returns, but the memory stays until the frame ends, so a hook may destroy the very object it is
// running on. Tests therefore check once straight after destroy() and often again after t.steps(),
// when the memory is gone. Raw pointers to destroyed objects may be used only before that step.
class RefTest : public ::testing::Test {
protected:
    Probe* probe(GameObject* object, const std::string& tag) {
        return object->addComponent<Probe>(journal, tag);
    }
    Journal take() { return std::exchange(journal, {}); }

    // Probes write into it, also while the engine shuts down. Members are destroyed in reverse
    // order, so it has to stand before the engine to outlive it.
    Journal journal;
    testsupport::TestEngine t;
};

// Has no hooks that write to the journal, so it can be added to any object without changing the
// expected lines.
struct Marker : engine::Component {};

TEST_F(RefTest, EverythingOfADestroyedTreeReadsEmptyAtOnce) {
    GameObject* parent = GameObject::create("parent");
    GameObject* child = GameObject::create("child", parent);
    GameObject* grandchild = GameObject::create("grandchild", child);
    Ref<GameObject> parentRef(parent), childRef(child), grandchildRef(grandchild);
    Ref<Marker> markerRef(grandchild->addComponent<Marker>());
    // Made from a Ref to the derived type, it names the same component through its base and must
    // turn empty along with it.
    Ref<engine::Object> asObject(markerRef);
    ASSERT_TRUE(parentRef && childRef && grandchildRef && markerRef && asObject);
    EXPECT_EQ(markerRef.get(), grandchild->getComponent<Marker>());

    // One call on the topmost object has to reach a component two levels further down.
    engine::destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(asObject);
    EXPECT_EQ(childRef.get(), nullptr);
    // The memory is still there until the end of the frame, flagged as dead.
    EXPECT_FALSE(child->isAlive());
    // The scene forgets the object at once too, not just when its memory is freed.
    EXPECT_EQ(t.engine.scenes().activeScene()->find("parent"), nullptr);
    t.steps(1);
    // Asked again now that the memory is gone: a Ref must give its answer without relying on the
    // object it named.
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(markerRef);
}

TEST_F(RefTest, DestroyedComponentReadsEmptyWhileItsObjectLives) {
    GameObject* obj = GameObject::create("obj");
    Ref<Marker> marker(obj->addComponent<Marker>());
    Ref<GameObject> objRef(obj);
    engine::destroy(marker.get());
    EXPECT_FALSE(marker);
    EXPECT_TRUE(objRef);
    EXPECT_EQ(obj->getComponent<Marker>(), nullptr);
    // The component leaves the object's list during destroy(), not at the end of the frame.
    EXPECT_TRUE(obj->components().empty());
    engine::destroy(marker.get()); // nullptr: nothing happens
    t.steps(1);
    EXPECT_TRUE(objRef);
}

TEST_F(RefTest, OldRefsStayEmptyWhenTheirSlotsAreReused) {
    std::vector<Ref<GameObject>> deadObjects;
    std::vector<Ref<Marker>> deadMarkers;
    // Keeps the Refs of earlier rounds, dead ones included. If a reused slot gave a new object the
    // identity of an old one, the insert would find it already there and fail.
    std::unordered_set<Ref<GameObject>> seen;
    for (int round = 0; round < 5; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 200; ++i) {
            GameObject* o = GameObject::create("o" + std::to_string(i));
            o->addComponent<Marker>();
            made.push_back(o);
            EXPECT_TRUE(seen.insert(Ref<GameObject>(o)).second) << "a Ref names one object only";
        }
        // Refs are taken before destroy(), while object and component can still be reached. Five
        // rounds of 200 leave 1000 dead Refs of each kind.
        for (GameObject* o : made) {
            deadObjects.emplace_back(o);
            deadMarkers.emplace_back(o->getComponent<Marker>());
            engine::destroy(o);
        }
        t.steps(1); // frees the memory, so the next round reuses the slots
    }
    // Living objects that may now occupy the old slots, so that a dead Ref which checked nothing
    // but its slot would come back to life here.
    std::vector<GameObject*> fresh;
    for (int i = 0; i < 1000; ++i)
        fresh.push_back(GameObject::create("fresh"));
    for (const auto& r : deadObjects)
        ASSERT_FALSE(r);
    for (const auto& r : deadMarkers)
        ASSERT_FALSE(r);
    // The other direction: living objects in slots used before must still be found through their
    // own Refs.
    for (GameObject* o : fresh)
        ASSERT_EQ(Ref<GameObject>(o).get(), o);
}

TEST_F(RefTest, RefEqualityIsIdentity) {
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    Ref<GameObject> ra(a), ra2(a), rb(b), none;
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(none == Ref<GameObject>(nullptr));
    EXPECT_FALSE(none);
    engine::destroy(a);
    EXPECT_TRUE(ra == ra2) << "still the same (dead) object";
    // Both read empty, but equality compares which object is named, not whether it is alive. A
    // dead Ref becomes equal to an empty one only after reset().
    EXPECT_FALSE(ra == none);
    ra.reset();
    EXPECT_TRUE(ra == none);
}

TEST_F(RefTest, DelayedDestroyWaitsForGameTime) {
    GameObject* obj = GameObject::create("obj");
    Ref<GameObject> ref(obj);
    probe(obj, "p");
    take();
    engine::destroy(obj, 0.5f);
    // A step is 0.02 s: 24 of them make 0.48 s, short of the delay, and the 25th reaches 0.5 s.
    t.steps(24);
    EXPECT_TRUE(ref);
    t.steps(1);
    EXPECT_FALSE(ref) << "gone after 0.5 s";
    EXPECT_EQ(take(), (Journal{"p.start", "p.onDisable", "p.onDestroy"}));

    // Frozen while the time scale is 0; an object destroyed meanwhile is not destroyed twice.
    GameObject* other = GameObject::create("other");
    Ref<GameObject> otherRef(other);
    probe(other, "q");
    take();
    engine::destroy(other, 0.1f);
    t.engine.clock().setTimeScale(0.0f);
    // Would be 1 s of game time, ten times the delay, if the clock were running. start does not
    // depend on the time scale: q.start is written during these frames.
    t.steps(50);
    EXPECT_TRUE(otherRef);
    engine::destroy(other);
    t.engine.clock().setTimeScale(1.0f);
    // 0.2 s, enough for the pending 0.1 s to run out. It then finds the object already gone, hence
    // the single onDestroy.
    t.steps(10);
    EXPECT_EQ(take(), (Journal{"q.start", "q.onDisable", "q.onDestroy"}));
}

TEST_F(RefTest, DestroyingOthersDuringUpdate) {
    GameObject* killer = GameObject::create("killer");
    Ref<GameObject> earlier(GameObject::create("earlier"));
    Ref<GameObject> later(GameObject::create("later"));
    // Components update in the order they were enabled: earlier, killer, later.
    probe(earlier.get(), "earlier")->noteFrames();
    // Captures copies of the Refs rather than pointers; should the action run again, get() gives
    // null and destroy() ignores it.
    probe(killer, "killer")->on("update", [=](Probe&) {
        engine::destroy(earlier.get());
        engine::destroy(later.get());
    });
    probe(later.get(), "later")->noteFrames();
    take();
    t.steps(1);
    // One victim has had its update and loses lateUpdate, the other loses both. Their hooks run
    // inside the killer's update, in the order of the two destroy() calls. The killer does not
    // note frames, so its own update is not listed.
    EXPECT_EQ(take(), (Journal{"earlier.start", "killer.start", "later.start", "earlier.fixedUpdate",
                               "later.fixedUpdate", "earlier.update", "earlier.onDisable",
                               "earlier.onDestroy", "later.onDisable", "later.onDestroy"}))
        << "a component destroyed later in the pass gets no update nor lateUpdate";
    t.steps(2);
    EXPECT_EQ(take(), Journal{});
}

TEST_F(RefTest, ComponentDestroyingItsOwnObjectInUpdate) {
    GameObject* obj = GameObject::create("obj");
    Ref<GameObject> ref(obj);
    // Destroys the component whose update is still running. The action can return because the
    // memory is kept until the end of the frame.
    probe(obj, "self")->on("update", [](Probe& self) { engine::destroy(&self.gameObject()); });
    probe(obj, "sibling")->noteFrames();
    take();
    t.steps(1);
    // The sibling had its fixedUpdate but gets no update: it was destroyed by the component ahead
    // of it in the same pass.
    EXPECT_EQ(take(), (Journal{"self.start", "sibling.start", "sibling.fixedUpdate", "self.onDisable",
                               "sibling.onDisable", "self.onDestroy", "sibling.onDestroy"}));
    EXPECT_FALSE(ref);
    t.steps(1);
    EXPECT_EQ(take(), Journal{});
}

TEST_F(RefTest, ComponentDestroyingItselfInUpdate) {
    GameObject* obj = GameObject::create("obj");
    probe(obj, "self")->noteFrames().on("update", [](Probe& self) { engine::destroy(&self); });
    take();
    t.steps(2);
    // The probe writes its update before the action runs. After that neither this frame's
    // lateUpdate nor the second frame reaches it.
    EXPECT_EQ(take(),
              (Journal{"self.start", "self.fixedUpdate", "self.update", "self.onDisable", "self.onDestroy"}));
    EXPECT_TRUE(obj->components().empty());
}

// Destroying again from inside the hooks that destruction runs.
TEST_F(RefTest, DestroyingInsideOnDisableAndOnDestroy) {
    struct Case {
        const char* hook;
        const char* what;
    };
    const Case cases[] = {
        {"onDestroy", "own object"},   {"onDisable", "own object"}, {"onDestroy", "parent"},
        {"onDestroy", "child"},        {"onDestroy", "sibling"},    {"onDestroy", "other object"},
        {"onDisable", "other object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hook) + " destroys " + c.what);
        GameObject* parent = GameObject::create("parent");
        GameObject* obj = GameObject::create("obj", parent);
        GameObject* child = GameObject::create("child", obj);
        GameObject* other = GameObject::create("other");
        Ref<GameObject> parentRef(parent), objRef(obj), childRef(child), otherRef(other);
        const std::string what = c.what;
        // The Refs are captured by reference and live for one round of the loop, which is enough
        // since the probe is destroyed in the same round. Hook and action run inside the outer
        // destroy(obj), so each of these calls is nested in a destruction already under way.
        probe(obj, "p")->on(c.hook, [&, what](Probe& self) {
            if (what == "own object") engine::destroy(&self.gameObject());
            // Goes up the tree: the parent's destruction meets obj and child again while they are
            // already being destroyed, and must not run their hooks a second time.
            if (what == "parent") engine::destroy(parentRef.get());
            if (what == "child") engine::destroy(childRef.get());
            if (what == "sibling") engine::destroy(self.gameObject().getComponent<Marker>());
            if (what == "other object") engine::destroy(otherRef.get());
        });
        // The sibling of the probe for the case of that name, added after it so that it comes
        // later in the component order.
        obj->addComponent<Marker>();
        probe(child, "c");
        probe(other, "o");
        t.steps(1);
        take();

        engine::destroy(obj);
        EXPECT_FALSE(objRef);
        EXPECT_FALSE(childRef);
        const Journal j = take();
        // Exactly one each: none would mean that the nested call cut the outer one short, two that
        // it repeated its work.
        EXPECT_EQ(std::count(j.begin(), j.end(), "p.onDestroy"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "c.onDestroy"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "p.onDisable"), 1);
        if (what == "other object") {
            EXPECT_FALSE(otherRef);
        }
        if (what == "parent") {
            EXPECT_FALSE(parentRef);
        }
        t.steps(2);
        EXPECT_EQ(take(), Journal{});
        // Removes what this case left alive. Where the hook has already destroyed it, get() gives
        // null and nothing happens.
        engine::destroy(parentRef.get());
        engine::destroy(otherRef.get());
        t.steps(1);
        take();
    }
}

TEST_F(RefTest, DestroyingItsOwnObjectInAwake) {
    GameObject* obj = GameObject::create("obj");
    obj->setActive(false); // so that the action is in place before awake
    Ref<GameObject> ref(obj);
    probe(obj, "p")->on("awake", [](Probe& self) { engine::destroy(&self.gameObject()); });
    obj->setActive(true);
    // Already empty when setActive returns: the activation stops after awake instead of going on
    // to onEnable.
    EXPECT_FALSE(ref);
    EXPECT_EQ(take(), (Journal{"p.awake", "p.onDestroy"})) << "never enabled, so never disabled";
    t.steps(1);
    EXPECT_EQ(take(), Journal{});
}

TEST_F(RefTest, ObjectsMadeInOnDestroyLiveOn) {
    GameObject* obj = GameObject::create("obj");
    Ref<GameObject> smoke;
    probe(obj, "p")->on("onDestroy", [&](Probe&) {
        // Created without a parent, so it is not part of the tree being destroyed, and the
        // destruction under way must not take it along.
        GameObject* s = GameObject::create("smoke");
        probe(s, "smoke");
        smoke = s;
    });
    take();
    engine::destroy(obj);
    t.steps(1);
    ASSERT_TRUE(smoke);
    EXPECT_TRUE(smoke->activeInHierarchy());
    // The new probe wakes inside onDestroy, as on any active object, and gets its start in the
    // next frame like the rest.
    EXPECT_EQ(take(),
              (Journal{"p.onDisable", "p.onDestroy", "smoke.awake", "smoke.onEnable", "smoke.start"}));
}

} // namespace
