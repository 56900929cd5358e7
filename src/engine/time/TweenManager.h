// Runs every tween and sequence of one engine (see Tween.h for making them).
// The engine owns one, reached as Engine::current().tweens(), and ticks it once
// per frame after update and the delayed calls, with the frame's game-time and
// real-time deltas. Killing and making tweens inside a tick (in a callback) is
// safe: killed ones stop at once, new ones start on the next tick.
//
// Tweens live in one pool of reusable slots; a tick walks the running list and
// allocates nothing unless tweens are made, so hundreds at once stay cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class Object;
struct TweenAccess;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void tick(float deltaTime, float unscaledDeltaTime);

    // Kills every tween and sequence that exists now. With complete, each first
    // jumps to its end (see TweenHandle::complete) and runs its callbacks.
    void killAll(bool complete = false);
    // Kills the tweens and sequences whose target is target: the object they
    // were made for (for fades and colours the component, not its object; for
    // values and sequences their owner). Tweens inside a sequence belong to the
    // sequence and go only with it. Returns how many were killed.
    int killTweensOf(const Object* target, bool complete = false);
    // True while some tween or sequence of target is active.
    [[nodiscard]] bool isTweening(const Object* target) const;
    // Tweens and sequences that are active (not counting those inside sequences).
    [[nodiscard]] std::size_t activeCount() const;

    struct Impl;

private:
    friend struct TweenAccess;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
