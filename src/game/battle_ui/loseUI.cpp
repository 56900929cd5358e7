/*
 * Shows the result of a lost battle and leads out of it. showLoseUI fades the screen in, asks for
 * an interstitial ad when the fade ends, and fills in the two combat power numbers. The two
 * buttons share leaving_, so whichever starts a load first blocks the other as well.
 */
#include "game/battle_ui/loseUI.h"

#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/battle/playSceneManager.h"
#include "game/battle_ui/winUI.h"
#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

#include <string>

void loseUI::start() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->loseUI = this;
}

void loseUI::showLoseUI() {
    engine::GameObject* screen = &gameObject();
    // Nothing was advanced: the counter holds the stage just lost.
    const checkDataOne* R = winUI::shownStage(winUI::currentStageNumber());

    Nativebridge::Instance()->ShowBanner(true);
    // An empty Level gives 0, which matches neither of the stages tested next.
    const int first = gameDataManager::Level.empty() ? 0 : gameDataManager::Level[0];
    if (first == 4 || first == 2) EventCenter::Broadcast(EventType::GuideTest);
    if (soundManager* sounds = soundManager::current.get()) soundManager::playSound(sounds->loseSound);

    if (engine::GameObject* black = blackBanel.get()) black->setActive(true);
    auto* fade = screen->getComponent<engine::ui::CanvasGroup>();
    if (fade) fade->setBlocksRaycasts(true);
    LogiTool::allChilrenDoScale(screen, 0.03f);
    // Without a fade group there is no completion to wait for, so the ad is requested directly.
    if (fade)
        engine::tween::fade(fade, 1.0f, 0.2f).onComplete([] {
            Nativebridge::Instance()->ShowInterstitialAd();
        });
    else
        Nativebridge::Instance()->ShowInterstitialAd();

    // With no stage record to read, the required power shows as 0.
    winUI::setTextOf(screen, "requestCENum", std::to_string(R ? checkDataManager::requestedCE(*R) : 0));
    winUI::setTextOf(screen, "yourCENum", std::to_string(soliderDataManager::queueCombatPower()));
}

// A second press while the next scene loads starts no second load; a load
// that could not start leaves the buttons usable.
void loseUI::resCHeck() {
    if (leaving_) return;
    leaving_ = winUI::loadScene("battleScene");
}

void loseUI::backHome() {
    if (leaving_) return;
    // Set before the load begins, so the flag is already in place when the main scene starts.
    gameDataManager::isBackMain = true;
    leaving_ = winUI::loadScene("mainScene");
}
