/*
 * Drives the first screen as a small state machine advanced once per frame. awake brings up the
 * services, and start settles whether agreement is already stored and begins the background load
 * in either case, so loading goes on while the player reads the panel. update raises the bar and
 * then polls the agreed flag, which the panel's agree button sets. Scene activation stays held
 * back until both conditions are met.
 */
#include "game/menu/loadUI.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/menu/startUp.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

#include <string>

void loadUI::awake() {
    // The bridge's Init, then the saved progress and the tables: the first
    // things the game does.
    startUp::initServices();
}

void loadUI::start() {
    // Only the presence of the key counts, not its value. The agree event goes to the bridge here
    // for a returning player and in agreenBtn for a new one.
    if (engine::storage::settings().hasKey("agreed")) {
        agreed = true;
        Nativebridge::Instance()->appAgreeEvent();
    } else {
        agreed = false;
        if (engine::GameObject* panel = agreeMent.get()) panel->setActive(true);
    }
    startLoading();
}

void loadUI::startLoading() {
    soundManager::playMainBgm();
    displayProgress_ = 0;
    toProgress_ = 0;
    SetLoadingPercentage(0);
    load_ = engine::Engine::current().scenes().loadSceneAsync(kMenuScene);
    // Without this hold the menu could come in as soon as it was loaded, before the bar was full
    // or the agreement given.
    if (load_) load_->allowSceneActivation = false;
    phase_ = Phase::Loading;
}

void loadUI::update() {
    switch (phase_) {
    case Phase::Idle:
    case Phase::Activating:
        return;
    case Phase::Loading: {
        // Without a menu scene to load the bar still fills; nothing follows it.
        const float progress = load_ ? load_->progress() : 0.9f;
        // Progress of 0.9 is taken as fully loaded. Below that the bar chases the real value: at
        // 0.5 the target is 50, and a bar showing 30 moves to 31 this frame.
        if (progress < 0.9f) {
            toProgress_ = static_cast<int>(progress * 100.0f);
            if (displayProgress_ < toProgress_) SetLoadingPercentage(++displayProgress_);
            return;
        }
        toProgress_ = 100;
        phase_ = Phase::Filling;
        // Going straight on lets the bar take its first filling step in this same frame.
        [[fallthrough]];
    }
    case Phase::Filling:
        if (displayProgress_ < toProgress_) {
            SetLoadingPercentage(++displayProgress_);
            return;
        }
        phase_ = Phase::WaitingForAgreement;
        return; // the agreement is looked at from the next frame on
    case Phase::WaitingForAgreement:
        if (!agreed) return;
        if (load_) load_->allowSceneActivation = true;
        phase_ = Phase::Activating;
        return;
    }
}

void loadUI::SetLoadingPercentage(int displayProgress) {
    // Multiplied before dividing to keep whole-number precision: 33 gives 20790 / 100 = 207,
    // whereas 33 / 100 first would give 0.
    if (engine::GameObject* bar = process.get())
        bar->rectTransform().anchoredPosition = {static_cast<float>(displayProgress * kBarLength / 100),
                                                 0.0f};
    if (engine::ui::Text* t = percentText.get()) t->setText(std::to_string(displayProgress) + "%");
}

void loadUI::clickGou() {
    engine::GameObject* panel = agreeMent.get();
    if (!panel) return;
    engine::GameObject* box = panel->find("kuang");
    engine::GameObject* agree = panel->find("agreen");
    if (!box || box->childCount() == 0) return;
    engine::GameObject* tick = box->child(0);
    // Each click flips the tick, and the agree button can be pressed only while the tick is
    // showing.
    const bool ticked = !tick->activeSelf();
    tick->setActive(ticked);
    if (agree)
        if (auto* button = agree->getComponent<engine::ui::Button>()) button->setInteractable(ticked);
}

void loadUI::agreenBtn() {
    if (engine::GameObject* panel = agreeMent.get()) panel->setActive(false);
    engine::storage::settings().setInt("agreed", 1);
    Nativebridge::Instance()->appAgreeEvent();
    // Set last: WaitingForAgreement reads this flag on the next update and then lets the menu in.
    agreed = true;
}

void loadUI::NoAgreenBtn() {
    // Nothing is stored on refusal, so the panel appears again at the next launch.
    Nativebridge::Instance()->closeGame();
}
