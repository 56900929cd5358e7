// A running engine for logic tests: frames advance by exact fixed steps so that
// tests can count steps and game seconds.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace testsupport {

class TestEngine {
public:
    engine::Engine engine;

    // n frames of one fixed step (0.02 s) each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(engine::Clock::kFixedDelta);
    }
    // Frames of one fixed step until this many seconds of real time have passed.
    void seconds(float s) { steps(static_cast<int>(s / engine::Clock::kFixedDelta + 0.5f)); }
};

} // namespace testsupport
