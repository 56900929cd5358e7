#include "engine/time/Clock.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

int Clock::beginFrame(float realDelta) noexcept {
    realDelta = std::clamp(realDelta, 0.0f, kMaxFrameDelta);
    ++frameCount_;
    unscaledDeltaTime_ = realDelta;
    unscaledTime_ += realDelta;
    deltaTime_ = realDelta * timeScale_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    // A small tolerance keeps 0.02 s frames from skipping a step to rounding.
    constexpr double kEpsilon = 1e-7;
    int due = static_cast<int>((accumulator_ + kEpsilon) / kFixedDelta);
    if (due > kMaxFixedStepsPerFrame) {
        // Drop the backlog instead of spiralling: game time slows down briefly.
        // The dropped time comes out of this frame's game time as well, so game
        // time keeps counting exactly 50 fixed steps per second.
        due = kMaxFixedStepsPerFrame;
        const double dropped = accumulator_ - due * static_cast<double>(kFixedDelta);
        time_ -= dropped;
        deltaTime_ = static_cast<float>(deltaTime_ - dropped);
        accumulator_ = due * static_cast<double>(kFixedDelta);
    }
    accumulator_ -= due * static_cast<double>(kFixedDelta);
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    return due;
}

void Clock::beginFixedStep() noexcept {
    inFixedStep_ = true;
    ++fixedStepCount_;
    fixedTime_ += kFixedDelta;
}

namespace Time {
float deltaTime() { return Engine::current().clock().deltaTime(); }
float unscaledDeltaTime() { return Engine::current().clock().unscaledDeltaTime(); }
float fixedDeltaTime() { return Clock::kFixedDelta; }
double time() { return Engine::current().clock().time(); }
double unscaledTime() { return Engine::current().clock().unscaledTime(); }
float timeScale() { return Engine::current().clock().timeScale(); }
void setTimeScale(float scale) { Engine::current().clock().setTimeScale(scale); }
std::int64_t frameCount() { return Engine::current().clock().frameCount(); }
} // namespace Time

} // namespace engine
