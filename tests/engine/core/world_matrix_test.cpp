// A kept world matrix is given again only while neither its transform nor any
// ancestor changed. Each kind of change must make the next read work the
// matrix out anew, for the changed object and everything under it, and other
// objects' changes must leave it right.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace {

using engine::GameObject;

// The world matrix multiplied out from the local values, through no kept
// value, in the order the transform itself multiplies them.
glm::mat4 multipliedOut(const GameObject& o) {
    const engine::Transform& t = o.transform();
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.0f), t.localScale());
    return o.parent() ? multipliedOut(*o.parent()) * local : local;
}

// root -> mid -> leaf, with alt as a second root to move things under. Every
// level is placed, turned and scaled unevenly so that each change shows in
// the leaf's matrix.
struct Chain {
    GameObject* root = GameObject::create("root");
    GameObject* mid = GameObject::create("mid", root);
    GameObject* leaf = GameObject::create("leaf", mid);
    GameObject* alt = GameObject::create("alt");

    Chain() {
        place(*root, {3, 0, -2}, {0, 30, 0}, {2, 2, 2});
        place(*mid, {0, 1.5f, 4}, {10, -45, 5}, {1, 0.5f, 3});
        place(*leaf, {-1, 0.25f, 2}, {0, 90, 20}, {0.75f, 1, 1});
        place(*alt, {-7, 1, 9}, {0, -120, 0}, {1, 1.5f, 1});
    }
    static void place(GameObject& o, glm::vec3 at, glm::vec3 euler, glm::vec3 scale) {
        o.transform().setLocalPosition(at);
        o.transform().setLocalEulerAngles(euler);
        o.transform().setLocalScale(scale);
    }
    void readAll() const {
        for (const GameObject* o : {root, mid, leaf, alt}) (void)o->transform().localToWorldMatrix();
    }
    void expectAllRight() const {
        for (const GameObject* o : {leaf, mid, root, alt}) {
            SCOPED_TRACE(o->name());
            EXPECT_EQ(o->transform().localToWorldMatrix(), multipliedOut(*o));
            const glm::vec3& local = o->transform().localPosition();
            const glm::vec3 at =
                o->parent() ? glm::vec3(multipliedOut(*o->parent()) * glm::vec4(local, 1.0f)) : local;
            EXPECT_EQ(o->transform().position(), at);
        }
    }
};

class WorldMatrixTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
};

// Each change comes after every matrix was read and kept. Parent links are
// changed keeping the local pose, so that the link itself is the only change.
TEST_F(WorldMatrixTest, EachKindOfChangeGivesTheNewMatrixAtTheNextRead) {
    struct Case {
        const char* name;
        void (*change)(Chain&);
    };
    const Case cases[] = {
        {"own local position", [](Chain& c) { c.leaf->transform().setLocalPosition({4, -1, 0.5f}); }},
        {"own local rotation",
         [](Chain& c) { c.leaf->transform().setLocalRotation(glm::angleAxis(0.6f, glm::vec3(1, 0, 0))); }},
        {"own local scale", [](Chain& c) { c.leaf->transform().setLocalScale({2, 0.25f, 1}); }},
        {"own local euler angles", [](Chain& c) { c.leaf->transform().setLocalEulerAngles({40, 10, -30}); }},
        {"own world position", [](Chain& c) { c.leaf->transform().setPosition({6, 2, -8}); }},
        {"own world rotation",
         [](Chain& c) { c.leaf->transform().setRotation(glm::angleAxis(1.2f, glm::vec3(0, 0, 1))); }},
        {"the parent moves", [](Chain& c) { c.mid->transform().setLocalPosition({2, 0, -3}); }},
        {"the grandparent turns", [](Chain& c) { c.root->transform().setLocalEulerAngles({0, 200, 15}); }},
        {"the grandparent scales", [](Chain& c) { c.root->transform().setLocalScale({1, 3, 0.5f}); }},
        {"moved under another parent", [](Chain& c) { c.leaf->setParent(c.alt, false); }},
        {"the parent moved under another parent", [](Chain& c) { c.mid->setParent(c.alt, false); }},
        {"the grandparent moved under another root", [](Chain& c) { c.root->setParent(c.alt, false); }},
        {"detached to the root", [](Chain& c) { c.leaf->setParent(nullptr, false); }},
        {"the parent detached to the root", [](Chain& c) { c.mid->setParent(nullptr, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        c.readAll();
        const glm::mat4 before = c.leaf->transform().localToWorldMatrix();
        k.change(c);
        ASSERT_NE(multipliedOut(*c.leaf), before) << "the change must show in the leaf's matrix";
        c.expectAllRight();
        engine::destroy(c.root);
        engine::destroy(c.alt);
        engine.steps(1);
    }
}

// A change high up is noticed by a read at the bottom, and the levels in
// between, worked out on the way, are right when read afterwards, also after
// a second change further down that is read from the bottom again.
TEST_F(WorldMatrixTest, AReadFromTheBottomBringsEveryLevelAboveUpToDate) {
    Chain c;
    c.readAll();
    c.root->transform().setLocalPosition({-5, 2, 1});
    (void)c.leaf->transform().position();
    (void)c.leaf->transform().localToWorldMatrix();
    EXPECT_EQ(c.mid->transform().localToWorldMatrix(), multipliedOut(*c.mid));
    c.mid->transform().setLocalScale({3, 1, 1});
    (void)c.leaf->transform().localToWorldMatrix();
    c.expectAllRight();
}

// Changes to a separate tree, read in between, leave the chain's kept
// matrices right; a later change to the chain itself is still noticed.
TEST_F(WorldMatrixTest, OtherObjectsChangesLeaveKeptMatricesRight) {
    Chain c;
    GameObject* otherChild = GameObject::create("other child", c.alt);
    otherChild->transform().setLocalPosition({0, 0, 1});
    c.readAll();
    const glm::mat4 kept = c.leaf->transform().localToWorldMatrix();
    for (int i = 0; i < 200; ++i) {
        c.alt->transform().setLocalPosition({static_cast<float>(i), 0, 0});
        otherChild->transform().setLocalEulerAngles({0, static_cast<float>(i), 0});
        (void)otherChild->transform().position();
        if (i % 7 == 0) {
            ASSERT_EQ(c.leaf->transform().localToWorldMatrix(), kept) << "after " << i;
        }
    }
    c.expectAllRight();
    EXPECT_EQ(otherChild->transform().localToWorldMatrix(), multipliedOut(*otherChild));
    c.root->transform().setLocalPosition({1, 1, 1});
    c.expectAllRight();
}

} // namespace
