/*
 * Keeps the display settings in one function-local state and works out sizes from it on each call.
 * The window comes first in every size query, with the virtual screen as fallback; a set
 * resolution overrides size() but not drawableSize() or windowSize(). The two pointer mappings
 * scale into size() and flip y, so they follow a changed resolution at once.
 */
#include "engine/platform/Display.h"

#include "engine/platform/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

namespace engine::platform {
namespace {

struct State {
    SDL_Window* window = nullptr;
    int virtualWidth = Display::kDefaultVirtualWidth;
    int virtualHeight = Display::kDefaultVirtualHeight;
    float pixelsPerPoint = 1.0f;
    std::optional<glm::ivec2> resolution;
    std::optional<ScreenRect> safeArea;
    bool neverSleep = false;
};

State& state() {
    static State s;
    return s;
}

bool videoRunning() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Does nothing until video runs; the wish stays in the state, and attachWindow() applies it later.
void applyNeverSleep() {
    if (!videoRunning()) return;
    if (state().neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

glm::ivec2 atLeastOne(glm::ivec2 v) {
    return {std::max(v.x, 1), std::max(v.y, 1)};
}

} // namespace

SDL_Window* Display::window() {
    if (state().window) return state().window;
    return videoRunning() ? SDL_GL_GetCurrentWindow() : nullptr;
}

void Display::attachWindow(SDL_Window* window) noexcept {
    state().window = window;
    applyNeverSleep();
}

glm::ivec2 Display::drawableSize() {
    if (SDL_Window* w = window()) {
        glm::ivec2 size{0, 0};
        SDL_GL_GetDrawableSize(w, &size.x, &size.y);
        // A window without a GL drawable reports 0; its own size is the next best.
        if (size.x <= 0 || size.y <= 0) SDL_GetWindowSize(w, &size.x, &size.y);
        return atLeastOne(size);
    }
    // No clamping needed: the defaults are positive and setVirtualSize() raises smaller values to
    // 1.
    return {state().virtualWidth, state().virtualHeight};
}

glm::ivec2 Display::windowSize() {
    if (SDL_Window* w = window()) {
        glm::ivec2 size{0, 0};
        SDL_GetWindowSize(w, &size.x, &size.y);
        return atLeastOne(size);
    }
    const State& s = state();
    // Pixels back to points: 450 x 800 at 2 pixels per point gives 225 x 400. A large ratio can
    // truncate to 0, hence the clamp.
    return atLeastOne({static_cast<int>(static_cast<float>(s.virtualWidth) / s.pixelsPerPoint),
                       static_cast<int>(static_cast<float>(s.virtualHeight) / s.pixelsPerPoint)});
}

int Display::width() {
    return size().x;
}
int Display::height() {
    return size().y;
}
glm::ivec2 Display::size() {
    return state().resolution ? *state().resolution : drawableSize();
}

ScreenRect Display::safeArea() {
    if (state().safeArea) return *state().safeArea;
    return {0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height())};
}

void Display::setSafeAreaForTests(const ScreenRect& area) {
    state().safeArea = area;
}
void Display::clearSafeAreaForTests() {
    state().safeArea.reset();
}

void Display::setResolution(int w, int h) {
    state().resolution = atLeastOne({w, h});
}
bool Display::resolutionSet() noexcept {
    return state().resolution.has_value();
}

void Display::setNeverSleep(bool on) {
    state().neverSleep = on;
    applyNeverSleep();
}

bool Display::neverSleep() noexcept {
    return state().neverSleep;
}

float Display::dpi() {
    return screenDpi();
}

void Display::setVirtualSize(int w, int h, float pixelsPerPoint) {
    State& s = state();
    s.virtualWidth = std::max(w, 1);
    s.virtualHeight = std::max(h, 1);
    // windowSize() divides by this, so zero, negative and NaN values become 1.
    s.pixelsPerPoint = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
}

glm::vec2 Display::windowToScreen(float x, float y) {
    const glm::vec2 win = windowSize();
    const glm::vec2 screen{static_cast<float>(width()), static_cast<float>(height())};
    // With a 225 x 400 window and a 450 x 800 screen, (100, 100) becomes (200, 600). windowSize()
    // is at least 1 each way, so the divisions are defined.
    return {x * screen.x / win.x, screen.y - y * screen.y / win.y};
}

glm::vec2 Display::normalizedToScreen(float x, float y) {
    const glm::vec2 screen{static_cast<float>(width()), static_cast<float>(height())};
    return {x * screen.x, (1.0f - y) * screen.y};
}

void Display::reset() {
    const bool wasNeverSleep = state().neverSleep;
    state() = State{};
    // The fresh state has neverSleep off, so this hands the screen saver back to the system.
    if (wasNeverSleep) applyNeverSleep();
}

} // namespace engine::platform
