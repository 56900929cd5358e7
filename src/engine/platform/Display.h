// The screen the game draws on: its size in pixels, the safe area that no
// notch or rounded corner covers, the resolution the game renders at, keeping
// the screen awake, and the mapping from window coordinates to screen pixels.
//
// Screen pixels have their origin at the bottom-left corner, x to the right
// and y up, and span width() x height(). With a window they are the window's
// drawable pixels (so HiDPI windows report real pixels, not points), or the
// render resolution once setResolution() was called. Without a window
// (headless runs, tests) a virtual screen stands in, 450 x 800 by default.
#pragma once

#include <glm/vec2.hpp>

struct SDL_Window;

namespace engine::platform {

struct ScreenRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Display {
public:
    static constexpr int kDefaultVirtualWidth = 450;
    static constexpr int kDefaultVirtualHeight = 800;

    // Screen size in pixels: the render resolution when one was set, else the
    // drawable size of the window, else the virtual screen.
    [[nodiscard]] static int width();
    [[nodiscard]] static int height();
    // Both at once (one question to the window instead of two).
    [[nodiscard]] static glm::ivec2 size();
    // The window's drawable size in pixels (the virtual size without a window),
    // whatever render resolution was set.
    [[nodiscard]] static glm::ivec2 drawableSize();
    // The window's size in the units SDL reports pointer positions in (points
    // on HiDPI systems).
    [[nodiscard]] static glm::ivec2 windowSize();

    // The part of the screen that is safe for controls, in screen pixels.
    // The whole screen on the desktop, unless a test set one.
    [[nodiscard]] static ScreenRect safeArea();
    static void setSafeAreaForTests(const ScreenRect& area);
    static void clearSafeAreaForTests();

    // Renders the game at w x h pixels from now on: width() and height() and
    // pointer positions use that size, and the renderer draws into a target of
    // that size and stretches it over the window. Sizes below 1 are raised to 1.
    static void setResolution(int w, int h);
    [[nodiscard]] static bool resolutionSet() noexcept;

    // Keeps the screen from dimming or sleeping while the game runs (on) or
    // lets the system do as it likes (off). Takes effect once video is running.
    static void setNeverSleep(bool on);
    [[nodiscard]] static bool neverSleep() noexcept;

    // Dots per inch of the main display (see Screen.h).
    [[nodiscard]] static float dpi();

    // The window to report on. Without one, the window of the current OpenGL
    // context is used when there is one, else the virtual screen.
    static void attachWindow(SDL_Window* window) noexcept;
    [[nodiscard]] static SDL_Window* window();

    // The virtual screen used without a window: w x h pixels, shown in a window
    // of (w, h) / pixelsPerPoint points (2 imitates a HiDPI screen).
    static void setVirtualSize(int w, int h, float pixelsPerPoint = 1.0f);

    // A point in window coordinates (origin top-left, y down, as SDL reports
    // mouse positions) in screen pixels.
    [[nodiscard]] static glm::vec2 windowToScreen(float x, float y);
    // A point given as fractions 0..1 of the window (origin top-left, as SDL
    // reports touches) in screen pixels.
    [[nodiscard]] static glm::vec2 normalizedToScreen(float x, float y);

    // Back to the start: no window, default virtual screen, no render
    // resolution or safe area set, never-sleep off.
    static void reset();
};

} // namespace engine::platform
