// The game's music and interface sounds. One manager lives in the first scene
// and survives scene loads; its clips are handed to it by the scene that makes
// it. Every operation is class-wide and acts on the manager in `current`, so
// screens play sounds without holding a reference to it:
//
//   soundManager::playMainBgm();
//   soundManager::playSound(soundManager::current->btnClick);
//
// Everything obeys the sound switch (gameDataManager::sound) except closeBgm,
// which always stops the music. Switching the setting off does not stop the
// music by itself: the settings screen calls closeBgm for that.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

class soundManager final : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    // The single manager; reads empty when there is none.
    static inline engine::Ref<soundManager> current;

    Clip mainBgm;     // menu music (looped)
    Clip btnClick;    // a button is clicked
    Clip Popup;       // a pop-up panel opens
    Clip btnOpen;     // not played by any screen
    Clip clickCard;   // a card is picked
    Clip putCard;     // a card goes into the battle queue
    Clip openCardUI;  // the card page opens
    Clip openCheckUI; // the stage page opens
    Clip openLevelUI; // the upgrade page opens
    Clip satrtGame;   // the start button enters a battle
    Clip battleBgm;   // battle music (looped)
    Clip soliderDied; // not played by any screen
    Clip winSound;    // the win screen opens
    Clip loseSound;   // the lose screen opens

    // Made by the manager on its own object when it is created.
    engine::Ref<engine::AudioSource> UISource;    // interface sounds
    engine::Ref<engine::AudioSource> musicSource; // music

    // musicSource plays mainBgm / battleBgm from the beginning, looping.
    static void playMainBgm();
    static void playBattleBgm();
    // musicSource stops, whatever the sound setting.
    static void closeBgm();
    // souce plays clip once at volume v (a new sound on a source cuts off the
    // one it was playing).
    static void playSound(const Clip& clip, engine::AudioSource* souce, float v);
    static void playSound(const Clip& clip, engine::AudioSource* souce);
    // UISource plays clip at its current volume.
    static void playSound(const Clip& clip);

    void awake() override;

private:
    static void playMusic(const Clip& clip);
};
