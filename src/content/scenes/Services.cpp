/*
 * Builds one object that carries the sound manager, filled with clips from the shared sound
 * library, and two further platform components.
 */
#include "content/scenes/Services.h"

#include "content/audio/SoundLibrary.h"
#include "engine/core/GameObject.h"
#include "game/platform/FPSDisplay.h"
#include "game/platform/GameAdaptation.h"
#include "game/platform/soundManager.h"

namespace content {

void buildLastingServices() {
    // With a current manager the whole build is skipped, so a repeated call adds no second copy of
    // the other two components either.
    if (soundManager::current) return;
    const SoundLibrary& sounds = SoundLibrary::shared();
    // A root object: the manager marks it to survive scene loads.
    engine::GameObject* obj = engine::GameObject::create("soundManager");
    auto* m = obj->addComponent<soundManager>();
    m->mainBgm = sounds.clip(sound::kMainBgm);
    m->battleBgm = sounds.clip(sound::kBattleBgm);
    m->btnClick = sounds.clip(sound::kBtnClick);
    m->Popup = sounds.clip(sound::kPopup);
    m->btnOpen = sounds.clip(sound::kBtnOpen);
    m->clickCard = sounds.clip(sound::kClickCard);
    m->putCard = sounds.clip(sound::kPutCard);
    m->openCardUI = sounds.clip(sound::kOpenCardUI);
    m->openCheckUI = sounds.clip(sound::kOpenCheckUI);
    m->openLevelUI = sounds.clip(sound::kOpenLevelUI);
    m->satrtGame = sounds.clip(sound::kSatrtGame);
    m->soliderDied = sounds.clip(sound::kSoliderDied);
    m->winSound = sounds.clip(sound::kWinSound);
    m->loseSound = sounds.clip(sound::kLoseSound);
    // These share the manager's object, so they survive scene loads along with it.
    obj->addComponent<GameAdaptation>();
    obj->addComponent<FPSDisplay>();
}

} // namespace content
