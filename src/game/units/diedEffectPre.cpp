/*
 * Plays a pooled puff of smoke with its sound and returns it when it has burnt out. launch takes
 * the object from the pool and places it, and initEffect sets run, plays the sound and colours the
 * particles by side. update waits until no collected system is playing, then clears run and
 * releases the object, so each initEffect is matched by at most one release.
 */
#include "game/units/diedEffectPre.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameObjectPool.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

engine::GameObject* diedEffectPre::launch(const engine::Template* smokeTemplate, engine::GameObject* frame,
                                          const glm::vec3& pos, int force) {
    engine::GameObject* smoke = GameObjectPool::CreateObject(smokeTemplate);
    if (!smoke) return nullptr;
    smoke->setParent(frame);
    smoke->transform().setPosition(pos + glm::vec3(0.0f, 1.0f, 0.0f));
    if (auto* effect = smoke->getComponent<diedEffectPre>()) effect->initEffect(force);
    return smoke;
}

void diedEffectPre::awake() {
    engine::GameObject& self = gameObject();
    effectAudio = self.addComponent<engine::AudioSource>();
    parttic = self.getComponent<engine::ParticleSystem>();
    Nativebridge* bridge = Nativebridge::Instance();
    // The first child stays on only on platform TT; without a bridge it is switched off too.
    // update skips switched-off parts, so it does not delay the return to the pool.
    if (!(bridge && bridge->platform == Platforms::TT) && self.childCount() > 0)
        self.child(0)->setActive(false);
}

void diedEffectPre::start() {
    particleSystems.clear();
    for (engine::ParticleSystem* ps : gameObject().getComponentsInChildren<engine::ParticleSystem>(true))
        particleSystems.emplace_back(ps);
}

void diedEffectPre::initEffect(int force) {
    run = true;
    if (boomClip) soundManager::playSound(boomClip, effectAudio.get());
    // Green for force 1, blue for any other value.
    const glm::vec4 colour =
        force == 1 ? glm::vec4(0.1f, 1.0f, 0.2f, 1.0f) : glm::vec4(0.09f, 0.13f, 0.83f, 1.0f);
    if (engine::ParticleSystem* own = parttic.get()) own->setStartColor(colour);
    engine::GameObject& self = gameObject();
    if (self.childCount() > 0)
        if (auto* ps = self.child(0)->getComponent<engine::ParticleSystem>()) ps->setStartColor(colour);
}

void diedEffectPre::update() {
    // A system on a switched-off part plays no more: it counts as stopped.
    for (const auto& ps : particleSystems)
        if (ps && ps->isActiveAndEnabled() && !ps->isStopped()) return;
    // Handed back once per use: a smoke that was never started (warmed active)
    // is only switched off.
    if (!run) {
        gameObject().setActive(false);
        return;
    }
    // Cleared before the release, so a further update without a new initEffect only switches the
    // object off.
    run = false;
    GameObjectPool::ReleaseObject(&gameObject());
}
