// The frame-rate watchdog lowering the render resolution of a slow game, and
// the never-sleep switch of GameAdaptation, on the 450 x 800 virtual screen.
#include "game/platform/FPSDisplay.h"
#include "game/platform/GameAdaptation.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::GameObject;
using engine::platform::Display;

class FpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Display::reset();
        Display::setVirtualSize(450, 800);
        fps = GameObject::create("fps")->addComponent<FPSDisplay>();
    }
    void TearDown() override { Display::reset(); }

    struct Change {
        double at; // game time of the frame that changed the resolution
        int w, h;
    };
    // Frames at a steady rate for this many seconds of real time; notes every
    // resolution change.
    void run(float seconds, float framesPerSecond) {
        const int frames = static_cast<int>(std::lround(seconds * framesPerSecond));
        for (int i = 0; i < frames; ++i) {
            const int w = Display::width(), h = Display::height();
            te.engine.runFrame(1.0f / framesPerSecond);
            if (Display::width() != w || Display::height() != h)
                changes.push_back({te.engine.clock().time(), Display::width(), Display::height()});
        }
    }

    testsupport::TestEngine te;
    FPSDisplay* fps = nullptr;
    std::vector<Change> changes;
};

TEST_F(FpsTest, RemembersTheScreenItStartedOn) {
    EXPECT_EQ(fps->initScreenW, 450);
    EXPECT_EQ(fps->initScreenH, 800);
    EXPECT_FLOAT_EQ(fps->ScreenNum, 1.0f);
}

TEST_F(FpsTest, ASteadyTwentyFramesASecondLowersTheResolutionTwiceFiveSecondsApart) {
    run(60.0f, 20.0f);
    ASSERT_EQ(changes.size(), 2u);
    // 90 % and 80 %, each truncated: 0.8 in single precision is a hair below,
    // so 800 x 0.79999995 gives 639.
    EXPECT_EQ(changes[0].w, 405);
    EXPECT_EQ(changes[0].h, 720);
    EXPECT_EQ(changes[1].w, 359);
    EXPECT_EQ(changes[1].h, 639);
    // More than 5 s of game time, and not much more at 20 frames a second.
    EXPECT_GT(changes[0].at, 5.0);
    EXPECT_LE(changes[0].at, 5.1);
    EXPECT_GT(changes[1].at - changes[0].at, 5.0);
    EXPECT_LE(changes[1].at - changes[0].at, 5.1);
    EXPECT_NEAR(fps->deltaTime, 0.05f, 1e-4f);
    EXPECT_TRUE(fps->ScreenNum <= 0.8f);

    // Asked directly it stays where it is, too.
    fps->changeSCreen();
    EXPECT_EQ(Display::width(), 359);
    EXPECT_EQ(Display::height(), 639);
}

TEST_F(FpsTest, NoReductionWhileTheGameIsPaused) {
    run(4.0f, 20.0f);
    te.engine.clock().setTimeScale(0.0f);
    run(20.0f, 20.0f);
    EXPECT_TRUE(changes.empty());
    EXPECT_NEAR(fps->tt, 4.0f, 1e-3f);

    // Game time goes on from 4 s: the first step comes about 1 s after resuming.
    te.engine.clock().setTimeScale(1.0f);
    run(0.9f, 20.0f);
    EXPECT_TRUE(changes.empty());
    run(0.3f, 20.0f);
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(FpsTest, TwentyFiveFramesASecondOrMoreNeverChangeTheResolution) {
    for (float rate : {25.0f, 30.0f, 60.0f}) {
        SCOPED_TRACE(rate);
        run(30.0f, rate);
        EXPECT_TRUE(changes.empty());
        EXPECT_FLOAT_EQ(fps->ScreenNum, 1.0f);
    }
    EXPECT_FALSE(Display::resolutionSet());
}

TEST_F(FpsTest, ASlowSpellCountsOnlyOnceTheSmoothedRateIsBelowTwentyFive) {
    // Fast for 10 s, then slow: the smoothed frame time needs a moment to climb,
    // but the 5 s of game time since the start have long passed.
    run(10.0f, 60.0f);
    run(0.5f, 20.0f); // after 10 slow frames the smoothed time has climbed from 1/60 s to 0.038 s
    EXPECT_TRUE(changes.empty());
    run(1.0f, 20.0f);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].w, 405);
}

TEST(GameAdaptationTest, KeepsTheScreenAwakeFromItsCreation) {
    Display::reset();
    testsupport::TestEngine te;
    EXPECT_FALSE(Display::neverSleep());
    GameObject::create("adaptation")->addComponent<GameAdaptation>();
    EXPECT_TRUE(Display::neverSleep());
    Display::reset();
}

} // namespace
