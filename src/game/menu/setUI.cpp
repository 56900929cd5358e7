/*
 * Shows two saved settings as sliding switches and lets the player flip them. A click inverts the
 * flag in gameDataManager, saves it and calls freshUI, which redraws both rows from the flags, so
 * the panel keeps no copy of its own. Opening and closing fade the panel's CanvasGroup and switch
 * the banner along with it.
 */
#include "game/menu/setUI.h"

#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/data/gameDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

using engine::GameObject;

void setUI::start() {
    if (mainUI* menu = mainUI::Instance.get()) menu->setUIcs = this;
    freshUI();
}

void setUI::UIShow() {
    gameObject().setActive(true);
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        engine::tween::fade(group, 1.0f, 0.3f);
        group->setBlocksRaycasts(true);
    }
    freshUI();
    Nativebridge::Instance()->ShowBanner(true);
}

void setUI::UIHide() {
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        // The fade ends 0.3 s later, when the group may be gone, so the callback checks a Ref.
        // Until then the panel still catches input.
        const engine::Ref<engine::ui::CanvasGroup> g = group;
        engine::tween::fade(group, 0.0f, 0.3f).onComplete([g] {
            if (auto* p = g.get()) p->setBlocksRaycasts(false);
        });
    }
    Nativebridge::Instance()->ShowBanner(false);
}

void setUI::clickMusic() {
    gameDataManager::Vibrate = !gameDataManager::Vibrate;
    gameDataManager::saveData();
    freshUI();
}

void setUI::clickSound() {
    gameDataManager::sound = !gameDataManager::sound;
    if (gameDataManager::sound)
        soundManager::playMainBgm();
    else
        soundManager::closeBgm();
    gameDataManager::saveData();
    freshUI();
}

void setUI::freshUI() {
    freshRow(musicF.get(), gameDataManager::Vibrate);
    freshRow(soundF.get(), gameDataManager::sound);
}

void setUI::freshRow(GameObject* row, bool on) {
    // Child 2 is the knob, so a row with fewer than three children is left untouched.
    if (!row || row->childCount() < 3) return;
    GameObject* onGroup = row->child(0);
    GameObject* offGroup = row->child(1);
    if (onGroup->childCount() > 0) onGroup->child(0)->setActive(on);
    if (offGroup->childCount() > 0) offGroup->child(0)->setActive(!on);
    engine::tween::anchorMoveX(row->child(2), on ? kKnobOn : kKnobOff, 0.2f);
}
