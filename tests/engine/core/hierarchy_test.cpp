// The object tree: ordered children, sibling moves, lookup by name and path,
// re-parenting (keeping the world pose or the local one) and refused cycles.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"

#include "support/LogCapture.h"
#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using testsupport::Journal;
using testsupport::Probe;

class HierarchyTest : public ::testing::Test {
protected:
    // Names of the children of parent, in order.
    static std::string childNames(const GameObject& parent) {
        std::string out;
        for (std::size_t i = 0; i < parent.childCount(); ++i)
            out += (i ? "," : "") + parent.child(i)->name();
        return out;
    }
    // Makes a new root object with one child per character, so "abcd" gives four children that can
    // be found by their single letters.
    GameObject* makeRow(const std::string& names) {
        GameObject* row = GameObject::create("row");
        for (char c : names)
            GameObject::create(std::string(1, c), row);
        return row;
    }

    // Declared before the engine and so destroyed after it: probes hold a reference to the
    // journal, and any hook that runs during engine teardown still has somewhere to write.
    Journal journal;
    testsupport::TestEngine t;
};

// The tolerance absorbs the float error that rotations and their inverses leave behind; exact
// comparison would fail on correct poses.
void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(HierarchyTest, ChildrenKeepTheOrderTheyWereAddedIn) {
    GameObject* row = makeRow("abcd");
    EXPECT_EQ(childNames(*row), "a,b,c,d");
    EXPECT_EQ(row->child(2)->siblingIndex(), 2);
    // An index past the end gives null rather than an error, so callers can probe for a child.
    EXPECT_EQ(row->child(4), nullptr);
    EXPECT_EQ(row->child(0)->parent(), row);
    EXPECT_TRUE(row->child(0)->isChildOf(*row));
    EXPECT_FALSE(row->isChildOf(*row->child(0)));
}

TEST_F(HierarchyTest, SiblingIndexMoves) {
    struct Case {
        char who;
        int to; // -1: last, -2: first, otherwise setSiblingIndex(to)
        const char* expected;
    };
    // The index counts places after the object has been taken out: removing a leaves b,c,d, and
    // inserting it at 2 gives b,c,a,d. Indexes out of range are clamped, so 99 means last and -7
    // means first. Since -1 and -2 pick the other two methods here, negative indexes are tested
    // with -7.
    const Case cases[] = {
        {'a', 2, "b,c,a,d"},  {'d', 0, "d,a,b,c"},  {'b', 1, "a,b,c,d"},  {'a', -1, "b,c,d,a"},
        {'c', -2, "c,a,b,d"}, {'b', 99, "a,c,d,b"}, {'c', -7, "c,a,b,d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.who) + " to " + std::to_string(c.to));
        // A fresh row for each case, so that one move does not change the starting order of the
        // next.
        GameObject* row = makeRow("abcd");
        GameObject* who = row->find(std::string(1, c.who));
        if (c.to == -1)
            who->setAsLastSibling();
        else if (c.to == -2)
            who->setAsFirstSibling();
        else
            who->setSiblingIndex(c.to);
        EXPECT_EQ(childNames(*row), c.expected);
    }
}

TEST_F(HierarchyTest, RootsOfTheSceneHaveSiblingIndexesToo) {
    // The expected list names just a and b, so this relies on the scene starting without any root
    // objects.
    engine::Scene& scene = *t.engine.scenes().activeScene();
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    EXPECT_EQ(a->siblingIndex(), 0);
    a->setAsLastSibling();
    EXPECT_EQ(scene.rootObjects(), (std::vector<GameObject*>{b, a}));
}

TEST_F(HierarchyTest, FindByNameAndPath) {
    GameObject* canvas = GameObject::create("Canvas");
    GameObject* mask = GameObject::create("Mask", canvas);
    GameObject* frame = GameObject::create("BattleFrame", mask);
    GameObject* hidden = GameObject::create("Hidden", frame);
    // Hidden is now inactive by itself and, once Mask is switched off, through its ancestor too.
    // Neither may keep a path from resolving.
    hidden->setActive(false);
    mask->setActive(false);
    GameObject* twinA = GameObject::create("Twin", canvas);
    GameObject::create("Twin", canvas);
    GameObject* deep = GameObject::create("Deep", twinA);

    struct Case {
        const char* path;
        GameObject* expected;
    };
    const Case cases[] = {
        {"Mask", mask},
        {"Mask/BattleFrame", frame},
        {"Mask/BattleFrame/Hidden", hidden}, // inactive objects are found too
        {"Twin", twinA},                     // the first of equal names
        {"Twin/Deep", deep},
        {"BattleFrame", nullptr}, // only direct children by plain name
        {"Mask/Nope", nullptr},
        {"Nope/BattleFrame", nullptr},
        {"", nullptr},
        {"Mask//BattleFrame", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(canvas->find(c.path), c.expected);
    }
    engine::Scene& scene = *t.engine.scenes().activeScene();
    EXPECT_EQ(scene.find("Canvas"), canvas);
    EXPECT_EQ(scene.find("Canvas/Mask/BattleFrame"), frame);
    // A scene lookup begins at the root objects, so a child is reachable only by its full path.
    EXPECT_EQ(scene.find("Mask"), nullptr);

    // No frame runs between this and the checks, so a destroyed object must drop out of lookups at
    // once, even before its memory is released.
    engine::destroy(frame);
    EXPECT_EQ(canvas->find("Mask/BattleFrame"), nullptr);
    EXPECT_EQ(scene.find("Canvas/Mask/BattleFrame"), nullptr);
}

TEST_F(HierarchyTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject* a = GameObject::create("a");
    // The parent is moved, turned and scaled all at once, so leaving any of the three out of the
    // conversion gives a wrong pose below.
    a->transform().setLocalPosition({10, 0, 0});
    a->transform().setLocalEulerAngles({0, 90, 0});
    a->transform().setLocalScale(glm::vec3(2.0f));
    GameObject* obj = GameObject::create("obj");
    obj->transform().setLocalPosition({1, 2, 3});
    obj->transform().setLocalScale(glm::vec3(4.0f));

    obj->setParent(a, true);
    EXPECT_EQ(obj->parent(), a);
    expectNear(obj->transform().position(), {1, 2, 3});
    expectNear(obj->transform().lossyScale(), glm::vec3(4.0f));
    expectNear(obj->transform().forward(), {0, 0, 1});
    // To keep a world scale of 4 under a parent scaled by 2, the local scale must become 2. Going
    // back to the root turns it into 4 again.
    expectNear(obj->transform().localScale(), glm::vec3(2.0f));

    obj->setParent(nullptr, true);
    EXPECT_EQ(obj->parent(), nullptr);
    expectNear(obj->transform().position(), {1, 2, 3});
    expectNear(obj->transform().localScale(), glm::vec3(4.0f));

    // The local values now stay and the world pose changes instead. Turning (1, 2, 3) gives (3, 2,
    // -1), doubling gives (6, 4, -2), and moving by 10 on x gives (16, 4, -2).
    obj->setParent(a, false);
    expectNear(obj->transform().localPosition(), {1, 2, 3});
    // Rotated 90 degrees about y (x toward -z), scaled by 2, moved by 10 on x.
    expectNear(obj->transform().position(), glm::vec3(10, 0, 0) + glm::vec3(3, 2, -1) * 2.0f);
    EXPECT_EQ(childNames(*a), "obj");
}

TEST_F(HierarchyTest, SetParentRefusesCycles) {
    testsupport::LogCapture log;
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b", a);
    GameObject* c = GameObject::create("c", b);
    a->setParent(a); // itself
    a->setParent(c); // its grandchild
    b->setParent(c); // its child
    // A refused move must leave the whole chain as it was. A cycle would make any walk up the
    // parents or down the children endless.
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(c->parent(), b);
    // The message ends with the name of the object that was to be moved, not the intended parent,
    // hence two lines for a and one for b.
    EXPECT_EQ(log.count("setParent refused: an object cannot become its own descendant: a"), 2);
    EXPECT_EQ(log.count("setParent refused: an object cannot become its own descendant: b"), 1);
}

TEST_F(HierarchyTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    GameObject* shown = GameObject::create("shown");
    GameObject* hidden = GameObject::create("hidden");
    hidden->setActive(false);
    GameObject* obj = GameObject::create("obj", shown);
    obj->addComponent<Probe>(journal, "p");
    GameObject* sleeper = GameObject::create("sleeper", hidden);
    // Added under an inactive parent, this probe has not been woken yet. Clearing the journal
    // drops the entries p wrote when it was created.
    sleeper->addComponent<Probe>(journal, "s");
    journal.clear();

    obj->setParent(hidden);
    EXPECT_EQ(journal, Journal{"p.onDisable"});
    obj->setParent(shown);
    sleeper->setParent(shown);
    // The probe p was awake before, so coming back only enables it. The sleeper becomes active for
    // the first time, so its awake runs now, just ahead of its onEnable.
    EXPECT_EQ(journal, (Journal{"p.onDisable", "p.onEnable", "s.awake", "s.onEnable"}));
}

TEST_F(HierarchyTest, EulerAnglesRoundTrip) {
    GameObject* obj = GameObject::create("obj");
    // The angles about x stop at 80, short of 90, where turns about y and z can no longer be told
    // apart. Angles such as 270 and 350 must come back as given, not as -90 and -10.
    for (const glm::vec3& angles : {glm::vec3(0, 0, 0), glm::vec3(30, 45, 60), glm::vec3(10, 200, 350),
                                    glm::vec3(0, 270, 0), glm::vec3(80, 0, 15)}) {
        obj->transform().setLocalEulerAngles(angles);
        expectNear(obj->transform().localEulerAngles(), angles);
    }
    // With +z as forward, a quarter turn about y points the object along +x. The lookAt that
    // follows starts from the origin, so its target lies straight along -z.
    obj->transform().setLocalEulerAngles({0, 90, 0});
    expectNear(obj->transform().forward(), {1, 0, 0});
    obj->transform().lookAt({0, 0, -5});
    expectNear(obj->transform().forward(), {0, 0, -1});
    expectNear(obj->transform().up(), {0, 1, 0});
}

TEST_F(HierarchyTest, SetParentRefusesADestroyedParent) {
    testsupport::LogCapture log;
    GameObject* gone = GameObject::create("gone");
    GameObject* obj = GameObject::create("obj");
    // A weak check on survival: had the move been accepted, obj would have been freed together
    // with its dead parent, and the reference would test false after the step.
    engine::Ref<GameObject> ref(obj);
    obj->addComponent<Probe>(journal, "p");
    engine::destroy(gone);
    journal.clear();
    obj->setParent(gone); // still in memory this frame, but dead
    EXPECT_EQ(obj->parent(), nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
    EXPECT_EQ(log.count("setParent refused: the new parent is destroyed: obj"), 1);
    t.steps(1);
    EXPECT_TRUE(ref);
    // Only the ordinary first-frame start is recorded. An onDisable here would mean the refused
    // move had briefly switched the object off.
    EXPECT_EQ(journal, Journal{"p.start"});
}

struct Mark : engine::Component {
    explicit Mark(int n) : n(n) {}
    int n;
};

TEST_F(HierarchyTest, ComponentsInChildrenDepthFirst) {
    GameObject* root = GameObject::create("root");
    root->addComponent<Mark>(1);
    GameObject* a = GameObject::create("a", root);
    a->addComponent<Mark>(2);
    GameObject* aa = GameObject::create("aa", a);
    aa->addComponent<Mark>(3);
    GameObject* b = GameObject::create("b", root);
    b->addComponent<Mark>(4);
    // Sets up the two kinds of exclusion: b is inactive but alive, which a caller can ask to
    // include, while the component numbered 5 is destroyed and must not be returned either way.
    b->setActive(false);
    GameObject* c = GameObject::create("c", root);
    Mark* dead = c->addComponent<Mark>(5);
    c->addComponent<Mark>(6);
    engine::destroy(dead);

    auto numbers = [](const std::vector<Mark*>& marks) {
        std::vector<int> out;
        for (const Mark* m : marks)
            out.push_back(m->n);
        return out;
    };
    // Each object comes before its children and a whole branch before the next sibling, so 3,
    // under a, precedes anything from b or c.
    EXPECT_EQ(numbers(root->getComponentsInChildren<Mark>()), (std::vector<int>{1, 2, 3, 6}));
    EXPECT_EQ(numbers(root->getComponentsInChildren<Mark>(true)), (std::vector<int>{1, 2, 3, 4, 6}));
    // The object asked is itself inactive, so even its own component is left out unless inactive
    // ones are requested.
    EXPECT_EQ(b->getComponentInChildren<Mark>(), nullptr);
    EXPECT_EQ(b->getComponentInChildren<Mark>(true)->n, 4);
    EXPECT_EQ(c->getComponent<Mark>()->n, 6);
    EXPECT_EQ(numbers(c->getComponents<Mark>()), std::vector<int>{6});
    EXPECT_EQ(a->getComponentInChildren<Mark>()->n, 2);
}

// getComponent keeps its last answers: they must follow every added and
// destroyed component, a remembered "none" included, and interfaces found by
// cross-cast must come back as the same object.
struct Listener {
    virtual ~Listener() = default;
    virtual int heard() const = 0;
};
// With two base classes, the Listener part normally sits at another address than the Component
// part. A lookup by interface must return the adjusted pointer, not the component's address
// reinterpreted.
class Ear : public engine::Component, public Listener {
public:
    int heard() const override { return 7; }
};

TEST_F(HierarchyTest, ComponentLookupsFollowAddedAndDestroyedComponents) {
    GameObject* o = GameObject::create("o");
    EXPECT_EQ(o->getComponent<Mark>(), nullptr); // remembered as none
    // The remembered answer "none" has to be dropped when a component is added, or the next lookup
    // would still give null.
    Mark* first = o->addComponent<Mark>(1);
    EXPECT_EQ(o->getComponent<Mark>(), first);
    Mark* second = o->addComponent<Mark>(2);
    EXPECT_EQ(o->getComponent<Mark>(), first); // still the first of its kind
    engine::destroy(first);
    EXPECT_EQ(o->getComponent<Mark>(), second);
    Ear* ear = o->addComponent<Ear>();
    ASSERT_NE(o->getComponent<Listener>(), nullptr);
    EXPECT_EQ(o->getComponent<Listener>(), static_cast<Listener*>(ear));
    EXPECT_EQ(o->getComponent<Listener>()->heard(), 7);
    // More kinds looked up than answers kept: each still right.
    EXPECT_EQ(o->getComponent<Ear>(), ear);
    // Every component matches the base type, so the answer is the earliest one still alive: first
    // is destroyed and ear was added after second.
    EXPECT_EQ(o->getComponent<engine::Component>(), second);
    EXPECT_EQ(o->getComponent<Probe>(), nullptr);
    EXPECT_EQ(o->getComponent<Mark>(), second);
    engine::destroy(ear);
    EXPECT_EQ(o->getComponent<Listener>(), nullptr);
    // The object's memory is still readable because no frame has run since, but its lookups must
    // already find nothing.
    engine::destroy(o);
    EXPECT_EQ(o->getComponent<Mark>(), nullptr); // its components went with it
}

} // namespace

// The record of renamings: the objects renamed since a given count, oldest
// first, as long as the record reaches back that far.
TEST(RenameRecord, ListsTheObjectsRenamedSinceACountWhileItReachesBackThatFar) {
    testsupport::TestEngine te;
    GameObject* a = GameObject::create("a");
    GameObject* b = GameObject::create("b");
    // The count is shared by all objects and may not start at zero, so everything below is
    // measured from this value.
    const std::uint64_t before = GameObject::renameCount();
    std::span<const engine::ObjectId> renamed;
    ASSERT_TRUE(GameObject::renamedSince(before, renamed));
    EXPECT_TRUE(renamed.empty());
    EXPECT_FALSE(GameObject::renamedSince(before + 1, renamed)) << "a count not reached yet";

    a->setName("a1");
    b->setName("b1");
    a->setName("a2");
    ASSERT_TRUE(GameObject::renamedSince(before, renamed));
    // The list holds one entry per renaming rather than per object, so a appears twice. Starting
    // two renamings later leaves only its second entry.
    EXPECT_EQ(std::vector<engine::ObjectId>(renamed.begin(), renamed.end()),
              (std::vector<engine::ObjectId>{a->id(), b->id(), a->id()}));
    ASSERT_TRUE(GameObject::renamedSince(before + 2, renamed));
    EXPECT_EQ(std::vector<engine::ObjectId>(renamed.begin(), renamed.end()), (std::vector<engine::ObjectId>{a->id()}));

    // Far more renamings: the oldest are no longer on record, the latest are.
    for (std::size_t i = 0; i < 3 * GameObject::kRenamesKept; ++i)
        b->setName(i % 2 ? "odd" : "even");
    // The loop above alternates two names so that each call really changes the name. This last
    // renaming belongs to a, which makes the newest entry distinguishable from the rest.
    a->setName("a3");
    EXPECT_FALSE(GameObject::renamedSince(before, renamed));
    // Going back exactly kRenamesKept renamings must still succeed. That window ends with a's new
    // entry and is otherwise filled by the loop, so its oldest entry is b.
    const std::uint64_t recent = GameObject::renameCount() - GameObject::kRenamesKept;
    ASSERT_TRUE(GameObject::renamedSince(recent, renamed));
    ASSERT_EQ(renamed.size(), GameObject::kRenamesKept);
    EXPECT_EQ(renamed.back(), a->id());
    EXPECT_EQ(renamed.front(), b->id());
    EXPECT_EQ(a->name(), "a3");
}
