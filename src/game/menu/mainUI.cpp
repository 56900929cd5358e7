/*
 * Runs the main menu: its entrance, the switching between three pages, the coin display and the
 * way into battle. start schedules showMainUI, which slides the bars in and opens page 1 through
 * changePage; swipes end in changePage too. That method moves the tab marker and tells each
 * registered page to show or hide, with canClick as the lock shared by swipes and page changes.
 * enterGame only begins the battle load, and update finishes it once the scene is ready.
 */
#include "game/menu/mainUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/platform/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/EventCenter.h"
#include "game/data/gameDataManager.h"
#include "game/menu/setUI.h"
#include "game/platform/soundManager.h"
#include "game/tutorial/guideManager.h"

#include <algorithm>

using engine::GameObject;

void mainUI::awake() {
    Instance = this;
    if (engine::Renderer* renderer = engine::Renderer::current()) renderer->refreshEnvironmentLighting();
}

void mainUI::onDestroy() {
    // Cleared only while it still points here. If a newer menu has already taken Instance in its
    // awake, the late destruction of this one must not wipe it.
    if (Instance.get() == this) Instance.reset();
}

void mainUI::onEnable() {
    // Hidden and with both bars off screen until showMainUI brings them in.
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) group->setAlpha(0.0f);
    if (GameObject* up = UpFrame.get()) up->rectTransform().anchoredPosition = {0.0f, 100.0f};
    if (GameObject* down = DownFrame.get()) down->rectTransform().anchoredPosition = {0.0f, -100.0f};
}

void mainUI::start() {
    canClick = true;
    // No page has the id -1, so the first changePage(1) is not turned away as already open.
    NowPageId = -1;
    // The short delay gives pages time to register in their own start, as checkUI does; showPage
    // silently skips a page that has not registered.
    invoke("showMainUI", 0.1f, [this] { showMainUI(); });
    soundManager::playMainBgm();
}

void mainUI::showMainUI() {
    Nativebridge::Instance()->ShowBanner(false);
    const int tap = guideManager::currentTapNum();
    if (tap == 0 || tap == 4 || tap == 8) EventCenter::Broadcast(EventType::GuideTest);

    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        engine::tween::fade(group, 1.0f, 0.5f).onComplete([] {
            // Coming back from a battle during the tutorial shows one full-screen ad.
            if (gameDataManager::isGuide && gameDataManager::isBackMain) {
                Nativebridge::Instance()->ShowFullAD();
                // The flag is used up here, so showing the menu again brings no second ad until
                // something sets it anew.
                gameDataManager::isBackMain = false;
            }
        });
    }
    changePage(1);

    if (GameObject* down = DownFrame.get()) {
        // The callback runs half a second later, when the bar may be gone, so it holds a Ref and
        // looks up its children afresh. The pulsing object is child 1, hence the check for at
        // least two children.
        const engine::Ref<GameObject> frame = down;
        engine::tween::anchorMoveY(down, 0.0f, 0.5f).ease(engine::Ease::OutBack).onComplete([frame] {
            GameObject* f = frame.get();
            GameObject* choiceF = f ? f->find("ChoiceF") : nullptr;
            if (!choiceF || choiceF->childCount() < 2) return;
            GameObject* pulse = choiceF->child(1);
            engine::Sequence s = engine::tween::sequence(pulse);
            s.append(engine::tween::scale(pulse, glm::vec3(1.2f, 1.2f, 1.0f), 0.2f))
                .append(engine::tween::scale(pulse, glm::vec3(1.0f), 0.2f));
        });
    }
    if (GameObject* up = UpFrame.get())
        engine::tween::anchorMoveY(up, 0.0f, 0.5f).ease(engine::Ease::OutBack);
}

void mainUI::changePage(int newPageID) {
    // Calls made while the marker is still sliding are dropped, not queued, and so is a request
    // for the page already open.
    if (!canClick || newPageID == NowPageId) return;
    canClick = false;
    NowPageId = newPageID;

    GameObject* down = DownFrame.get();
    GameObject* choice = down ? down->find("choice") : nullptr;
    if (choice) {
        const engine::Ref<mainUI> self = this;
        // The lock opens when the marker arrives after 0.2 s; it does not wait for the pages' own
        // fades, which in checkUI take 0.3 s.
        engine::tween::anchorMoveX(choice, choiceX(NowPageId), 0.2f).onComplete([self] {
            if (mainUI* menu = self.get()) menu->canClick = true;
        });
    } else {
        canClick = true; // nothing animates, so nothing to wait for
    }

    GameObject* labels = down ? down->find("choiceLabel") : nullptr;
    GameObject* icons = down ? down->find("clickAnimators") : nullptr;
    // Labels and icons may differ in number. The loop runs to the longer list, and each list is
    // checked against its own length.
    const std::size_t tabs = std::max(icons ? icons->childCount() : 0, labels ? labels->childCount() : 0);
    for (std::size_t i = 0; i < tabs; ++i) {
        const bool chosen = static_cast<int>(i) == NowPageId;
        if (labels && i < labels->childCount())
            engine::tween::anchorMoveY(labels->child(i), chosen ? -65.0f : -110.0f, chosen ? 0.2f : 0.1f);
        if (icons && i < icons->childCount())
            if (auto* animator = icons->child(i)->getComponent<engine::anim::Animator>())
                animator->setBool("click", chosen);
    }

    // The two other pages are told to hide every time, whichever was open before, so no record of
    // the previous page is needed. An id outside 0..2 leaves all three pages as they are.
    switch (NowPageId) {
    case 2:
        showPage(cardUIcs, false);
        showPage(checkUIcs, false);
        showPage(levelUIcs, true);
        break;
    case 1:
        showPage(cardUIcs, false);
        showPage(checkUIcs, true);
        showPage(levelUIcs, false);
        break;
    case 0:
        showPage(cardUIcs, true);
        showPage(levelUIcs, false);
        showPage(checkUIcs, false);
        break;
    default:
        break;
    }
    if (GameObject* snow = snowEffect.get()) snow->setActive(NowPageId == 1);
}

void mainUI::showPage(const engine::Ref<menuPage>& page, bool show) {
    menuPage* p = page.get();
    if (!p) return;
    if (show)
        p->UIShow();
    else
        p->UIHide();
}

void mainUI::touchDown(float posX) {
    if (canClick) downPosX = posX;
}

void mainUI::touchUp(float posX) {
    if (!canClick) return;
    upPosX = posX;
    // On page 1, a press at 300 and a release at 500 opens page 2. A release at the same position
    // or further left opens page 0.
    const int page = upPosX > downPosX ? NowPageId + 1 : NowPageId - 1;
    // There is no wrapping at the ends: a swipe right on page 2 would ask for page 3 and does
    // nothing.
    if (page >= 0 && page <= 2)
        changePage(page);
    else
        canClick = true;
}

void mainUI::openSetUI() {
    if (setUI* panel = setUIcs.get()) panel->UIShow();
}

void mainUI::enterGame() {
    // A second press while the battle loads would build the battle twice.
    if (battleLoad_) return;
    if (soundManager::current) soundManager::playSound(soundManager::current->satrtGame);
    if (GameObject* page = CheckUI.get())
        if (auto* group = page->getComponent<engine::ui::CanvasGroup>())
            engine::tween::fade(group, 0.0f, 0.5f);
    battleLoad_ = engine::Engine::current().scenes().loadSceneAsync(kBattleScene);
    // The finished battle scene waits until update lets it in, so leaving the menu happens at one
    // known point.
    if (battleLoad_) battleLoad_->allowSceneActivation = false;
}

void mainUI::update() {
    if (GameObject* up = UpFrame.get()) {
        GameObject* holder = up->childCount() > 0 ? up->child(0) : nullptr;
        GameObject* label = holder && holder->childCount() > 0 ? holder->child(0) : nullptr;
        if (auto* text = label ? label->getComponent<engine::ui::Text>() : nullptr) {
            std::string shown = coinText(gameDataManager::coin);
            // The coin count is polled each frame, so a change from anywhere shows up without an
            // event; the comparison avoids setting the same text again.
            if (text->text() != shown) text->setText(std::move(shown));
        }
    }
    // Once activation is allowed the middle test fails, so this block runs a single time per load.
    if (battleLoad_ && !battleLoad_->allowSceneActivation && battleLoad_->progress() >= 0.9f) {
        // Running tweens are stopped before the scene change, so none goes on moving menu objects
        // while the battle comes in.
        engine::tween::killAll();
        battleLoad_->allowSceneActivation = true;
    }
}

void mainUI::openAgreeUI() {
    engine::ui::CanvasGroup* group = AgreeUI.get();
    if (!group) return;
    engine::tween::fade(group, 1.0f, 0.2f);
    group->setBlocksRaycasts(true);
}

void mainUI::closeAgreeUI() {
    engine::ui::CanvasGroup* group = AgreeUI.get();
    if (!group) return;
    engine::tween::fade(group, 0.0f, 0.2f);
    // Touches pass through at once, while the panel is still fading out.
    group->setBlocksRaycasts(false);
}

void mainUI::videoCoin() {
    // Built on the first press and reused afterwards. Pressing grants nothing by itself: the coins
    // are added when the bridge runs this callback. It captures nothing, so it does not depend on
    // this menu still being alive.
    if (!videoReward_) {
        videoReward_ = [] {
            gameDataManager::changeCoin(kVideoCoins);
            Nativebridge::Instance()->ShowTips("获得300金币!");
            EventCenter::Broadcast(EventType::AddCoin);
        };
    }
    Nativebridge::Instance()->ShowRewardedVideoAd(videoReward_, "mainUI", "addCoin_video", "1");
}

void mainUI::moreGame() {
    Nativebridge::Instance()->moreGame();
}

void mainUI::fixIosX() {
    // The screen height lost to the safe area: with a height of 2400 and a safe height of 2300 the
    // three pages are placed at y = -100. When the safe area is as high as the screen they stay at
    // 0.
    const float d = static_cast<float>(engine::platform::Display::height()) -
                    engine::platform::Display::safeArea().height;
    for (const engine::Ref<GameObject>& page : {CheckUI, CardUI, LevelUI})
        if (GameObject* p = page.get()) p->rectTransform().anchoredPosition = {0.0f, -d};
}

std::string mainUI::coinText(int coin) {
    const std::string s = std::to_string(coin);
    if (s.size() <= 3) return s;
    // The comma goes before the last three digits: 12345 has five characters, splits after the
    // second and gives "12,345", while 999 is returned unchanged above.
    const std::size_t split = s.size() - 3;
    return s.substr(0, split) + "," + s.substr(split);
}
