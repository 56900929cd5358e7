/*
 * Purchases, video rewards and coin changes all end in showData, which reads both levels from
 * gameDataManager and redraws the cards and the potion. The levels and the coin balance live
 * there; the page itself keeps only the two prices, which showData stores and the buy handlers
 * later charge. A buy handler pays and then calls the same upLimit or upRate that a video reward
 * calls directly, so raising, saving and redrawing happen in one place per upgrade. UIShow
 * refreshes the data before it starts the opening animations.
 */
#include "game/upgrade/levelUI.h"

#include "engine/render/Material.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"
#include "game/tutorial/guideManager.h"

#include <algorithm>
#include <array>
#include <charconv>

using engine::GameObject;

namespace {

// Passes a null parent through as null, so the helpers below can be used on a card that is unset
// or lacks the named child; they then do nothing.
GameObject* childOf(GameObject* parent, const char* name) {
    return parent ? parent->find(name) : nullptr;
}

void setText(GameObject* card, const char* name, const std::string& text) {
    if (GameObject* o = childOf(card, name))
        if (auto* t = o->getComponent<engine::ui::Text>()) t->setText(text);
}

void setShown(GameObject* card, const char* name, bool shown) {
    if (GameObject* o = childOf(card, name)) o->setActive(shown);
}

// Takes a pointer to member instead of a clip, so the clip is read only once a sound manager is
// known to exist.
void playUISound(soundManager::Clip soundManager::*clip) {
    if (soundManager* sounds = soundManager::current.get()) soundManager::playSound(sounds->*clip);
}

} // namespace

std::string levelUI::numberText(float value) {
    std::array<char, 32> buf{};
    // Without a precision, to_chars writes the shortest text that reads back as the same float:
    // 0.1f gives "0.1", where std::to_string would give "0.100000". It adds no terminator, so the
    // string is built from the end pointer.
    const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    if (ec != std::errc()) return std::to_string(value);
    return std::string(buf.data(), end);
}

int levelUI::potionStage(int limitLevel) noexcept {
    // Level 1 gives 0, level 3 gives 2, and level 10 is first cut to 4 and gives 3. The clamp
    // matters for levels below 1, which would otherwise give a negative stage.
    return std::clamp(std::min(limitLevel, 4) - 1, 0, 3);
}

void levelUI::onEnable() {
    // Only once, however often the page is switched on: the one removal in
    // onDestroy must leave no handler behind that points at a dead page.
    if (listening_) return;
    EventCenter::AddListener<>(EventType::AddCoin, this, &levelUI::coinChangeToFresh);
    listening_ = true;
}

void levelUI::onDestroy() {
    // A page destroyed before it was ever enabled has registered nothing, so there is nothing to
    // remove.
    if (!listening_) return;
    EventCenter::RemoveListener<>(EventType::AddCoin, this, &levelUI::coinChangeToFresh);
    listening_ = false;
}

void levelUI::start() {
    if (mainUI* menu = mainUI::Instance.get()) menu->levelUIcs = this;
    if (gameDataManager::isGuide && guideManager::currentTapNum() > 7)
        if (GameObject* hand = guideHand.get()) hand->setActive(true);
}

void levelUI::UIShow() {
    playUISound(&soundManager::openLevelUI);
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        // Input is accepted from the start of the fade, not from its end.
        group->setBlocksRaycasts(true);
        engine::tween::fade(group, 1.0f, 0.3f);
    }
    showData();
    if (GameObject* card = limitFrame.get()) {
        // The start position is set on each opening, because the last slide left the card at its
        // end position. The cards rise from -300 to -260 while the header below drops from -150 to
        // -200.
        card->rectTransform().anchoredPosition = {-180.0f, -300.0f};
        engine::tween::anchorMoveY(card, -260.0f, 0.3f);
    }
    if (GameObject* card = rateFrame.get()) {
        card->rectTransform().anchoredPosition = {180.0f, -300.0f};
        engine::tween::anchorMoveY(card, -260.0f, 0.3f);
    }
    if (GameObject* header = gameObject().find("upFrame")) {
        header->rectTransform().anchoredPosition = {0.0f, -150.0f};
        engine::tween::anchorMoveY(header, -200.0f, 0.3f);
    }
    if (GameObject* view = gameObject().find("RawImage")) {
        view->transform().setLocalScale(glm::vec3(0.3f));
        engine::tween::scale(view, 1.0f, 0.3f);
    }
}

void levelUI::UIHide() {
    auto* group = gameObject().getComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    // The callback runs when the fade ends, 0.3 s later, and the group may be destroyed by then;
    // the Ref then yields null, where a raw pointer would dangle.
    const engine::Ref<engine::ui::CanvasGroup> g = group;
    engine::tween::fade(group, 0.0f, 0.3f).onComplete([g] {
        if (auto* p = g.get()) p->setBlocksRaycasts(false);
    });
}

void levelUI::coinChangeToFresh() {
    showData();
}

bool levelUI::showCard(GameObject* card, int level, int price, const std::string& nowValue,
                       const std::string& upValue) {
    setText(card, "nowLv", "Lv." + std::to_string(level));
    setText(card, "upLv", "Lv." + std::to_string(level + 1));
    setText(card, "nowLimit", nowValue);
    setText(card, "upLimit", upValue);
    // At the top level the "upLv" text above has been set to "Lv.11", but it is hidden below
    // together with the other next-level parts.
    const bool maxed = level >= kMaxLevel;
    if (maxed) {
        // With the next-level column hidden, the current values move to the middle (x = 0).
        // Nothing here moves them back, which relies on a level that has reached the top staying
        // there.
        if (GameObject* o = childOf(card, "nowLv")) o->rectTransform().anchoredPosition = {0.0f, 55.0f};
        if (GameObject* o = childOf(card, "nowLimit")) o->rectTransform().anchoredPosition = {0.0f, -10.0f};
        setShown(card, "max", true);
    }
    // At most one of the two buttons shows: with a price of 100, a balance of 100 shows the buy
    // button and 99 the video button; at the top level both are hidden.
    const bool canPay = gameDataManager::coin >= price;
    setShown(card, "upBtn", canPay && !maxed);
    setShown(card, "videoBtn", !canPay && !maxed);
    if (GameObject* buy = childOf(card, "upBtn")) setText(buy, "coin", std::to_string(price));
    setShown(card, "upLv", !maxed);
    setShown(card, "upLimit", !maxed);
    setShown(card, ">", !maxed);
    return maxed;
}

void levelUI::showData() {
    const int L = gameDataManager::limitLvL;
    const int R = gameDataManager::rateLvL;
    const LogiTool::ExpLevel limitNow = LogiTool::getLevelExp(L);
    // At level 10 this asks for level 11, so getLevelExp has to accept kMaxLevel + 1 even though
    // showCard hides the result.
    const LogiTool::ExpLevel limitUp = LogiTool::getLevelExp(L + 1);
    const LogiTool::ExpLevel rateNow = LogiTool::getLevelExp(R);
    const LogiTool::ExpLevel rateUp = LogiTool::getLevelExp(R + 1);
    // The price belongs to the current level: it is what leaving that level costs. It is stored so
    // that the buy handlers charge the same amount the card shows.
    limitPrice = limitNow.price;
    ratePrice = rateNow.price;
    showCard(limitFrame.get(), L, limitPrice, std::to_string(limitNow.exp), std::to_string(limitUp.exp));
    showCard(rateFrame.get(), R, ratePrice, numberText(rateNow.recover_s) + "/s",
             numberText(rateUp.recover_s) + "/s");
    freshPotion();
}

void levelUI::freshPotion() {
    const int k = potionStage(gameDataManager::limitLvL);
    if (GameObject* potion = potionModel.get()) {
        // Starts at 1 to leave child 0 alone. Integer division then makes the groups: children 1
        // to 3 give 0, 4 to 6 give 1, 10 to 12 give 3. At limit level 2 the stage is 1, so
        // children 4, 5 and 6 are on.
        for (std::size_t i = 1; i < potion->childCount(); ++i) {
            const int group = (static_cast<int>(i) - 1) / 3;
            potion->child(i)->setActive(group == k);
        }
    }
    if (GameObject* lights = lightFrame.get())
        for (std::size_t i = 0; i < lights->childCount(); ++i)
            lights->child(i)->setActive(static_cast<int>(i) == k);
    if (potionShader) potionShader->setFloat("_Fill", potionFill(gameDataManager::rateLvL));
}

void levelUI::buyUpLimit() {
    // At the top level there is nothing to buy: spending would take the coins
    // and give nothing back.
    if (gameDataManager::limitLvL >= kMaxLevel) return;
    // Charge before upLimit: that call ends in showData, which overwrites limitPrice with the
    // price of the next level.
    gameDataManager::changeCoin(-limitPrice);
    upLimit();
}

void levelUI::buyUpRate() {
    if (gameDataManager::rateLvL >= kMaxLevel) return;
    gameDataManager::changeCoin(-ratePrice);
    upRate();
}

void levelUI::videoUpLimit() {
    videoForLevel("upLimit_video", &levelUI::upLimit);
}

void levelUI::VideoUpRate() {
    videoForLevel("upRate_video", &levelUI::upRate);
}

void levelUI::videoForLevel(const char* place, void (levelUI::*levelUp)()) {
    // The reward arrives later, perhaps after the page is destroyed, so the callback holds a Ref
    // and does nothing once it is empty.
    const engine::Ref<levelUI> self = this;
    Nativebridge::Instance()->ShowRewardedVideoAd(
        [self, levelUp] {
            levelUI* page = self.get();
            if (!page) return;
            if (GameObject* hand = page->guideHand.get()) hand->setActive(false);
            (page->*levelUp)();
        },
        "levelUI", place, "1");
}

void levelUI::upLimit() {
    // A video reward that arrives after the level was bought up to the top
    // must not carry it past the top.
    if (gameDataManager::limitLvL >= kMaxLevel) return;
    playUISound(&soundManager::Popup);
    ++gameDataManager::limitLvL;
    // Saving follows the increment so that the new level is what gets stored, and showData comes
    // last to redraw from it.
    gameDataManager::saveData();
    showData();
}

void levelUI::upRate() {
    // Tested here as well as in buyUpRate, because a video reward reaches this method without
    // passing through the buy handler.
    if (gameDataManager::rateLvL >= kMaxLevel) return;
    playUISound(&soundManager::Popup);
    ++gameDataManager::rateLvL;
    gameDataManager::saveData();
    showData();
}
