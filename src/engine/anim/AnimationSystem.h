// Steps every active animator once per frame, in the engine's animation slot
// (after update, before delayed calls and tweens). Animators join its list
// when they are enabled and leave it when disabled or destroyed, so a frame
// costs one step per active animator and never walks the scene. Make one
// after the engine and drop it before the engine:
//
//   engine::Engine engine;
//   engine::anim::AnimationSystem animation(engine);
#pragma once

#include "engine/core/Engine.h"

#include <cstddef>

namespace engine::anim {

class Animator;

class AnimationSystem final : public System {
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    void onAnimate() override;

    // Advances every active animator: by deltaTime, or by unscaledDeltaTime
    // for animators on real time. Animators enabled during the pass wait for
    // the next one.
    static void stepAll(float deltaTime, float unscaledDeltaTime);
    // How many animators are active (enabled, on active objects).
    [[nodiscard]] static std::size_t activeCount() noexcept;

    // Whether animators write their poses into the bones' transforms; on
    // unless turned off. A run whose frames no one sees (the battle simulator)
    // turns it off: states, parameters, transitions and events go on exactly
    // as before, only the animated children stay where they are. Turned on
    // again, each animator's next step shows the pose it would have shown had
    // it posed all along.
    static void setPosing(bool on) noexcept;
    [[nodiscard]] static bool posing() noexcept;

private:
    friend class Animator;
    static void add(Animator& animator);
    static void remove(Animator& animator);
    static void compact();

    Engine& engine_;
};

} // namespace engine::anim
