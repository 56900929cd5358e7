/*
 * Creates and ends the one-off blast of an area hit. launch instantiates the template and places
 * it; awake adds the audio source that start plays through, and start collects the particle
 * systems, switched-off parts included. update then destroys the object once none is playing, so a
 * blast without particle systems goes at its first update.
 */
#include "game/units/aoeEffect.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/render/ParticleSystem.h"
#include "game/platform/soundManager.h"

engine::GameObject* aoeEffect::launch(const engine::Template* blastTemplate, engine::GameObject* frame,
                                      const glm::vec3& pos) {
    if (!blastTemplate) return nullptr;
    engine::GameObject* blast = blastTemplate->instantiate(frame);
    if (!blast) return nullptr;
    blast->transform().setPosition(pos);
    // World position comes first, so that x and z follow pos and only the height within frame is
    // replaced.
    glm::vec3 local = blast->transform().localPosition();
    local.y = 0.1f;
    blast->transform().setLocalPosition(local);
    return blast;
}

void aoeEffect::awake() {
    effectAudio = gameObject().addComponent<engine::AudioSource>();
}

void aoeEffect::start() {
    if (booClip) soundManager::playSound(booClip, effectAudio.get());
    particleSystems.clear();
    for (engine::ParticleSystem* ps : gameObject().getComponentsInChildren<engine::ParticleSystem>(true))
        particleSystems.emplace_back(ps);
}

void aoeEffect::update() {
    // A system on a switched-off part plays no more: it counts as stopped.
    for (const auto& ps : particleSystems)
        if (ps && ps->isActiveAndEnabled() && !ps->isStopped()) return;
    engine::destroy(&gameObject());
}
