/*
 * Finds the dots per inch from three sources in turn: a positive override, display 0, then the
 * stored default. The two stored values are atomics.
 */
#include "engine/platform/Screen.h"

#include <SDL.h>

#include <atomic>

namespace engine::platform {
namespace {
std::atomic<float> gDefaultDpi{kDefaultScreenDpi};
std::atomic<float> gOverrideDpi{0.0f};
} // namespace

float screenDpi() {
    if (const float o = gOverrideDpi.load(); o > 0.0f) return o;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        float ddpi = 0.0f;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) return ddpi;
    }
    return gDefaultDpi.load();
}

void setDefaultScreenDpi(float dpi) {
    if (dpi > 0.0f) gDefaultDpi.store(dpi);
}

void setScreenDpiForTests(float dpi) {
    // Zero means no override, which screenDpi() tests for.
    gOverrideDpi.store(dpi > 0.0f ? dpi : 0.0f);
}

} // namespace engine::platform
