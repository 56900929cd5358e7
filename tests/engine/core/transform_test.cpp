// World values kept between reads: whatever was read before, a transform must
// give bit for bit what a tree built afresh by the same writes gives, after
// writes to any ancestor, re-parenting, children added late, and objects
// destroyed or detached on the way.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Ref;

// root -> mid -> leaf, with other beside root, each placed, turned and
// scaled unevenly so that every factor of a world value shows. late is made
// by a scenario.
struct Tree {
    Ref<GameObject> root, mid, leaf, other, late;

    static Tree make() {
        Tree t;
        GameObject* root = GameObject::create("root");
        GameObject* mid = GameObject::create("mid", root);
        GameObject* leaf = GameObject::create("leaf", mid);
        GameObject* other = GameObject::create("other");
        place(*root, {3, 0, -2}, {0, 30, 0}, {2, 2, 2});
        place(*mid, {0, 1.5f, 4}, {10, -45, 5}, {1, 0.5f, 3});
        place(*leaf, {-1, 0.25f, 2}, {0, 90, 20}, {0.75f, 1, 1});
        place(*other, {-7, 1, 9}, {0, -120, 0}, {1, 1.5f, 1});
        t.root = Ref<GameObject>(root);
        t.mid = Ref<GameObject>(mid);
        t.leaf = Ref<GameObject>(leaf);
        t.other = Ref<GameObject>(other);
        return t;
    }
    static void place(GameObject& o, glm::vec3 at, glm::vec3 euler, glm::vec3 scale) {
        o.transform().setLocalPosition(at);
        o.transform().setLocalEulerAngles(euler);
        o.transform().setLocalScale(scale);
    }
    // The objects still alive, by name.
    std::vector<std::pair<const char*, const GameObject*>> alive() const {
        std::vector<std::pair<const char*, const GameObject*>> out;
        const std::pair<const char*, const Ref<GameObject>*> all[] = {
            {"root", &root}, {"mid", &mid}, {"leaf", &leaf}, {"other", &other}, {"late", &late}};
        for (const auto& [name, ref] : all)
            if (const GameObject* o = ref->get()) out.emplace_back(name, o);
        return out;
    }
};

using Op = std::function<void(Tree&)>;

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    glm::mat4 world;
    glm::vec3 forward;
};

Pose readPose(const GameObject& o) {
    const engine::Transform& t = o.transform();
    return {t.position(), t.rotation(), t.lossyScale(), t.localToWorldMatrix(), t.forward()};
}

// Exact comparison: a kept value must be the very value worked out afresh.
void expectSame(const Pose& kept, const Pose& fresh) {
    EXPECT_EQ(kept.position, fresh.position);
    EXPECT_EQ(kept.rotation, fresh.rotation);
    EXPECT_EQ(kept.scale, fresh.scale);
    EXPECT_EQ(kept.world, fresh.world);
    EXPECT_EQ(kept.forward, fresh.forward);
}

// What is read between two writes decides which values are kept and must be
// forgotten at the next write: everything, or one value of the deepest object
// only (which works out its ancestors' matrices but not their positions).
struct Reading {
    const char* name;
    std::function<void(const Tree&)> read;
};

// A reading of one value of one object, while it is alive.
template <class Get> Reading one(const char* name, Ref<GameObject> Tree::*who, Get get) {
    return {name, [who, get](const Tree& t) {
                if (const GameObject* o = (t.*who).get()) (void)get(o->transform());
            }};
}

const Reading kReadings[] = {
    {"everything",
     [](const Tree& t) {
         for (const auto& [name, o] : t.alive())
             (void)readPose(*o);
     }},
    one("leaf position", &Tree::leaf, [](const engine::Transform& x) { return x.position(); }),
    one("leaf rotation", &Tree::leaf, [](const engine::Transform& x) { return x.rotation(); }),
    one("leaf scale", &Tree::leaf, [](const engine::Transform& x) { return x.lossyScale(); }),
    one("leaf matrix", &Tree::leaf, [](const engine::Transform& x) { return x.localToWorldMatrix(); }),
    one("late position", &Tree::late, [](const engine::Transform& x) { return x.position(); }),
};

struct Scenario {
    const char* name;
    std::vector<Op> ops;
};

// Writes to each level and through each setter.
const Op kMoveRoot = [](Tree& t) { t.root->transform().setLocalPosition({1, -2, 5}); };
const Op kTurnRoot = [](Tree& t) {
    t.root->transform().setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
};
const Op kScaleRoot = [](Tree& t) { t.root->transform().setLocalScale({1, 3, 0.5f}); };
const Op kTurnMid = [](Tree& t) { t.mid->transform().setLocalEulerAngles({15, 200, 0}); };
const Op kMoveMid = [](Tree& t) { t.mid->transform().setLocalPosition({2, 0, -3}); };
const Op kScaleMid = [](Tree& t) { t.mid->transform().setLocalScale({0.5f, 0.5f, 2}); };
const Op kMoveOther = [](Tree& t) { t.other->transform().setPosition({4, 4, 4}); };
const Op kTurnOther = [](Tree& t) { t.other->transform().setEulerAngles({0, 75, 10}); };

const Scenario kScenarios[] = {
    {"grandparent moves, turns and scales", {kMoveRoot, kTurnRoot, kScaleRoot, kMoveRoot}},
    {"parent moves, turns and scales", {kTurnMid, kMoveMid, kScaleMid}},
    {"each level in turn", {kMoveRoot, kTurnMid, kScaleRoot, kMoveMid, kTurnRoot}},
    {"the subtree moves under another parent, which then moves",
     {[](Tree& t) { t.mid->setParent(t.other.get(), true); }, kMoveOther, kTurnOther, kMoveRoot}},
    {"the subtree moves keeping its local pose, then both parents move",
     {kMoveRoot, [](Tree& t) { t.mid->setParent(t.other.get(), false); }, kTurnRoot, kTurnOther, kMoveMid}},
    {"the subtree moves back and forth",
     {[](Tree& t) { t.mid->setParent(t.other.get(), true); }, kMoveOther,
      [](Tree& t) { t.mid->setParent(t.root.get(), true); }, kTurnOther, kScaleRoot}},
    {"a root moves under the leaf",
     {[](Tree& t) { t.other->setParent(t.leaf.get(), true); }, kMoveRoot, kTurnMid}},
    {"a child is added under a parent that just moved",
     {kMoveRoot,
      [](Tree& t) {
          GameObject* late = GameObject::create("late", t.leaf.get());
          late->transform().setLocalPosition({0, 0, 1});
          t.late = Ref<GameObject>(late);
      },
      kTurnRoot, kMoveMid}},
    {"world values set under a parent that just moved",
     {kMoveRoot,
      [](Tree& t) {
          t.leaf->transform().setPosition({5, 1, 5});
      },
      kTurnMid, [](Tree& t) { t.leaf->transform().setRotation(glm::angleAxis(1.1f, glm::vec3(0, 0, 1))); },
      kScaleRoot,
      [](Tree& t) {
          t.leaf->transform().lookAt({0, 0, 0});
      }}},
    {"the leaf is detached, then its old parents move",
     {kMoveMid, [](Tree& t) { t.leaf->setParent(nullptr, true); }, kMoveRoot, kTurnMid,
      [](Tree& t) {
          t.leaf->transform().setLocalScale({2, 2, 2});
      }}},
    {"the parent is destroyed, then the rest moves",
     {kTurnMid, [](Tree& t) { engine::destroy(t.mid.get()); }, kMoveRoot, kTurnRoot}},
    {"a child is destroyed, then its parent moves",
     {kMoveRoot, [](Tree& t) { engine::destroy(t.leaf.get()); }, kTurnRoot, kScaleMid}},
};

class KeptWorldValuesTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
};

// Each scenario's first n writes, with the reading after each, then every
// value of every object compared with the same writes on a tree read only
// now. (Comparing at the end only: the comparison reads everything, which
// would hide what the reading alone leaves kept.)
TEST_F(KeptWorldValuesTest, AgreeWithATreeBuiltAfreshWhateverWasReadBefore) {
    for (const Reading& reading : kReadings)
        for (const Scenario& scenario : kScenarios)
            for (std::size_t n = 1; n <= scenario.ops.size(); ++n) {
                SCOPED_TRACE(std::string(scenario.name) + ", reading " + reading.name + ", after write " +
                             std::to_string(n));
                Tree kept = Tree::make();
                Tree fresh = Tree::make();
                reading.read(kept);
                for (std::size_t i = 0; i < n; ++i) {
                    scenario.ops[i](kept);
                    reading.read(kept);
                    scenario.ops[i](fresh);
                }
                const auto keptObjects = kept.alive();
                const auto freshObjects = fresh.alive();
                ASSERT_EQ(keptObjects.size(), freshObjects.size());
                for (std::size_t i = 0; i < keptObjects.size(); ++i) {
                    SCOPED_TRACE(keptObjects[i].first);
                    expectSame(readPose(*keptObjects[i].second), readPose(*freshObjects[i].second));
                }
                engine.steps(1); // frees what was destroyed
            }
}

// After a write to one object the others still read their true places, and
// what a write needs from above (the parent's matrix for setPosition) is the
// parent's present one.
TEST_F(KeptWorldValuesTest, SetPositionUnderAMovedParentLandsOnTheWorldPoint) {
    Tree t = Tree::make();
    const glm::vec3 otherBefore = t.other->transform().position();
    (void)t.leaf->transform().position();
    t.root->transform().setLocalPosition({10, 0, 0});
    t.leaf->transform().setPosition({1, 2, 3});
    const glm::vec3 at = t.leaf->transform().position();
    EXPECT_NEAR(at.x, 1.0f, 1e-4f);
    EXPECT_NEAR(at.y, 2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 3.0f, 1e-4f);
    EXPECT_EQ(t.other->transform().position(), otherBefore);
}

// lookAtRotation must give exactly the rotation that lookAt leaves, for a root
// and under turned, scaled parents, also where lookAt falls back (looking
// straight up) or does nothing (the point is the object's own position), and
// must leave the object as it was.
TEST_F(KeptWorldValuesTest, LookAtRotationIsBitForBitWhatLookAtSets) {
    using Pick = GameObject* (*)(Tree&);
    using Aim = glm::vec3 (*)(const GameObject&);
    const Pick root = [](Tree& t) { return t.root.get(); };
    const Pick mid = [](Tree& t) { return t.mid.get(); };
    const Pick leaf = [](Tree& t) { return t.leaf.get(); };
    struct Case {
        const char* name;
        Pick pick;
        Aim aim;
    };
    const Case cases[] = {
        {"a root, level", root, [](const GameObject&) { return glm::vec3(10, 0, 7); }},
        {"a root, from below", root, [](const GameObject&) { return glm::vec3(-4, 9, 1); }},
        {"a child of a turned, scaled parent", mid, [](const GameObject&) { return glm::vec3(0); }},
        {"a grandchild", leaf, [](const GameObject&) { return glm::vec3(-6, 2, 11); }},
        {"straight up", leaf,
         [](const GameObject& o) { return o.transform().position() + glm::vec3(0, 5, 0); }},
        {"its own position", leaf, [](const GameObject& o) { return o.transform().position(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree asked = Tree::make();
        Tree turned = Tree::make();
        const engine::Transform& a = c.pick(asked)->transform();
        engine::Transform& b = c.pick(turned)->transform();
        const glm::vec3 point = c.aim(a.gameObject());
        const glm::quat localBefore = a.localRotation();
        const glm::quat got = a.lookAtRotation(point);
        b.lookAt(point);
        const glm::quat want = b.rotation();
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
        EXPECT_EQ(std::memcmp(&localBefore, &a.localRotation(), sizeof localBefore), 0);
        engine.steps(1);
    }
}

} // namespace
