/*
 * Plays music and interface sounds through two audio sources that awake adds to the manager's own
 * object. The static methods reach these through current and do nothing while it is empty. The
 * playSound overloads that are given a source do not need a manager, only the sound switch and
 * that source.
 */
#include "game/platform/soundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/data/gameDataManager.h"

void soundManager::awake() {
    if (current && current.get() != this) {
        // The first scene was loaded again: the manager already running stays.
        engine::destroy(&gameObject());
        // Leaving here keeps the duplicate from replacing current and from adding sources of its
        // own.
        return;
    }
    current = this;
    UISource = gameObject().addComponent<engine::AudioSource>();
    musicSource = gameObject().addComponent<engine::AudioSource>();
    engine::Engine::current().scenes().dontDestroyOnLoad(&gameObject());
}

void soundManager::playMusic(const Clip& clip) {
    if (!gameDataManager::sound || !current) return;
    engine::AudioSource* music = current->musicSource.get();
    if (!music) return;
    music->setClip(clip);
    music->setLoop(true);
    music->play();
}

void soundManager::playMainBgm() {
    // Checked here as well as in playMusic, because the clip is read from current before playMusic
    // runs.
    if (current) playMusic(current->mainBgm);
}

void soundManager::playBattleBgm() {
    if (current) playMusic(current->battleBgm);
}

void soundManager::closeBgm() {
    if (!current) return;
    if (engine::AudioSource* music = current->musicSource.get()) music->stop();
}

void soundManager::playSound(const Clip& clip, engine::AudioSource* souce, float v) {
    if (!gameDataManager::sound || !souce) return;
    souce->setClip(clip);
    souce->setVolume(v);
    souce->play();
}

void soundManager::playSound(const Clip& clip, engine::AudioSource* souce) {
    playSound(clip, souce, 1.0f);
}

void soundManager::playSound(const Clip& clip) {
    if (!gameDataManager::sound || !current) return;
    engine::AudioSource* ui = current->UISource.get();
    if (!ui) return;
    ui->setClip(clip);
    ui->play();
}
