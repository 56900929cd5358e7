// Easing curves: every curve starts at exactly 0 and ends at exactly 1 (so a
// finished tween lands on its end value), a few known midpoints, overshoot of
// the Back curves.
#include "engine/time/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace {

using engine::Ease;
using engine::evaluateEase;

TEST(TweenEase, EveryCurveRunsFromExactlyZeroToExactlyOne) {
    std::set<std::string> names;
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(engine::easeName(e)));
        names.insert(std::string(engine::easeName(e)));
        EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
        // Outside 0..1 the progress is clamped.
        EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
        // Just inside the ends the curve is already close to them (no jump
        // other than the tiny one pinned at the exponential curves' ends).
        EXPECT_NEAR(evaluateEase(e, 1e-6f), 0.0f, 2e-3f);
        EXPECT_NEAR(evaluateEase(e, 1.0f - 1e-6f), 1.0f, 2e-3f);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(engine::kEaseCount)) << "every curve has its own name";
}

TEST(TweenEase, KnownMidpoints) {
    const float s = std::sin(std::numbers::pi_v<float> / 4.0f); // sin 45°
    struct Case {
        Ease ease;
        float t;
        float expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 0.5f},         {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutSine, 0.5f, s},           {Ease::InSine, 0.5f, 1.0f - s},   {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutQuint, 0.5f, 0.5f},     {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::easeName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(TweenEase, BackCurvesOvershootAndTheOthersStayInRangeWhereTheyShould) {
    float minIn = 1.0f, maxOut = 0.0f;
    for (int i = 1; i < 100; ++i) {
        const float t = i / 100.0f;
        minIn = std::min(minIn, evaluateEase(Ease::InBack, t));
        maxOut = std::max(maxOut, evaluateEase(Ease::OutBack, t));
        for (Ease e :
             {Ease::Linear, Ease::OutQuad, Ease::InOutQuint, Ease::OutExpo, Ease::InSine, Ease::OutCirc}) {
            const float v = evaluateEase(e, t);
            EXPECT_GE(v, 0.0f) << engine::easeName(e) << " at " << t;
            EXPECT_LE(v, 1.0f) << engine::easeName(e) << " at " << t;
        }
    }
    EXPECT_LT(minIn, -0.05f);
    EXPECT_GT(maxOut, 1.05f);
}

} // namespace
