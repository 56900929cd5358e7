// Trails (points recorded as the object moves, expiring after their time) and
// line renderers (points, widths and colours along the line), and the
// gradient both colour themselves with.
#include "engine/core/GameObject.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Clock.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TrailTest : public ::testing::Test {
protected:
    // The minimum distance of 0.05 lies between the two step sizes the tests use: a move of 0.1
    // earns a point, a move of 0.01 does not.
    TrailRenderer* trail(float time) {
        GameObject* o = GameObject::create("Arrow");
        auto* tr = o->addComponent<TrailRenderer>();
        tr->setTime(time);
        tr->setMinVertexDistance(0.05f);
        return tr;
    }
    // One frame after moving the object by step along x.
    void moveAndStep(TrailRenderer* tr, float step) {
        // The object moves before the frame runs, so that frame already sees the new place.
        Transform& tf = tr->transform();
        tf.setPosition(tf.position() + glm::vec3(step, 0, 0));
        t.steps(1);
    }
    // The recording switch is static and shared by all trails. Left off by one test, it would keep
    // the trails of the next ones empty.
    void TearDown() override { TrailRenderer::setRecording(true); }
    testsupport::TestEngine t;
};

TEST_F(TrailTest, PointsOlderThanTheTimeFallOff) {
    TrailRenderer* tr = trail(0.5f);
    for (int i = 0; i < 100; ++i)
        moveAndStep(tr, 0.1f);
    // 0.5 s at 50 frames a second: about 25 points, none older than 0.5 s.
    EXPECT_NEAR(tr->positionCount(), 26, 1);
    // Births are measured on the same clock as Time::time(), so the difference is the point's age;
    // the small allowance is for rounding.
    const double now = Time::time();
    for (const auto& p : tr->points())
        EXPECT_LE(now - p.birth, 0.5 + 1e-6);
    // The newest point is where the object is, oldest first.
    EXPECT_NEAR(tr->points().back().position.x, tr->transform().position().x, 1e-5f);
    // The object moves towards larger x, so older points have smaller x: after 100 steps the
    // newest is at 10 and the oldest near 7.5.
    EXPECT_LT(tr->points().front().position.x, tr->points().back().position.x);
}

TEST_F(TrailTest, AStillObjectAddsNoPointsAndItsTrailRunsOut) {
    TrailRenderer* tr = trail(0.3f);
    for (int i = 0; i < 10; ++i)
        moveAndStep(tr, 0.1f);
    // Ten frames take 0.2 s, less than the trail's 0.3 s. Nothing expires in the next frame, so an
    // equal count there means that no point was added.
    const int n = tr->positionCount();
    moveAndStep(tr, 0.01f); // below the minimum distance
    EXPECT_EQ(tr->positionCount(), n);
    // Longer than the 0.3 s a point lives, with the object standing still.
    t.seconds(0.5f);
    EXPECT_LE(tr->positionCount(), 1);
}

TEST_F(TrailTest, TimeZeroErasesTheTrailUntilItIsGivenATimeAgain) {
    TrailRenderer* tr = trail(0.8f);
    for (int i = 0; i < 10; ++i)
        moveAndStep(tr, 0.1f);
    ASSERT_GT(tr->positionCount(), 5);
    tr->setTime(0.0f);
    // Setting the time to zero empties the trail at once, without waiting for a frame; the moves
    // that follow add nothing either.
    EXPECT_EQ(tr->positionCount(), 0);
    for (int i = 0; i < 5; ++i)
        moveAndStep(tr, 0.1f);
    EXPECT_EQ(tr->positionCount(), 0);
    tr->setTime(0.8f);
    for (int i = 0; i < 5; ++i)
        moveAndStep(tr, 0.1f);
    // Five moves give exactly five points: nothing erased comes back, and five frames (0.1 s) are
    // too short for one to expire.
    EXPECT_EQ(tr->positionCount(), 5);
}

TEST_F(TrailTest, EnablingStartsAfreshWhereTheObjectIs) {
    TrailRenderer* tr = trail(1.0f);
    for (int i = 0; i < 10; ++i)
        moveAndStep(tr, 0.1f);
    tr->gameObject().setActive(false);
    // The object jumps while inactive. Had the old points been kept, the trail would stretch from
    // x = 1 to x = 50.
    tr->transform().setPosition({50, 0, 0}); // back in the pool, then reused elsewhere
    tr->gameObject().setActive(true);
    // Enabling itself puts down the first point, before another frame has run.
    ASSERT_EQ(tr->positionCount(), 1);
    EXPECT_EQ(tr->points().front().position, glm::vec3(50, 0, 0));
    tr->clear();
    EXPECT_EQ(tr->positionCount(), 0);
}

// The simulator turns recording off for its run: no trail keeps points, not
// even one enabled meanwhile, and once recording is back each trail starts
// afresh where its object is, with nothing left from before.
TEST_F(TrailTest, WithRecordingOffTrailsHoldNothingAndStartAfreshAfter) {
    TrailRenderer* flying = trail(1.0f);
    for (int i = 0; i < 10; ++i)
        moveAndStep(flying, 0.1f);
    ASSERT_GT(flying->positionCount(), 5);
    // This trail is disabled before recording stops and enabled during the pause. Enabling
    // normally puts down a point at once, so it needs a check apart from the moving trail.
    TrailRenderer* pooled = trail(1.0f);
    pooled->gameObject().setActive(false);

    TrailRenderer::setRecording(false);
    moveAndStep(flying, 0.1f);
    EXPECT_EQ(flying->positionCount(), 0);
    pooled->gameObject().setActive(true);
    EXPECT_EQ(pooled->positionCount(), 0);
    for (int i = 0; i < 5; ++i)
        moveAndStep(flying, 0.1f);
    EXPECT_EQ(flying->positionCount(), 0);

    TrailRenderer::setRecording(true);
    moveAndStep(flying, 0.1f);
    ASSERT_EQ(flying->positionCount(), 1);
    EXPECT_EQ(flying->points().front().position, flying->transform().position());
    moveAndStep(flying, 0.1f);
    // After the fresh start each move adds one point again.
    EXPECT_EQ(flying->positionCount(), 2);
}

TEST_F(TrailTest, NotEmittingKeepsOldPointsUntilTheyExpire) {
    TrailRenderer* tr = trail(0.2f);
    for (int i = 0; i < 10; ++i)
        moveAndStep(tr, 0.1f);
    tr->setEmitting(false);
    // Ten frames at 0.02 s equal the 0.2 s a point lives, so the oldest is due to go in the next
    // frame. The object still moves far enough for a new point, so a count of n - 1 shows that
    // none was added.
    const int n = tr->positionCount();
    moveAndStep(tr, 0.1f);
    EXPECT_EQ(tr->positionCount(), n - 1);
    t.seconds(0.3f);
    EXPECT_EQ(tr->positionCount(), 0);
}

// One sample of the gradient: the place asked for and the colour and alpha expected there.
struct GradientCase {
    float t;
    glm::vec4 want;
};

TEST(Gradient, BlendsColourAndAlphaKeysSeparatelyAndHoldsAtTheEnds) {
    Gradient g;
    // Colour keys sit at 0.5 and 1, alpha keys at 0 and 1. At 0.25 the colour is still held at red
    // while alpha is 0.7 + 0.25 * 0.2 = 0.75; at 0.75 the colour is halfway to blue and alpha is
    // 0.85.
    g.setKeys({{{1, 0, 0}, 0.5f}, {{0, 0, 1}, 1.0f}}, {{0.7f, 0.0f}, {0.9f, 1.0f}});
    const GradientCase cases[] = {
        {-1.0f, {1, 0, 0, 0.7f}},        {0.0f, {1, 0, 0, 0.7f}}, {0.25f, {1, 0, 0, 0.75f}},
        {0.75f, {0.5f, 0, 0.5f, 0.85f}}, {1.0f, {0, 0, 1, 0.9f}}, {2.0f, {0, 0, 1, 0.9f}},
    };
    for (const auto& c : cases) {
        const glm::vec4 got = g.evaluate(c.t);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.want[i], 1e-5f) << "t=" << c.t << " channel " << i;
    }
    // Without keys a gradient is opaque white.
    EXPECT_EQ(Gradient().evaluate(0.3f), glm::vec4(1.0f));
    Gradient unsorted;
    // Keys may come in any order: red, given last, is still the colour at 0. With no alpha keys
    // alpha is 1.
    unsorted.setKeys({{{0, 1, 0}, 1.0f}, {{1, 0, 0}, 0.0f}}, {});
    EXPECT_EQ(unsorted.evaluate(0.0f), glm::vec4(1, 0, 0, 1));
}

class LineTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the engine must stand before the line,
    // whose object is created in its initialiser.
    testsupport::TestEngine t;
    LineRenderer* line = GameObject::create("Line")->addComponent<LineRenderer>();
};

TEST_F(LineTest, PositionCountGrowsAndShrinksKeepingTheFirstPoints) {
    line->setPositionCount(2);
    line->setPosition(0, {1, 0, 0});
    line->setPosition(1, {2, 0, 0});
    line->setPosition(2, {9, 9, 9}); // beyond the count: ignored
    line->setPositionCount(3);
    // The added point starts at zero; the ignored write of 9, 9, 9 was not kept for later.
    EXPECT_EQ(line->positions(), (std::vector<glm::vec3>{{1, 0, 0}, {2, 0, 0}, {0, 0, 0}}));
    line->setPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
    EXPECT_EQ(line->position(0), glm::vec3(1, 0, 0));
    // Reading beyond the count gives zero, and below a negative count is taken as none.
    EXPECT_EQ(line->position(5), glm::vec3(0.0f));
    line->setPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(LineTest, ColoursAndWidthsBlendAlongTheLineAndKeepAlphaAboveOne) {
    line->setStartColor({1, 0, 0, 3});
    line->setEndColor({0, 0, 1, 0});
    line->setStartWidth(1.0f);
    line->setEndWidth(0.0f);
    EXPECT_EQ(line->startColor(), glm::vec4(1, 0, 0, 3)); // kept as given
    EXPECT_EQ(line->colorAt(0.0f), glm::vec4(1, 0, 0, 3));
    EXPECT_EQ(line->colorAt(1.0f), glm::vec4(0, 0, 1, 0));
    // Alpha goes from 3 to 0, so the middle is 1.5; limiting the ends to 1 first would give 0.5.
    EXPECT_EQ(line->colorAt(0.5f), glm::vec4(0.5f, 0, 0.5f, 1.5f));
    EXPECT_FLOAT_EQ(line->widthAt(0.25f), 0.75f);
    // Places beyond the end hold the end width. Carrying the slope on to 3 would give -2.
    EXPECT_FLOAT_EQ(line->widthAt(3.0f), 0.0f);
}

TEST_F(LineTest, LocalPointsFollowTheObject) {
    line->setPositions({{0, 0, 0}, {1, 0, 0}});
    line->transform().setPosition({10, 0, 0});
    // Points count as world positions by default, so moving the object leaves them alone. In local
    // space the same stored point becomes 1 + 10 = 11.
    EXPECT_EQ(line->worldPositions()[1], glm::vec3(1, 0, 0));
    line->setUseWorldSpace(false);
    EXPECT_EQ(line->worldPositions()[1], glm::vec3(11, 0, 0));
}

} // namespace
