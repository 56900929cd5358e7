// Tweens: a property of a scene object moving smoothly to a new value over a
// number of seconds, and sequences that chain tweens, pauses and calls in time.
// The engine's TweenManager runs them once per frame, after update and the
// delayed calls, on game time (frozen while the time scale is 0) or on real time.
//
//   using namespace engine;
//   tween::moveLocal(obj, {1, 0, 0}, 0.5f).ease(Ease::OutBack).delay(0.1f).onComplete([] { ... });
//   tween::fade(group, 0.0f, 0.2f).unscaled();
//   tween::value(number, 0, 250, 0.1f, [number](int v) { number->show(v); });
//
//   Sequence s = tween::sequence(obj);
//   s.append(tween::scale(obj, 1.2f, 0.4f).ease(Ease::OutSine))
//       .append(tween::scale(obj, 1.0f, 0.4f).ease(Ease::InSine))
//       .join(tween::fade(image, 0.5f, 0.4f))
//       .appendInterval(0.2f)
//       .appendCallback([] { ... });
//   s.loops(-1);
//
//   tween::killTweensOf(obj); // stops them where they are, without their callbacks
//
// Rules:
// - Every tween has a target, held by id: the object whose property it changes
//   (the component for fades and colours, the owner given for values and
//   sequences). When the target is destroyed the tween stops silently: no more
//   changes and no completion call. A null target makes an inactive handle.
//   Deactivating an object does not stop its tweens (kill them when pooling).
// - A tween starts on the first tick after it was made, so options set right
//   after making it always apply; tweens made inside a tween's callback start on
//   the next frame. Start values are read when the tween starts, after its delay.
// - The default curve is Ease::OutQuad (see Ease.h); loops default to 1.
//   loops(n) plays n times, loops(-1) without end; LoopType::Yoyo plays every
//   second time backwards (value back to the start), Restart jumps back.
// - onStepComplete runs at the end of every loop, onComplete once at the very
//   end. A killed tween runs neither (unless killed with complete = true).
// - Handles are small ids, safe to copy and to keep: once the tween is finished
//   or killed they read as inactive and their calls do nothing.
// - A tween or sequence added to a sequence belongs to it: the sequence decides
//   when it plays (its delay shifts it within the sequence, infinite loops count
//   as one), and kill/complete/pause act on the outer sequence only. Build a
//   sequence before it starts; later additions are ignored. Callbacks of a
//   sequence run on forward passes only (not while a yoyo loop plays back).
// - Rotations take the shortest way between the start and the end rotation.
#pragma once

#include "engine/core/Colorable.h"
#include "engine/core/Fadable.h"
#include "engine/core/Object.h"
#include "engine/time/Ease.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

namespace engine {

class GameObject;

enum class LoopType : std::uint8_t { Restart, Yoyo };

// Names one tween or sequence of one tween manager. Zero fields: nothing.
struct TweenId {
    std::uint32_t manager = 0;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

// What tweens and sequences have in common: asking and control.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) noexcept : id_(id) {}

    // Waiting to start, in its delay, running or paused; false once it completed
    // or was killed, or its target was destroyed.
    [[nodiscard]] bool isActive() const;
    // Active and not paused.
    [[nodiscard]] bool isPlaying() const;
    // Stops it where it is. With complete, it first jumps to its end as complete() does.
    void kill(bool complete = false) const;
    // Jumps to the end now (skipping what is left of the delay and the loops):
    // the end values are set, the callbacks still due run, then onComplete. Does
    // nothing to a tween with infinite loops.
    void complete() const;
    void pause() const;
    void play() const;
    // Seconds of one loop, without the delay (for a sequence: up to its last item).
    [[nodiscard]] float duration() const;

    [[nodiscard]] TweenId id() const noexcept { return id_; }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) noexcept { return a.id_ == b.id_; }

protected:
    void setDelay(float seconds) const;
    void setLoops(int count, LoopType type) const;
    void setUnscaled(bool unscaled) const;
    void setOnComplete(std::function<void()> fn) const;
    void setOnStepComplete(std::function<void()> fn) const;

    TweenId id_;
};

// The options both kinds take, returning the handle itself for chaining.
template <class Self> class TweenOptions : public TweenHandle {
public:
    TweenOptions() = default;
    explicit TweenOptions(TweenId id) noexcept : TweenHandle(id) {}
    // Seconds to wait before starting (on the tween's own clock).
    Self& delay(float seconds) {
        setDelay(seconds);
        return self();
    }
    // count plays (-1: without end); with Yoyo every second play runs backwards.
    Self& loops(int count, LoopType type = LoopType::Restart) {
        setLoops(count, type);
        return self();
    }
    // Runs on real time, so it keeps going while the time scale is 0.
    Self& unscaled(bool yes = true) {
        setUnscaled(yes);
        return self();
    }
    Self& onComplete(std::function<void()> fn) {
        setOnComplete(std::move(fn));
        return self();
    }
    Self& onStepComplete(std::function<void()> fn) {
        setOnStepComplete(std::move(fn));
        return self();
    }

private:
    Self& self() noexcept { return static_cast<Self&>(*this); }
};

class Tween final : public TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) noexcept : TweenOptions(id) {}
    Tween& ease(Ease curve);
    // The end value counts from the start value (a move by, a scale by, a fade by).
    // A relative rotation turns by the given angles about the object's own axes.
    Tween& relative(bool yes = true);
};

class Sequence final : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) noexcept : TweenOptions(id) {}
    // After everything added so far.
    Sequence& append(const TweenHandle& item);
    // At the same time as the item added last.
    Sequence& join(const TweenHandle& item);
    // At this many seconds from the start of the sequence.
    Sequence& insert(float at, const TweenHandle& item);
    // A pause after everything added so far.
    Sequence& appendInterval(float seconds);
    // A pause before everything: all items move later.
    Sequence& prependInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float at, std::function<void()> fn);
};

namespace tween {

// World and local position, whole or along one axis.
Tween move(GameObject* target, const glm::vec3& to, float duration);
Tween moveLocal(GameObject* target, const glm::vec3& to, float duration);
Tween moveX(GameObject* target, float to, float duration);
Tween moveY(GameObject* target, float to, float duration);
Tween moveZ(GameObject* target, float to, float duration);
Tween moveLocalX(GameObject* target, float to, float duration);
Tween moveLocalY(GameObject* target, float to, float duration);
Tween moveLocalZ(GameObject* target, float to, float duration);

// The layout rectangle's anchored position and size (made on first use).
Tween anchorMove(GameObject* target, const glm::vec2& to, float duration);
Tween anchorMoveX(GameObject* target, float to, float duration);
Tween anchorMoveY(GameObject* target, float to, float duration);
Tween size(GameObject* target, const glm::vec2& to, float duration);

// Local scale: all three axes, all three to one value, or one axis.
Tween scale(GameObject* target, const glm::vec3& to, float duration);
Tween scale(GameObject* target, float to, float duration);
Tween scaleX(GameObject* target, float to, float duration);
Tween scaleY(GameObject* target, float to, float duration);
Tween scaleZ(GameObject* target, float to, float duration);

// To Euler angles in degrees (the Transform's convention), in world or local space.
Tween rotate(GameObject* target, const glm::vec3& eulerDegrees, float duration);
Tween rotateLocal(GameObject* target, const glm::vec3& eulerDegrees, float duration);
// Turns the object's forward axis toward a world point (as Transform::lookAt).
Tween lookAt(GameObject* target, const glm::vec3& worldPoint, float duration);

namespace detail {
using AlphaGet = float (*)(const Object*);
using AlphaSet = void (*)(Object*, float);
using ColorGet = glm::vec4 (*)(const Object*);
using ColorSet = void (*)(Object*, const glm::vec4&);
Tween makeFade(Object* target, AlphaGet get, AlphaSet set, float to, float duration);
Tween makeColor(Object* target, ColorGet get, ColorSet set, const glm::vec4& to, float duration);
} // namespace detail

// Opacity and colour of a component that implements Fadable or Colorable.
template <class T>
requires std::derived_from<T, Object> && std::derived_from<T, Fadable> Tween fade(T* target, float to,
                                                                                  float duration) {
    return detail::makeFade(
        target, [](const Object* o) { return static_cast<const T*>(o)->alpha(); },
        [](Object* o, float a) { static_cast<T*>(o)->setAlpha(a); }, to, duration);
}

template <class T>
requires std::derived_from<T, Object> && std::derived_from<T, Colorable>
    Tween color(T* target, const glm::vec4& to, float duration) {
    return detail::makeColor(
        target, [](const Object* o) { return static_cast<const T*>(o)->color(); },
        [](Object* o, const glm::vec4& c) { static_cast<T*>(o)->setColor(c); }, to, duration);
}

// A value from one number to another, handed to set on every frame (fill
// amounts, counters rolling up). The tween belongs to owner. Integer values are
// rounded to the nearest whole number.
Tween value(Object* owner, float from, float to, float duration, std::function<void(float)> set);
Tween value(Object* owner, int from, int to, float duration, std::function<void(int)> set);
Tween value(Object* owner, const glm::vec2& from, const glm::vec2& to, float duration,
            std::function<void(const glm::vec2&)> set);
Tween value(Object* owner, const glm::vec3& from, const glm::vec3& to, float duration,
            std::function<void(const glm::vec3&)> set);
Tween value(Object* owner, const glm::vec4& from, const glm::vec4& to, float duration,
            std::function<void(const glm::vec4&)> set);

// An empty sequence that belongs to owner.
Sequence sequence(Object* owner);

// Kills every tween and sequence whose target is target (see TweenManager).
int killTweensOf(const Object* target, bool complete = false);
void killAll(bool complete = false);
[[nodiscard]] bool isTweening(const Object* target);

} // namespace tween
} // namespace engine
