#include "game/platform/FPSDisplay.h"

#include "engine/platform/Display.h"
#include "engine/time/Clock.h"

void FPSDisplay::awake() {
    initScreenW = engine::platform::Display::width();
    initScreenH = engine::platform::Display::height();
}

void FPSDisplay::update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    tt += engine::Time::deltaTime();
}

void FPSDisplay::lateUpdate() {
    // Before the first frame deltaTime is 0, which reads as endlessly fast.
    if (1.0f / deltaTime < kMinFps && tt - lastTT > kSecondsBetweenSteps) changeSCreen();
}

void FPSDisplay::changeSCreen() {
    // In single precision 1 - 0.1 - 0.1 lands just below 0.8, so this allows
    // exactly two steps: 90 % and 80 %.
    if (ScreenNum <= 0.8f) return;
    lastTT = tt;
    ScreenNum = ScreenNum - 0.1f;
    engine::platform::Display::setResolution(static_cast<int>(ScreenNum * static_cast<float>(initScreenW)),
                                             static_cast<int>(ScreenNum * static_cast<float>(initScreenH)));
}
