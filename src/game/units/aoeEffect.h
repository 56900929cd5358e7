// The area blast of exploding projectiles: plays its sound when it appears and
// destroys itself once all of its particle systems have stopped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Template;
} // namespace engine

class aoeEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    engine::Ref<engine::AudioSource> effectAudio;
    std::shared_ptr<engine::AudioClip> booClip;

    // gamePlayManager.setAoeBullet: a new blast under frame at pos, its local
    // height set to 0.1.
    static engine::GameObject* launch(const engine::Template* blastTemplate, engine::GameObject* frame,
                                      const glm::vec3& pos);

    void awake() override;
    void start() override;
    void update() override;
};
