// Frame-rate watchdog: when the game runs slowly (a smoothed frame rate below
// 25 per second) it lowers the rendering resolution by a tenth, at most twice
// (to 90 % and then 80 % of the resolution it started with), with more than 5 s
// of game time between two steps. The resolution is never raised again. The
// watch stands still while the game is paused.
#pragma once

#include "engine/core/Component.h"

class FPSDisplay final : public engine::Component {
public:
    static constexpr float kMinFps = 25.0f;
    static constexpr float kSecondsBetweenSteps = 5.0f;

    float deltaTime = 0.0f; // smoothed real frame time, in seconds
    float tt = 0.0f;        // game time seen by the component
    float lastTT = 0.0f;    // tt at the last reduction
    float ScreenNum = 1.0f; // the current resolution factor
    int initScreenW = 0;    // the screen resolution when the component was made
    int initScreenH = 0;

    // One reduction step: the factor drops by 0.1 unless it is 0.8 or less
    // already, and the screen renders at that fraction of its first size.
    void changeSCreen();

    void awake() override;
    void update() override;
    // Once per frame, after every update: the slow-frame test.
    void lateUpdate() override;
};
