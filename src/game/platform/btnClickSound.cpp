#include "game/platform/btnClickSound.h"

#include "engine/core/GameObject.h"
#include "game/platform/soundManager.h"

void btnClickSound::start() {
    // Looked up when it starts, so the button may be added after this component.
    engine::ui::Button* button = gameObject().getComponent<engine::ui::Button>();
    if (!button) return;
    button_ = button;
    listener_ = button->onClick().addListener([] {
        if (soundManager::current) soundManager::playSound(soundManager::current->btnClick);
    });
}

void btnClickSound::onDestroy() {
    if (engine::ui::Button* button = button_.get()) button->onClick().removeListener(listener_);
    button_.reset();
}
