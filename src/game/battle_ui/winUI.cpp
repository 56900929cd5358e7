/*
 * Fills and reveals the win screen, then pays out its reward through the buttons. showWinUI stores
 * the reward in reword, so it has to run before a button that pays; both ways of paying end in
 * getWinCoin, with a factor of 1 or 2. leavePaid_ and videoPaid_ stay set once a payment is made,
 * while leaving_ falls back to false when a scene load cannot start. The static helpers need no
 * instance, only the game data and an object tree.
 */
#include "game/battle_ui/winUI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/battle/playSceneManager.h"
#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

#include <cstddef>
#include <string>

namespace {

void showNamed(engine::GameObject* root, std::string_view name, bool on) {
    if (engine::GameObject* g = winUI::findNamed(root, name)) g->setActive(on);
}

} // namespace

// ---------------------------------------------------------------------------
// Helpers shared with the lose screen

int winUI::currentStageNumber() {
    const auto& level = gameDataManager::Level;
    // A type outside the vector, which includes every type when the vector is empty, gives 0, and
    // shownStage answers 0 with nullptr.
    const int type = gameDataManager::LevelType;
    if (type < 0 || static_cast<std::size_t>(type) >= level.size()) return 0;
    return level[static_cast<std::size_t>(type)];
}

const checkDataOne* winUI::shownStage(int n) {
    const checkDataManager* stages = checkDataManager::Instance.get();
    if (!stages || stages->data.empty() || n < 1) return nullptr;
    // With records for stages 1 to 10, n = 11 finds nothing here and gets the record of stage 10.
    if (const checkDataOne* record = stages->findStage(n)) return record;
    return &stages->data.back();
}

engine::GameObject* winUI::findNamed(engine::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        engine::GameObject* c = root->child(i);
        // A child is compared before its own subtree, yet a deep match under child 0 still wins
        // over child 1 itself, so duplicate names resolve by branch and not by depth.
        if (c->name() == name) return c;
        if (engine::GameObject* deeper = findNamed(c, name)) return deeper;
    }
    return nullptr;
}

void winUI::setTextOf(engine::GameObject* root, std::string_view name, const std::string& text) {
    if (engine::GameObject* g = findNamed(root, name))
        if (auto* t = g->getComponent<engine::ui::Text>()) t->setText(text);
}

bool winUI::loadScene(const std::string& name) {
    return engine::Engine::current().scenes().loadSceneAsync(name) != nullptr;
}

// ---------------------------------------------------------------------------
// The win screen

void winUI::awake() {}

void winUI::start() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->winUI = this;
}

engine::ui::CanvasGroup* winUI::group() {
    return gameObject().getComponent<engine::ui::CanvasGroup>();
}

void winUI::showWinUI() {
    engine::GameObject* screen = &gameObject();
    // The won stage is already counted: the counter holds the next stage.
    const int next = currentStageNumber();
    const checkDataOne* R = shownStage(next);

    Nativebridge::Instance()->ShowBanner(true);
    // Level[0] is read whatever LevelType is, so this value can differ from next.
    const int first = gameDataManager::Level.empty() ? 0 : gameDataManager::Level[0];
    if (first == 5 || first == 3) EventCenter::Broadcast(EventType::GuideTest);
    if (first == 2) showNamed(screen, "homeBtn", false);
    if (soundManager* sounds = soundManager::current.get()) soundManager::playSound(sounds->winSound);

    engine::ui::CanvasGroup* fade = group();
    // Input is caught before the fade begins, so the buttons already react during its half second.
    if (fade) fade->setBlocksRaycasts(true);
    LogiTool::allChilrenDoScale(screen, 0.03f);
    // The tweens may end after the screen is gone. The reference then yields null, which findNamed
    // accepts.
    const engine::Ref<engine::GameObject> self(screen);
    if (fade) {
        engine::tween::fade(fade, 1.0f, 0.5f).onComplete([self] {
            showNamed(self.get(), "EffectsUILight", true);
        });
    } else {
        showNamed(screen, "EffectsUILight", true);
    }
    engine::tween::scaleX(screen, 1.0f, 2.0f).onComplete([self] {
        if (engine::GameObject* btn = findNamed(self.get(), "videoBtn")) LogiTool::BtnScaleRun(btn, 0.8f);
    });

    reword = R ? R->reword : 0;
    if (engine::ui::Text* text = coinNum.get()) {
        // getWinCoin shrinks this text to 0, so a second showing has to restore its scale first.
        text->gameObject().transform().setLocalScale(glm::vec3(1.0f));
        text->setText("+" + std::to_string(reword));
    }
    setTextOf(screen, "requestCENum", std::to_string(R ? checkDataManager::requestedCE(*R) : 0));
    setTextOf(screen, "yourCENum", std::to_string(soliderDataManager::queueCombatPower()));
    // This is the counter and not the number of the record shown: past a table of 10 stages it can
    // read 12 while the reward comes from stage 10.
    setTextOf(screen, "nextNum", std::to_string(next));
}

void winUI::getWinCoin(int num) {
    showNamed(&gameObject(), "videoBtn", false);
    // A reward of 50 pays 50 for num = 1 and 100 for num = 2. Nothing here stops a repeated
    // payment; the callers' flags do.
    gameDataManager::changeCoin(num * reword);
    if (engine::ui::Text* text = coinNum.get()) engine::tween::scale(&text->gameObject(), 0.0f, 0.2f);
}

void winUI::videoCoin() {
    // Tested here to avoid a needless request and again in the callback, because several requests
    // can start before the first one completes.
    if (videoPaid_) return;
    // The request outlives this screen inside the bridge: the callback checks
    // that the screen still exists and pays the doubled reward once.
    const engine::Ref<winUI> self(this);
    Nativebridge::Instance()->ShowRewardedVideoAd(
        [self] {
            winUI* screen = self.get();
            if (!screen || screen->videoPaid_) return;
            screen->videoPaid_ = true;
            screen->getWinCoin(2);
        },
        "winUI", "addCoin_video", "1");
}

void winUI::payLeave() {
    if (leavePaid_) return;
    leavePaid_ = true;
    getWinCoin(1);
}

void winUI::nextCHeck() {
    if (leaving_) return;
    leaving_ = true;
    // Paid before the delay, so the coins do not depend on the scene load. After a failed load
    // another press gets past leaving_, but leavePaid_ stops a second payment.
    payLeave();
    showNamed(&gameObject(), "nextBtn", false);
    // A load that cannot start leaves the buttons usable again (the reward
    // stays paid).
    invoke("leave", kLeaveDelay, [this] { leaving_ = loadScene("battleScene"); });
}

void winUI::backHome() {
    // The flag is shared with nextCHeck, so whichever button is pressed first decides the
    // destination.
    if (leaving_) return;
    leaving_ = true;
    payLeave();
    invoke("leave", kLeaveDelay, [this] {
        gameDataManager::isBackMain = true;
        leaving_ = loadScene("mainScene");
    });
}
