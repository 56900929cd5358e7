/*
 * Checks which value the screen density comes from: an override for tests, the density SDL reports
 * for display 0, or a default that can be set.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class ScreenDpi : public ::testing::Test {
protected:
    // The override and the default outlive a single test, so both are put back; a default left at
    // 240 would fail the tests that expect 160.
    void TearDown() override {
        engine::platform::setScreenDpiForTests(0.0f);
        engine::platform::setDefaultScreenDpi(engine::platform::kDefaultScreenDpi);
    }
};

TEST_F(ScreenDpi, WithoutVideoTheDefaultStandsIn) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video is running in this process";
    EXPECT_EQ(engine::platform::screenDpi(), 160.0f);
    engine::platform::setDefaultScreenDpi(240.0f);
    EXPECT_EQ(engine::platform::screenDpi(), 240.0f);
    engine::platform::setDefaultScreenDpi(0.0f); // ignored
    engine::platform::setDefaultScreenDpi(-5.0f);
    EXPECT_EQ(engine::platform::screenDpi(), 240.0f);
}

TEST_F(ScreenDpi, OverrideWinsUntilCleared) {
    engine::platform::setScreenDpiForTests(480.0f);
    EXPECT_EQ(engine::platform::screenDpi(), 480.0f);
    engine::platform::setScreenDpiForTests(0.0f);
    EXPECT_EQ(engine::platform::screenDpi(), 160.0f);
}

TEST_F(ScreenDpi, DisplayWithoutADensityFallsBackToTheDefault) {
    // The dummy video driver (set for every test) reports no density.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const float dpi = engine::platform::screenDpi();
    float reported = 0.0f;
    // Asking SDL directly lets the test hold on a driver that does report a density too.
    if (SDL_GetDisplayDPI(0, &reported, nullptr, nullptr) == 0 && reported > 0.0f)
        EXPECT_EQ(dpi, reported);
    else
        EXPECT_EQ(dpi, 160.0f);
    // Video left running would make WithoutVideoTheDefaultStandsIn skip itself if it ran later in
    // this process.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
