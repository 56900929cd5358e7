// The clock: game time at the time scale, and fixed steps of exactly 0.02 s of
// game time, 50 per game second at any frame rate, at most 8 in one frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Clock.h"

#include "support/Probe.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Clock;

// Runs frames of frameDelta seconds for realSeconds; returns the fixed steps taken.
long stepsOver(Clock& clock, float frameDelta, double realSeconds) {
    long steps = 0;
    const long frames = std::lround(realSeconds / frameDelta);
    for (long i = 0; i < frames; ++i)
        steps += clock.beginFrame(frameDelta);
    return steps;
}

TEST(ClockSteps, FiftyStepsPerGameSecondAtAnyFrameRate) {
    struct Case {
        float frameDelta;
        float timeScale;
        double realSeconds;
        long expected;
    };
    const Case cases[] = {
        {1.0f / 60, 1.0f, 10.0, 500},  {1.0f / 30, 1.0f, 10.0, 500}, {0.02f, 1.0f, 10.0, 500},
        {1.0f / 144, 1.0f, 10.0, 500}, {0.1f, 1.0f, 10.0, 500},      {0.016f, 1.0f, 3.2, 160},
        {1.0f / 60, 0.5f, 1.0, 25},    {1.0f / 30, 0.5f, 10.0, 250}, {0.02f, 0.5f, 2.0, 50},
        {1.0f / 60, 0.0f, 10.0, 0},    {1.0f / 60, 2.0f, 1.0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frameDelta) + " scale " + std::to_string(c.timeScale));
        Clock clock;
        clock.setTimeScale(c.timeScale);
        const long steps = stepsOver(clock, c.frameDelta, c.realSeconds);
        EXPECT_LE(std::labs(steps - c.expected), 1) << steps;
        EXPECT_NEAR(clock.time(), c.realSeconds * c.timeScale, 1e-3);
        EXPECT_NEAR(clock.unscaledTime(), c.realSeconds, 1e-3);
    }
}

TEST(ClockSteps, UnevenFramesStillGiveFiftyPerSecond) {
    Clock clock;
    const float pattern[] = {0.011f, 0.034f, 0.017f, 0.021f, 0.009f, 0.05f, 0.016f, 0.042f};
    long steps = 0;
    double elapsed = 0;
    for (int i = 0; i < 1000; ++i) {
        const float d = pattern[i % 8];
        steps += clock.beginFrame(d);
        elapsed += d;
    }
    EXPECT_LE(std::labs(steps - std::lround(elapsed * 50)), 1) << steps << " in " << elapsed << " s";
}

TEST(ClockSteps, AStallRunsAtMostEightStepsAndDropsTheBacklog) {
    Clock clock;
    clock.beginFrame(0.02f);
    const double before = clock.time();
    // A one-second frame counts as the longest frame allowed (0.25 s), of which only
    // 8 steps run; game time advances by those 8 steps alone, so it keeps counting
    // 50 steps per second.
    EXPECT_EQ(clock.beginFrame(1.0f), Clock::kMaxFixedStepsPerFrame);
    EXPECT_NEAR(clock.time() - before, 8 * 0.02, 1e-6);
    EXPECT_NEAR(clock.deltaTime(), 8 * 0.02, 1e-6);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime(), Clock::kMaxFrameDelta);
    // No catching up afterwards.
    EXPECT_EQ(clock.beginFrame(0.02f), 1);
    EXPECT_EQ(clock.beginFrame(0.02f), 1);
    // At half speed the longest frame is 0.125 s of game time: 6 steps, fewer than the cap.
    clock.setTimeScale(0.5f);
    const double halfBefore = clock.time();
    EXPECT_EQ(clock.beginFrame(1.0f), 6);
    EXPECT_NEAR(clock.time() - halfBefore, 0.125, 1e-6);
}

TEST(ClockSteps, GameTimeAndFixedStepsStayTogetherThroughStallsAndSpeedChanges) {
    Clock clock;
    long steps = 0;
    const float frames[] = {0.016f, 0.6f, 0.033f, 0.2f, 0.017f, 1.5f, 0.05f, 0.19f};
    const float scales[] = {1.0f, 2.0f, 0.5f, 1.0f, 3.0f};
    for (int i = 0; i < 400; ++i) {
        clock.setTimeScale(scales[(i / 7) % 5]);
        const int due = clock.beginFrame(frames[i % 8]);
        EXPECT_LE(due, Clock::kMaxFixedStepsPerFrame);
        steps += due;
        ASSERT_NEAR(clock.time(), steps * 0.02, 0.02 + 1e-4) << "frame " << i;
    }
}

TEST(ClockSteps, TimeNeverRunsBackwards) {
    Clock clock;
    clock.beginFrame(0.1f);
    EXPECT_EQ(clock.beginFrame(-0.5f), 0);
    EXPECT_NEAR(clock.time(), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.0f);
    clock.setTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(clock.timeScale(), 0.0f);
    EXPECT_EQ(clock.beginFrame(0.1f), 0);
    EXPECT_NEAR(clock.time(), 0.1, 1e-6);
    EXPECT_NEAR(clock.unscaledTime(), 0.2, 1e-6) << "real time still passes while paused";
}

TEST(ClockSteps, TheEngineRunsOneFixedUpdatePerStep) {
    testsupport::Journal journal;
    testsupport::TestEngine t;
    auto* p = engine::GameObject::create("obj")->addComponent<testsupport::Probe>(journal, "p");
    for (int i = 0; i < 600; ++i)
        t.engine.runFrame(1.0f / 60);
    EXPECT_LE(std::abs(p->count("fixedUpdate") - 500), 1);
    EXPECT_EQ(p->count("update"), 600);
    EXPECT_EQ(t.engine.clock().fixedStepCount(), p->count("fixedUpdate"));

    engine::Time::setTimeScale(0.0f);
    const int before = p->count("fixedUpdate");
    t.steps(100);
    EXPECT_EQ(p->count("fixedUpdate"), before) << "no steps while paused";
    EXPECT_EQ(p->count("update"), 700) << "frames still run";

    engine::Time::setTimeScale(1.0f);
    t.engine.runFrame(1.0f);
    EXPECT_EQ(p->count("fixedUpdate"), before + 8);
}

TEST(ClockSteps, RunForAdvancesGameTime) {
    testsupport::TestEngine t;
    t.engine.runFor(2.0f);
    EXPECT_NEAR(t.engine.clock().time(), 2.0, 1e-4);
    EXPECT_EQ(t.engine.clock().fixedStepCount(), 100);
    t.engine.runFor(1.0f, 1.0f / 30);
    EXPECT_NEAR(t.engine.clock().time(), 3.0, 1.0 / 30);
    EXPECT_LE(std::abs(t.engine.clock().fixedStepCount() - 150), 1);
    // Paused: the loop ends after a bounded number of frames.
    engine::Time::setTimeScale(0.0f);
    t.engine.runFor(1.0f);
    EXPECT_GT(t.engine.clock().frameCount(), 0);
}

} // namespace
