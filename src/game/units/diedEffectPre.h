// The death smoke, coloured by side; back to the pool once all of its
// particle systems have stopped.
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

class diedEffectPre : public engine::Component {
public:
    engine::Ref<engine::AudioSource> effectAudio;
    std::shared_ptr<engine::AudioClip> boomClip;
    engine::Ref<engine::ParticleSystem> parttic;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    bool run = false;

    void initEffect(int force);

    // gamePlayManager.setDeadSmoke: a smoke from the pool of smokeTemplate
    // under frame, 1 above pos, started for force.
    static engine::GameObject* launch(const engine::Template* smokeTemplate, engine::GameObject* frame,
                                      const glm::vec3& pos, int force);

    void awake() override;
    void start() override;
    void update() override;
};
