// The motion and placement components: the background's endless slow drift
// and the one-time copy of another object's world position.
#include "game/platform/backGroundMove.h"
#include "game/platform/positionCopy.h"

#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// The tolerance is up to the caller, because the drift is checked after hundreds of frames, where
// a small offset in time shows up as a few units.
void expectNear(const glm::vec2& got, const glm::vec2& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

void expectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        bg = GameObject::create("bg");
        mover = bg->addComponent<backGroundMove>();
        // Start the drift now, so that the times in the tests count from here, give or take this
        // one short step.
        te.steps(1); // it starts
    }
    // Frames of 0.1 s; the drift is far too slow to need finer ones.
    void seconds(float s) {
        // Rounded to whole frames: 60 s make 600 frames of 0.1 s.
        const int frames = static_cast<int>(s * 10.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            te.engine.runFrame(0.1f);
    }
    glm::vec2 at() const { return bg->rectTransform().anchoredPosition; }

    testsupport::TestEngine te;
    GameObject* bg = nullptr;
    backGroundMove* mover = nullptr;
};

TEST_F(BackgroundTest, DriftsOutAndBackEveryFourMinutesForEver) {
    // Halfway out on the default curve (out-quad): three quarters of the way.
    seconds(60.0f);
    // One way takes 120 s, so 60 s is t = 0.5, and out-quad gives 1 - 0.5 x 0.5 = 0.75: 0.75 x
    // 1400 = 1050 and 0.75 x 1560 = 1170.
    expectNear(at(), {-1050.0f, -1170.0f}, 5.0f);
    seconds(60.0f);
    expectNear(at(), {-1400.0f, -1560.0f}, 1.0f);
    seconds(120.0f);
    expectNear(at(), {0.0f, 0.0f}, 1.0f);
    // And again.
    seconds(120.0f);
    expectNear(at(), {-1400.0f, -1560.0f}, 1.0f);
    seconds(120.0f);
    expectNear(at(), {0.0f, 0.0f}, 1.0f);
    // After two full rounds the tween must still be running; one with a fixed number of loops
    // could have stopped at the starting point unnoticed.
    EXPECT_TRUE(engine::tween::isTweening(bg));
}

TEST_F(BackgroundTest, RemovingTheComponentStopsTheDriftWhereItIs) {
    seconds(10.0f);
    const glm::vec2 stopped = at();
    ASSERT_NE(stopped, glm::vec2(0.0f));
    // Destroys only the component. The tween belongs to the object, which lives on, so it would
    // keep moving the background if it weren't stopped along with the component.
    engine::destroy(mover);
    seconds(10.0f);
    EXPECT_EQ(at(), stopped);
    EXPECT_FALSE(engine::tween::isTweening(bg));
    EXPECT_TRUE(bg->isAlive());
}

TEST(PositionCopyTest, MovesOnceToTheTargetsWorldPosition) {
    testsupport::TestEngine te;
    GameObject* holder = GameObject::create("holder");
    holder->transform().setLocalPosition({10, 0, 0});
    holder->transform().setLocalScale(glm::vec3(2.0f));
    GameObject* target = GameObject::create("target", holder);
    // The holder's scale applies before its offset: 10 + 2 x 1 = 12, 2 x 2 = 4 and 2 x 3 = 6.
    target->transform().setLocalPosition({1, 2, 3}); // world (12, 4, 6)

    GameObject* other = GameObject::create("other");
    other->transform().setLocalPosition({-5, 0, 0});
    GameObject* follower = GameObject::create("follower", other);
    // The follower's own parent stands at x = -5, so copying the local position, or writing the
    // world position as a local one, would miss the expected place.
    follower->addComponent<positionCopy>()->target = target;
    te.steps(1);
    expectNear(follower->transform().position(), {12, 4, 6});

    // Only when it starts: later moves of the target are not followed.
    target->transform().setLocalPosition({0, 0, 0});
    te.steps(2);
    expectNear(follower->transform().position(), {12, 4, 6});
}

TEST(PositionCopyTest, WithoutATargetItStaysPut) {
    testsupport::TestEngine te;
    GameObject* gone = GameObject::create("gone");
    GameObject* a = GameObject::create("a");
    a->transform().setLocalPosition({1, 2, 3});
    a->addComponent<positionCopy>();
    GameObject* b = GameObject::create("b");
    b->transform().setLocalPosition({4, 5, 6});
    b->addComponent<positionCopy>()->target = gone;
    // Two ways to have no target: a never gets one, and the target of b is destroyed before b
    // starts. Both must keep their positions.
    engine::destroy(gone);
    te.steps(1);
    expectNear(a->transform().position(), {1, 2, 3});
    expectNear(b->transform().position(), {4, 5, 6});
}

} // namespace
