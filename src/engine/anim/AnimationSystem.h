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

private:
    friend class Animator;
    static void add(Animator& animator);
    static void remove(Animator& animator);
    static void compact();

    Engine& engine_;
};

} // namespace engine::anim
