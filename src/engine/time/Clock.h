// The game clock. Frames advance it by a real delta; game time runs at the
// time scale (0 pauses it). Fixed steps are exactly 0.02 s of game time, so the
// game counts 50 of them per game second whatever the frame rate.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr float kFixedDelta = 0.02f;
    static constexpr int kMaxFixedStepsPerFrame = 8;
    // A frame longer than this (a stall, a debugger stop) counts as this long.
    static constexpr float kMaxFrameDelta = 0.25f;

    [[nodiscard]] float timeScale() const noexcept { return timeScale_; }
    void setTimeScale(float s) noexcept { timeScale_ = s < 0.0f ? 0.0f : s; }

    // Inside a fixed step deltaTime is the fixed delta, as behaviours expect.
    [[nodiscard]] float deltaTime() const noexcept { return inFixedStep_ ? kFixedDelta : deltaTime_; }
    [[nodiscard]] float unscaledDeltaTime() const noexcept { return unscaledDeltaTime_; }
    [[nodiscard]] double time() const noexcept { return inFixedStep_ ? fixedTime_ : time_; }
    [[nodiscard]] double unscaledTime() const noexcept { return unscaledTime_; }
    // Game time at the start of this frame, also inside fixed steps.
    [[nodiscard]] double frameTime() const noexcept { return time_; }
    [[nodiscard]] double fixedTime() const noexcept { return fixedTime_; }
    [[nodiscard]] std::int64_t frameCount() const noexcept { return frameCount_; }
    [[nodiscard]] std::int64_t fixedStepCount() const noexcept { return fixedStepCount_; }
    [[nodiscard]] bool inFixedStep() const noexcept { return inFixedStep_; }

    // Starts a frame of realDelta seconds; returns how many fixed steps are due.
    int beginFrame(float realDelta) noexcept;
    void beginFixedStep() noexcept;
    void endFixedStep() noexcept { inFixedStep_ = false; }

private:
    float timeScale_ = 1.0f;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double accumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    std::int64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

// Short access to the running engine's clock.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
double time();
double unscaledTime();
float timeScale();
void setTimeScale(float scale);
std::int64_t frameCount();
} // namespace Time

} // namespace engine
