/*
 * Checks how the active animators are listed and stepped together as frames run. Tests build units
 * on a one-state looping controller or one of their own, advance time with frame() or frames(),
 * then read normalizedTime() for the time an animator received and activeCount() for list
 * membership. The count is shared by all animators, so each expected number covers every unit the
 * test has made so far.
 */
#include "AnimTestSupport.h"

namespace anim_test {
namespace {

using SystemTest = AnimTest;
using engine::anim::AnimationSystem;

std::shared_ptr<AnimatorController> looping(float length = 1.0f) {
    auto c = std::make_shared<AnimatorController>();
    c->addState("Loop", clip("loop", length, true));
    return c;
}

TEST_F(SystemTest, OnlyActiveAnimatorsAreListedAndStepped) {
    Unit a = makeUnit(looping(), "a");
    Unit b = makeUnit(looping(), "b");
    Unit c = makeUnit(looping(), "c");
    EXPECT_EQ(AnimationSystem::activeCount(), 3u);
    b.animator->setEnabled(false);
    c.object->setActive(false);
    EXPECT_EQ(AnimationSystem::activeCount(), 1u);
    frames(10);
    // Ten default frames of 0.02 s make 0.2 s, which is 0.2 of the 1 s loop.
    EXPECT_NEAR(a.animator->normalizedTime(), 0.2f, 1e-5f);
    EXPECT_EQ(b.animator->normalizedTime(), 0.0f);
    EXPECT_EQ(c.animator->normalizedTime(), 0.0f);
    c.object->setActive(true);
    engine::destroy(a.object);
    // Only c counts: b is still disabled, and a leaves the list on destroy, without a frame in
    // between.
    EXPECT_EQ(AnimationSystem::activeCount(), 1u);
    frames(10);
    EXPECT_NEAR(c.animator->normalizedTime(), 0.2f, 1e-5f);
}

TEST_F(SystemTest, AnimatorsEnabledDuringAPassStartWithTheNext) {
    auto c = clip("spawn", 1.0f);
    c->addEvent(0.1f, "spawn");
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->addState("Spawn", c);
    Unit spawner = makeUnit(ctrl, "spawner");
    Unit late = makeUnit(looping(), "late");
    late.animator->setEnabled(false);
    Unit gone = makeUnit(looping(), "gone");
    // Inside the pass: switch one animator on and destroy another one that
    // comes later in the list.
    spawner.recorder->action = [&](const AnimationEvent&) {
        // This runs while the animators are being stepped, so the list gains one entry and loses
        // another in the middle of the pass.
        late.animator->setEnabled(true);
        engine::destroy(gone.object);
    };
    // Goes false once the object is destroyed, which the raw pointer in gone could not show.
    engine::Ref<GameObject> goneRef(gone.object);
    frames(5); // the event arrives in the 5th frame
    EXPECT_EQ(spawner.recorder->count("spawn"), 1);
    EXPECT_FALSE(goneRef);
    // Enabled during the fifth pass, it got no time from that pass; the next frame gives it its
    // first 0.02 s.
    EXPECT_EQ(late.animator->normalizedTime(), 0.0f);
    frame();
    EXPECT_NEAR(late.animator->normalizedTime(), 0.02f, 1e-5f);
    EXPECT_EQ(AnimationSystem::activeCount(), 2u);
}

TEST_F(SystemTest, UnscaledAnimatorsPlayWhileTheGameIsPaused) {
    Unit game = makeUnit(looping(), "game");
    Unit menu = makeUnit(looping(), "menu");
    menu.animator->setUnscaledTime(true);
    t.engine.clock().setTimeScale(0.0f);
    frames(10);
    EXPECT_EQ(game.animator->normalizedTime(), 0.0f);
    EXPECT_NEAR(menu.animator->normalizedTime(), 0.2f, 1e-5f);
    t.engine.clock().setTimeScale(1.0f);
}

TEST_F(SystemTest, LeavingASceneTakesItsAnimatorsOffTheList) {
    t.engine.scenes().registerScene("next", [](engine::Scene&) {});
    makeUnit(looping(), "a");
    makeUnit(looping(), "b");
    EXPECT_EQ(AnimationSystem::activeCount(), 2u);
    t.engine.scenes().loadScene("next");
    // The count is read only after a frame has run, which lets the requested load take place.
    frame();
    EXPECT_EQ(AnimationSystem::activeCount(), 0u);
}

TEST_F(SystemTest, AnimatorsWaitForTheirObjectToBeBuilt) {
    // Inside a construction the animator neither wakes nor steps; its tree is
    // complete by the time it first runs, so every bone is found.
    auto wave = clip("wave", 1.0f, true);
    wave->track("body/armR").position(0.0f, {0, 5, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addState("Wave", wave);
    testsupport::LogCapture log;
    // The animator is added before its bones exist, so it must stay off the list until
    // endConstruction().
    t.engine.beginConstruction();
    GameObject* root = GameObject::create("built");
    auto* animator = root->addComponent<Animator>(c);
    GameObject* body = GameObject::create("body", root);
    GameObject* arm = GameObject::create("armR", body);
    EXPECT_EQ(AnimationSystem::activeCount(), 0u);
    t.engine.endConstruction();
    EXPECT_EQ(AnimationSystem::activeCount(), 1u);
    frame();
    // The track's only key is at time 0, so y is already 5 after one frame.
    EXPECT_FLOAT_EQ(arm->transform().localPosition().y, 5.0f);
    EXPECT_EQ(animator->currentStateName(), "Wave");
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
} // namespace anim_test
