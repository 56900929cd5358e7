/*
 * Runs one showing of the chest screen, from its fade-in to the win screen. showBoxUI refills the
 * prize list and has arryBox build the grid, whose buttons call openBox directly or from a video
 * reward. openBox draws an amount, pays it and calls freshBox, which turns the remaining free
 * chests into video chests. A chest is known by its child position under the ground object, and
 * opened_ uses the same index, so the children must not be reordered during a showing.
 */
#include "game/battle_ui/boxUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/random/Random.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRect.h"
#include "game/battle/playSceneManager.h"
#include "game/battle_ui/winUI.h"
#include "game/data/gameDataManager.h"
#include "game/platform/Nativebridge.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

void setShown(engine::GameObject* chest, const char* child, bool on) {
    if (!chest) return;
    if (engine::GameObject* g = chest->find(child)) g->setActive(on);
}

} // namespace

void boxUI::awake() {
    if (playSceneManager* registry = playSceneManager::Instance.get()) registry->boxUI = this;
}

std::vector<std::int32_t> boxUI::prizePool() {
    return {50, 50, 50, 50, 50, 100, 100, 200};
}

void boxUI::showBoxUI() {
    Nativebridge::Instance()->ShowBanner(true);
    if (auto* fade = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        // Input is caught from the start of the fade, so taps no longer reach what lies behind.
        fade->setBlocksRaycasts(true);
        engine::tween::fade(fade, 1.0f, 0.3f).onComplete([] {
            Nativebridge::Instance()->ShowInterstitialAd();
        });
    } else {
        Nativebridge::Instance()->ShowInterstitialAd();
    }
    coinList = prizePool();
    arryBox();
}

void boxUI::arryBox() {
    engine::GameObject* parent = ground.get();
    if (!parent || !boxPre) return;
    // Chests of an earlier showing go first, so that chest i is always child i
    // of the ground and a new showing starts with nine closed chests.
    while (parent->childCount() > 0)
        engine::destroy(parent->child(parent->childCount() - 1));
    opened_.assign(9, false);

    // The button handlers hold a reference that reads empty once the screen is gone, instead of a
    // bare pointer.
    const engine::Ref<boxUI> self(this);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int index = 3 * row + column;
            engine::GameObject* box = boxPre->instantiate(parent);
            // Cells are 220 apart: index 5 is row 1, column 2, which gives x = 220 and y = -20.
            box->rectTransform().anchoredPosition = {-220.0f + 220.0f * static_cast<float>(column),
                                                     200.0f - 220.0f * static_cast<float>(row)};
            if (engine::GameObject* free = box->find("box"))
                if (auto* button = free->getComponent<engine::ui::Button>())
                    button->onClick().addListener([self, index] {
                        if (boxUI* screen = self.get()) screen->openBox(index);
                    });
            if (engine::GameObject* video = box->find("video"))
                if (auto* button = video->getComponent<engine::ui::Button>())
                    button->onClick().addListener([self, index] {
                        // The request outlives the screen inside the bridge:
                        // the reward opens the chest only while it exists.
                        Nativebridge::Instance()->ShowRewardedVideoAd(
                            [self, index] {
                                if (boxUI* screen = self.get()) screen->openBox(index);
                            },
                            "boxUI", "openBox_video", "1");
                    });

            box->transform().setLocalScale(glm::vec3(0.0f));
            engine::Sequence pop = engine::tween::sequence(box);
            pop.append(engine::tween::scale(box, glm::vec3(1.1f), 0.4f).ease(engine::Ease::InOutQuint))
                .append(engine::tween::scale(box, glm::vec3(1.0f), 0.1f));
            // The chests pop up one after another in index order; the last, index 8, starts after
            // 0.8 s.
            pop.delay(static_cast<float>(index) * 0.1f);
        }
    }
}

// Returns null for an index without a chest, which openBox takes as nothing to open.
engine::GameObject* boxUI::chest(int index) const {
    engine::GameObject* parent = ground.get();
    if (!parent || index < 0 || static_cast<std::size_t>(index) >= parent->childCount()) return nullptr;
    return parent->child(static_cast<std::size_t>(index));
}

bool boxUI::isOpened(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < opened_.size() &&
           opened_[static_cast<std::size_t>(index)];
}

void boxUI::openBox(int index) {
    engine::GameObject* box = chest(index);
    // A chest opens once: a late reward for a chest already open pays nothing.
    if (!box || isOpened(index)) return;
    // Marked before the prize is drawn and paid, so a repeated call for this chest stops at the
    // check above.
    if (static_cast<std::size_t>(index) < opened_.size()) opened_[static_cast<std::size_t>(index)] = true;

    std::int32_t amount = kEmptyListPrize;
    if (!coinList.empty()) {
        const int count = static_cast<int>(coinList.size());
        const int r = engine::Random::shared().range(0, count - 1);
        // With one amount left the range is 0 to 0, and the clamp keeps the index inside the list
        // whatever the draw returns.
        amount = coinList[static_cast<std::size_t>(std::clamp(r, 0, count - 1))];
        // Removes the first entry of equal value, not necessarily the one drawn. This makes no
        // difference: drawing the 50 at index 3 and removing the one at index 0 leaves the same
        // list.
        coinList.erase(std::find(coinList.begin(), coinList.end(), amount));
    }

    // Both buttons are hidden because the chest may have been opened by either. This must come
    // before freshBox, which takes a showing "box" to mean a chest still closed.
    setShown(box, "box", false);
    setShown(box, "video", false);
    if (engine::GameObject* coins = box->find("coinF")) setShown(coins, std::to_string(amount).c_str(), true);
    gameDataManager::changeCoin(amount);
    freshBox();
}

void boxUI::freshBox() {
    // Eight amounts mean that nothing has been drawn yet. The first draw leaves seven, and the
    // chests switch to video; later calls find no free button showing and change nothing.
    if (coinList.size() > 7) return;
    engine::GameObject* parent = ground.get();
    if (!parent) return;
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* box = parent->child(i);
        engine::GameObject* free = box->find("box");
        if (!free || !free->activeSelf()) continue;
        free->setActive(false);
        setShown(box, "video", true);
    }
}

void boxUI::closeUI() {
    if (auto* fade = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        engine::tween::fade(fade, 0.0f, 0.2f);
        // Input is released at once, without waiting for the fade, so no chest can be tapped while
        // the screen disappears.
        fade->setBlocksRaycasts(false);
    }
    if (playSceneManager* registry = playSceneManager::Instance.get())
        if (winUI* win = registry->winUI.get()) win->showWinUI();
}
