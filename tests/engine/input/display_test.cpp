/*
 * Checks the static Display state: the virtual screen that stands in without a window, a safe area
 * put in its place, a render resolution, the dots per inch and, with SDL's video running, a real
 * hidden window. That state is shared by the whole process, so the fixture resets it before and
 * after each test. The video fixture builds on the plain one and takes its window and the SDL
 * subsystem down after Display has been reset.
 */
#include "engine/platform/Display.h"

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::platform::Display;
using engine::platform::ScreenRect;

namespace {

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { Display::reset(); }
    void TearDown() override {
        Display::reset();
        // The dots per inch are set through a call of their own, so they are put back here too;
        // 326 from one test must not reach the next.
        engine::platform::setScreenDpiForTests(0.0f);
    }
};

TEST_F(DisplayTest, WithoutAWindowTheVirtualScreenIsUsed) {
    EXPECT_EQ(Display::width(), 450);
    EXPECT_EQ(Display::height(), 800);
    EXPECT_EQ(Display::safeArea(), (ScreenRect{0, 0, 450, 800}));
    Display::setVirtualSize(1080, 1920, 3.0f);
    EXPECT_EQ(Display::width(), 1080);
    EXPECT_EQ(Display::height(), 1920);
    EXPECT_EQ(Display::size(), glm::ivec2(1080, 1920));
    // The third argument is pixels per window point: 1080 / 3 = 360 and 1920 / 3 = 640.
    EXPECT_EQ(Display::windowSize(), glm::ivec2(360, 640));
    EXPECT_EQ(Display::safeArea(), (ScreenRect{0, 0, 1080, 1920}));
}

TEST_F(DisplayTest, ASafeAreaSetByATestIsReportedUntilCleared) {
    const ScreenRect notch{0, 0, 450, 760};
    Display::setSafeAreaForTests(notch);
    EXPECT_EQ(Display::safeArea(), notch);
    Display::clearSafeAreaForTests();
    EXPECT_EQ(Display::safeArea(), (ScreenRect{0, 0, 450, 800}));
}

TEST_F(DisplayTest, ARenderResolutionBecomesTheScreenSize) {
    // Lowering the resolution to 90 % and then 80 %, as the frame-rate watch does.
    Display::setResolution(405, 720);
    EXPECT_TRUE(Display::resolutionSet());
    EXPECT_EQ(Display::width(), 405);
    EXPECT_EQ(Display::height(), 720);
    EXPECT_EQ(Display::size(), glm::ivec2(405, 720));
    EXPECT_EQ(Display::safeArea(), (ScreenRect{0, 0, 405, 720}));
    EXPECT_EQ(Display::drawableSize(), glm::ivec2(450, 800)) << "the window itself keeps its size";
    // Zero and negative sizes are raised to 1 on each axis.
    Display::setResolution(0, -5);
    EXPECT_EQ(Display::width(), 1);
    EXPECT_EQ(Display::height(), 1);
}

TEST_F(DisplayTest, DotsPerInchComeFromTheScreen) {
    engine::platform::setScreenDpiForTests(326.0f);
    EXPECT_FLOAT_EQ(Display::dpi(), 326.0f);
}

// With SDL's video running (the dummy driver in tests), the real window's size
// and the screen saver are used.
class DisplayVideoTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video driver: " << SDL_GetError();
        video = true;
    }
    // GoogleTest runs this also after a skip in SetUp, so window and video tell what there is to
    // take down. Display is reset while the window still exists.
    void TearDown() override {
        DisplayTest::TearDown();
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool video = false;
    SDL_Window* window = nullptr;
};

TEST_F(DisplayVideoTest, NeverSleepTurnsTheScreenSaverOffAndOn) {
    Display::setNeverSleep(true);
    EXPECT_TRUE(Display::neverSleep());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    Display::setNeverSleep(false);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST_F(DisplayVideoTest, AnAttachedWindowGivesTheSizeAndTheMapping) {
    window = SDL_CreateWindow("display test", 0, 0, 300, 500, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Display::attachWindow(window);
    EXPECT_EQ(Display::window(), window);
    EXPECT_EQ(Display::width(), 300);
    EXPECT_EQ(Display::height(), 500);
    // Screen y counts from the bottom: 500 - 50 = 450.
    EXPECT_EQ(Display::windowToScreen(30, 50), glm::vec2(30, 450));

    // A pointer event of this window arrives at the same pixel.
    engine::Input::reset();
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 50;
    engine::Input::handleEvent(e);
    engine::Input::beginFrame();
    EXPECT_EQ(engine::Input::mousePosition(), glm::vec2(30, 450));
    engine::Input::reset();
}

} // namespace
