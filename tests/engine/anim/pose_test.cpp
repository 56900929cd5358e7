#include "AnimTestSupport.h"

#include <glm/gtc/epsilon.hpp>

namespace anim_test {
namespace {

using PoseTest = AnimTest;

bool sameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

glm::quat aboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// A state whose clip holds "body" at height y for its whole length.
std::shared_ptr<AnimationClip> heldAt(const std::string& name, float y, float length = 1.0f) {
    auto c = clip(name, length, true);
    c->track("body").position(0.0f, {0, y, 0}).position(length, {0, y, 0});
    return c;
}

TEST_F(PoseTest, ChildrenFollowTheSampledTracks) {
    auto swing = clip("swing", 1.0f, true);
    swing->track("body/armR").rotation(0.0f, aboutY(0)).rotation(0.5f, aboutY(90)).rotation(1.0f, aboutY(0));
    swing->track("body").position(0.0f, {0, 0, 0}).position(1.0f, {0, 2, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Swing", swing);
    Unit u = makeUnit(c);
    struct Case {
        int frames; // of 0.02 s, counted from the start
        float armDegrees;
        float bodyY;
    };
    int played = 0;
    for (const Case& k : {Case{10, 36, 0.4f}, Case{25, 90, 1.0f}, Case{40, 36, 1.6f}, Case{60, 36, 0.4f}}) {
        SCOPED_TRACE(k.frames);
        frames(k.frames - played);
        played = k.frames;
        EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(k.armDegrees)));
        EXPECT_NEAR(u.body->transform().localPosition().y, k.bodyY, 1e-4f);
    }
}

TEST_F(PoseTest, ChannelsAStateLeavesAloneShowTheRestPose) {
    auto walk = clip("walk", 1.0f, true);
    walk->track("body/armR").rotation(0.0f, aboutY(60)).rotation(1.0f, aboutY(60));
    auto idle = clip("idle", 1.0f, true);
    idle->track("body").position(0.0f, {0, 0.1f, 0}).position(1.0f, {0, 0.1f, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move");
    c->addState("Idle", idle).addState("Walk", walk);
    c->addTransition("Idle", "Walk").when("move");
    c->addTransition("Walk", "Idle").whenNot("move");
    Unit u = makeUnit(c);
    // The authored pose before the animator first runs is the rest pose.
    const glm::quat armRest = aboutY(-20);
    u.arm->transform().setLocalRotation(armRest);
    u.body->transform().setLocalPosition({0, 0.5f, 0});
    u.arm->transform().setLocalPosition({0.3f, 0, 0}); // never animated: never written
    frame();
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.1f, 1e-5f);
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), armRest));
    u.animator->setBool("move", true);
    frame();
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(60)));
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.5f, 1e-5f); // back to rest
    u.animator->setBool("move", false);
    frame();
    EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), armRest)); // the arm comes back
    EXPECT_NEAR(u.arm->transform().localPosition().x, 0.3f, 1e-6f);
}

TEST_F(PoseTest, CrossFadeBlendsByTheFractionOfTheFadePassed) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("go");
    c->addState("Low", heldAt("low", 0.0f)).addState("High", heldAt("high", 1.0f));
    c->addTransition("Low", "High").when("go").duration(0.5f);
    Unit u = makeUnit(c);
    frame();
    u.animator->setTrigger("go");
    struct Case {
        int frames; // since the trigger
        float weight;
    };
    int played = 0;
    for (const Case& k : {Case{1, 0.04f}, Case{5, 0.2f}, Case{15, 0.6f}, Case{24, 0.96f}}) {
        SCOPED_TRACE(k.frames);
        frames(k.frames - played);
        played = k.frames;
        ASSERT_TRUE(u.animator->isInTransition());
        EXPECT_EQ(u.animator->currentStateName(), "Low");
        EXPECT_EQ(u.animator->nextStateName(), "High");
        EXPECT_NEAR(u.animator->transitionWeight(), k.weight, 1e-4f);
        EXPECT_NEAR(u.body->transform().localPosition().y, k.weight, 1e-4f);
    }
    frame();
    EXPECT_FALSE(u.animator->isInTransition());
    EXPECT_EQ(u.animator->currentStateName(), "High");
    EXPECT_NEAR(u.body->transform().localPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(u.animator->normalizedTime(), 0.5f, 1e-4f); // the target played through the fade
}

TEST_F(PoseTest, AnInterruptedFadeBlendsOnFromThePoseShown) {
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("b").addTrigger("c");
    c->addState("A", heldAt("a", 0.0f)).addState("B", heldAt("b", 1.0f)).addState("C", heldAt("c", 2.0f));
    c->addTransition("A", "B").when("b").duration(0.4f);
    c->addAnyStateTransition("C").when("c").duration(0.4f);
    Unit u = makeUnit(c);
    frame();
    u.animator->setTrigger("b");
    frames(10); // halfway: 0.5
    ASSERT_NEAR(u.body->transform().localPosition().y, 0.5f, 1e-4f);
    u.animator->setTrigger("c");
    frame();
    // From 0.5 towards 2 by 0.02 / 0.4 of the way; no jump to B's pose first.
    EXPECT_NEAR(u.body->transform().localPosition().y, 0.5f + 1.5f * 0.05f, 1e-4f);
    EXPECT_EQ(u.animator->currentStateName(), "B");
    EXPECT_EQ(u.animator->nextStateName(), "C");
    frames(20);
    EXPECT_EQ(u.animator->currentStateName(), "C");
    EXPECT_NEAR(u.body->transform().localPosition().y, 2.0f, 1e-5f);
}

TEST_F(PoseTest, NonLoopingClipsHoldTheirLastPose) {
    auto fall = clip("death", 0.5f);
    fall->track("body").rotation(0.0f, aboutY(0)).rotation(0.5f, aboutY(80));
    auto c = std::make_shared<AnimatorController>();
    c->addState("Death", fall);
    Unit u = makeUnit(c);
    frames(100);
    EXPECT_TRUE(sameRotation(u.body->transform().localRotation(), aboutY(80)));
}

TEST_F(PoseTest, TheEmptyPathIsTheObjectItselfAndMissingChildrenAreSkipped) {
    testsupport::LogCapture log;
    auto bob = clip("bob", 1.0f, true);
    bob->track("").scale(0.0f, {2, 2, 2}).scale(1.0f, {2, 2, 2});
    bob->track("body/tail").position(0.0f, {1, 1, 1});
    bob->track("body/armR").position(0.0f, {0, 3, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Bob", bob);
    Unit u = makeUnit(c);
    makeUnit(c, "other");
    frames(3);
    EXPECT_FLOAT_EQ(u.object->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(u.arm->transform().localPosition().y, 3.0f);
    EXPECT_EQ(log.count("Animator on \"unit\": no child \"body/tail\" to animate"), 1);
    EXPECT_EQ(log.lines().size(), 1u); // once per controller, not per unit

    // A bone destroyed later is left alone; the others still move.
    engine::destroy(u.arm);
    u.object->transform().setLocalScale({1, 1, 1});
    frames(3);
    EXPECT_FLOAT_EQ(u.object->transform().localScale().x, 2.0f);
}

// When the bones are bound again (the controller gained a state, or another
// controller came), a bone bound before keeps its rest pose: the posed value
// it shows at that moment must not become its rest.
TEST_F(PoseTest, BonesBoundBeforeKeepTheirRestPoseWhenTheLayoutChanges) {
    struct Case {
        const char* name;
        bool newController; // else the same controller gains a state
    };
    for (const Case& k : {Case{"state added", false}, Case{"new controller", true}}) {
        SCOPED_TRACE(k.name);
        auto raise = clip("raise", 1.0f, true);
        raise->track("body/armR").rotation(0.0f, aboutY(70)).rotation(1.0f, aboutY(70));
        auto idle = clip("idle", 1.0f, true);
        idle->track("body").position(0.0f, {0, 0.2f, 0}).position(1.0f, {0, 0.2f, 0});
        auto c = std::make_shared<AnimatorController>();
        c->addState("Raise", raise);
        Unit u = makeUnit(c);
        u.arm->transform().setLocalRotation(aboutY(-15));
        frame();
        ASSERT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(70)));
        if (k.newController) {
            auto other = std::make_shared<AnimatorController>();
            other->addState("Raise", raise).addState("Idle", idle);
            u.animator->setController(other);
        } else {
            c->addState("Idle", idle);
        }
        frame();
        u.animator->play("Idle");
        frame();
        EXPECT_TRUE(sameRotation(u.arm->transform().localRotation(), aboutY(-15)));
        EXPECT_NEAR(u.body->transform().localPosition().y, 0.2f, 1e-6f);
        engine::destroy(u.object);
    }
}

TEST_F(PoseTest, RebindTakesTheCurrentValuesAsTheRestPose) {
    auto nod = clip("nod", 1.0f, true);
    nod->track("body").rotation(0.0f, aboutY(30));
    auto other = clip("other", 1.0f, true);
    other->track("body/armR").position(0.0f, {0, 1, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Nod", nod).addState("Other", other);
    Unit u = makeUnit(c);
    frame();
    // The content rebuilt the body: a new one, turned 10 degrees at rest.
    engine::destroy(u.body);
    GameObject* body = GameObject::create("body", u.object);
    GameObject::create("armR", body);
    body->transform().setLocalRotation(aboutY(10));
    u.animator->rebind();
    u.animator->play("Other");
    frame();
    EXPECT_TRUE(sameRotation(body->transform().localRotation(), aboutY(10)));
    EXPECT_FLOAT_EQ(body->find("armR")->transform().localPosition().y, 1.0f);
}

} // namespace
} // namespace anim_test
