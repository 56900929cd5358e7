// The card page's two detail panels: filling them from a soldier record,
// opening and closing them, and the unlock and level-up payments they offer.
#include "engine/time/Tween.h"
#include "game/cards/cardPre.h"
#include "game/cards/cardSupport.h"
#include "game/cards/cardUI.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"

#include <algorithm>

using engine::GameObject;

namespace {

GameObject* part(GameObject* ban, const char* name) {
    return ban ? ban->find(name) : nullptr;
}

void show(GameObject* ban, const char* name, bool on) {
    cards::setActive(part(ban, name), on);
}

void text(GameObject* ban, const char* name, const std::string& s) {
    cards::setText(part(ban, name), s);
}

// Shows only the child named `name` of holder (all hidden when none matches).
void showOnlyNamed(GameObject* holder, const std::string& name) {
    if (!holder) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i)
        holder->child(i)->setActive(holder->child(i)->name() == name);
}

// Shows only child `index` of holder (all hidden when it is out of range).
void showOnlyChild(GameObject* holder, int index) {
    if (!holder) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i)
        holder->child(i)->setActive(static_cast<int>(i) == index);
}

// Looks up the record of a zero-based type index, which is the soldier ID minus 1. The pointer
// leads into the table's own vector, so a write through it changes the table itself, and it must
// not be kept across anything that resizes that vector. Without a table, or for an index outside
// it, the result is null.
soliderAttribute* liveRecord(int t) {
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || t < 0 || t >= static_cast<int>(table->data.size())) return nullptr;
    return &table->data[static_cast<std::size_t>(t)];
}

void saveTable() {
    if (soliderDataManager* table = soliderDataManager::Instance.get()) (void)table->saveData();
}

} // namespace

int cardUI::unlockLevel(int t) {
    switch (t) {
    case 4:
        return 3;
    case 5:
        return 4;
    case 6:
        return 4;
    case 7:
        return 3;
    case 8:
        return 2;
    default:
        return 0;
    }
}

// The contents are filled in before the scale tween opens the panel. The pointer slides to the x
// of chocieCard, so the caller has to choose the card first; with no card chosen the pointer stays
// where it is.
void cardUI::shouControlBan(GameObject* ban, const soliderAttribute& one) {
    if (!ban) return;
    cards::playUISound(&soundManager::Popup);
    freshControlBanData(ban, one);
    engine::tween::scale(ban, glm::vec3(1.0f), controlTime);
    if (GameObject* point = ban->find("point"))
        if (::cardPre* card = chocieCard.get())
            engine::tween::anchorMoveX(point, card->gameObject().rectTransform().anchoredPosition.x, 0.1f);
}

void cardUI::hideUPControlBan() {
    GameObject* ban = up_controlBan.get();
    // A closed panel returns here, so DownFrame is sent back to kDownFrameY only when this panel
    // was open.
    if (!isOpen(ban)) return;
    engine::tween::scale(ban, glm::vec3(0.0f), controlTime);
    if (GameObject* down = DownFrame.get()) engine::tween::anchorMoveY(down, kDownFrameY, controlTime);
}

void cardUI::hideDownControlBan() {
    GameObject* ban = down_controlBan.get();
    if (!isOpen(ban)) return;
    engine::tween::scale(ban, glm::vec3(0.0f, 0.0f, 1.0f), controlTime);
    // Each grid card goes back to the height cardPosY gives for its child index, so the child
    // order must be the grid order.
    if (GameObject* grid = allCardF.get())
        for (int i = 0; i < static_cast<int>(grid->childCount()); ++i)
            engine::tween::anchorMoveY(grid->child(static_cast<std::size_t>(i)), cardPosY(i), controlTime);
}

void cardUI::hideALLControlBan() {
    hideDownControlBan();
    hideUPControlBan();
}

// Sets the panel up as for an owned soldier first, then overrides parts of it for one not owned
// yet; later calls undo earlier ones, so their order matters. It also stores the level-up price in
// upLvPrice, the amount buyUpLevel charges, so a level change must be followed by a refresh.
void cardUI::freshControlBanData(GameObject* ban, const soliderAttribute& one) {
    if (!ban) return;
    const bool en = gameDataManager::isEnglish;
    const int lv = static_cast<int>(one.LV);
    upLvPrice = static_cast<float>(LogiTool::getSoliderUpPrice(lv));

    text(ban, "name", en ? one.NAME : one.CN);
    text(ban, "ceNum", std::string(en ? "CE:" : "战力:") + cards::number(one.CE));
    text(ban, "Lv", std::string(en ? "Lv." : "等级:") + cards::number(one.LV));
    const int type = static_cast<int>(one.ID) - 1;
    soliderDataManager* table = soliderDataManager::Instance.get();
    const bool known = table && type >= 0 && type < static_cast<int>(table->initData.size());
    // The next level's combat power comes from the type's table data when initData covers the
    // type, otherwise it is worked out from the record itself. At level 10 this asks for level 11,
    // but the number stays hidden because canLevel is false.
    const int nextCE = known ? static_cast<int>(LogiTool::getNewSoliderAttribute(type, lv + 1).CE)
                             : static_cast<int>(LogiTool::levelRecord(one, lv + 1).CE);
    text(ban, "upNum", std::to_string(nextCE));
    text(ban, "price", cards::number(upLvPrice));

    show(ban, "lvLock", false);
    show(ban, "modelImage", true);
    showOnlyChild(modelFrame.get(), type);

    show(ban, "vidoBtn", false);
    show(ban, "coinBtn", false);
    show(ban, "upBtn", true);
    showOnlyNamed(part(ban, "occ"), one.OCC);

    // Only an owned soldier below level 10 can be levelled, and exactly one of the two level
    // buttons then shows. With a price of 1000, a balance of 1000 shows levelBtn and 999 shows
    // videoLevelBtn.
    const bool canLevel = lv < kMaxLevel && static_cast<int>(one.ISGet) != 0;
    for (const char* name : {"price", ">", "coin", "upNum"})
        show(ban, name, canLevel);
    const float coin = static_cast<float>(gameDataManager::coin);
    show(ban, "videoLevelBtn", canLevel && upLvPrice > coin);
    show(ban, "levelBtn", canLevel && upLvPrice <= coin);

    // The queue holds soldier IDs, not type indexes, and a value of 0 or less is a free slot. A
    // soldier already queued gets no upBtn, which keeps types unique in the queue.
    const auto& q = gameDataManager::BattleQueue;
    if (std::find(q.begin(), q.end(), static_cast<int>(one.ID)) != q.end()) show(ban, "upBtn", false);
    const auto filled = std::count_if(q.begin(), q.end(), [](int v) { return v > 0; });
    // With fewer than two queued cards downBtn is hidden, so the last card cannot be taken out
    // from the panel. With two or more, only the queue panel's button is switched on; the
    // collection panel's is left as it was.
    if (filled < 2)
        show(ban, "downBtn", false);
    else if (ban == up_controlBan.get())
        show(ban, "downBtn", true);

    // The rest applies to soldiers not owned yet. A level lock takes precedence over a coin price,
    // and a coin price over a video unlock.
    if (static_cast<int>(one.ISGet) != 0) return;
    show(ban, "upBtn", false);
    if (cards::levelLocked(one)) {
        show(ban, "lvLock", true);
        // The lock pictures start at ID 5: ID 7 shows child 2, while an ID below 5 gives a
        // negative index and hides them all.
        showOnlyChild(part(ban, "lvLock"), static_cast<int>(one.ID) - 5);
        show(ban, "modelImage", false);
        show(ban, "vidoBtn", true);
        text(ban, "name", "???");
    } else if (one.Coin_lock > 0.0f) {
        // The canLevel loop has already hidden price and coin for an unowned soldier, so they are
        // switched on again here, now with the unlock price.
        show(ban, "price", true);
        text(ban, "price", cards::number(one.Coin_lock));
        show(ban, "coin", true);
        const bool afford = one.Coin_lock <= coin;
        show(ban, "vidoBtn", !afford);
        show(ban, "coinBtn", afford);
    } else if (one.Video_lock > 0.0f) {
        show(ban, "vidoBtn", true);
    }
}

void cardUI::buyCard() {
    ::cardPre* card = chocieCard.get();
    // The record is looked up before any coins are taken, so a missing card or record costs
    // nothing.
    const soliderAttribute* r = card ? liveRecord(card->id) : nullptr;
    if (!r) return;
    const int price = static_cast<int>(r->Coin_lock);
    if (gameDataManager::coin < price) return;
    gameDataManager::changeCoin(-price);
    unLockCard();
}

void cardUI::videoGetCard() {
    // The callback runs later, so it holds a reference and checks that the page still exists.
    // unLockCard then reads chocieCard at that moment, not when the ad was started.
    const engine::Ref<cardUI> self = this;
    Nativebridge::Instance()->ShowRewardedVideoAd(
        [self] {
            if (cardUI* page = self.get()) page->unLockCard();
        },
        "cardUI", "unLockCard_video", "1");
}

void cardUI::unLockCard() {
    ::cardPre* card = chocieCard.get();
    if (!card) return;
    const int t = card->id;
    soliderAttribute* r = liveRecord(t);
    if (!r) return;
    // This replaces the whole record, so ISGet has to be set afterwards. Index 4, for example,
    // starts at level 3, while indexes 0 to 3 keep their record and merely become owned.
    if (t > 3) *r = LogiTool::getNewSoliderAttribute(t, unlockLevel(t));
    r->ISGet = 1.0f;
    freshControlBanData(down_controlBan.get(), *r);
    card->FreshData();
    saveTable();
}

void cardUI::buyUpLevel() {
    ::cardPre* card = chocieCard.get();
    const soliderAttribute* r = card ? liveRecord(card->id) : nullptr;
    // The level limit is tested before the charge, so a press at level 10 takes no coins. The
    // price is the one left by the last panel refresh.
    if (!r || static_cast<int>(r->LV) >= kMaxLevel) return;
    const int price = static_cast<int>(upLvPrice);
    // The button only shows when the player can pay; a stale press must not
    // drive the balance below zero.
    if (gameDataManager::coin < price) return;
    gameDataManager::changeCoin(-price);
    upLevel();
}

void cardUI::videoUpLevel() {
    const engine::Ref<cardUI> self = this;
    Nativebridge::Instance()->ShowRewardedVideoAd(
        [self] {
            cardUI* page = self.get();
            if (!page) return;
            cards::setActive(page->guideHand.get(), false);
            page->upLevel();
        },
        "cardUI", "upLevel_video", "1");
}

void cardUI::upLevel() {
    if (::cardPre* card = chocieCard.get()) upLevel(card->id);
}

void cardUI::upLevel(int idd) {
    soliderAttribute* r = liveRecord(idd);
    // Levels end at 10: a late reward or a second press does not go past it.
    if (!r || static_cast<int>(r->LV) >= kMaxLevel) return;
    *r = LogiTool::getNewSoliderAttribute(idd, static_cast<int>(r->LV) + 1);
    // The new record has overwritten the ownership flag as well, so it is set again.
    r->ISGet = 1.0f;
    freshAllCard();
    // Refreshing the panels also recomputes upLvPrice, so the next purchase pays the new level's
    // price. After a step from 9 to 10 both level buttons disappear.
    freshControlBanData(up_controlBan.get(), *r);
    freshControlBanData(down_controlBan.get(), *r);
    changeData();
    saveTable();
}
