/*
 * Keeps one card in step with the live record of its soldier type and passes presses on to the
 * card page. setContent assigns place, type and frame and then draws through FreshData, which must
 * run again whenever levels, coins, locks or the queue change, because the card keeps no copy of
 * them. Choosing, dragging and levelling are left to the cardUI in cardUiCs; without that page a
 * click only makes its sound.
 */
#include "game/cards/cardPre.h"

#include "game/cards/cardSupport.h"
#include "game/cards/cardUI.h"
#include "game/core/EventCenter.h"
#include "game/core/EventPermeate.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"
#include "game/tutorial/guideOneTap.h"

#include <algorithm>

using engine::GameObject;

namespace {

// The type id of a soldier type index is its index + 1.
bool queued(int typeIndex) {
    // Type index 2 is searched as 3. FreshData asks only for an id that record() accepted, so the
    // 0 of an empty slot never matches.
    const auto& q = gameDataManager::BattleQueue;
    return std::find(q.begin(), q.end(), typeIndex + 1) != q.end();
}

} // namespace

soliderAttribute* cardPre::record() const {
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || id < 0 || id >= static_cast<int>(table->data.size())) return nullptr;
    // The pointer leads into the table's own data, so a write through it changes the live record.
    // Callers fetch it anew each time instead of storing it.
    return &table->data[static_cast<std::size_t>(id)];
}

void cardPre::setContent(int theIndex, int theId, const std::string& frame) {
    // These three are set before FreshData, which reads id and frameType. A dragged copy passes
    // through here twice: first with a provisional index, then with its real slot.
    index = theIndex;
    id = theId;
    frameType = frame;
    if (engine::ui::Image* image = pic.get()) {
        cardUI* page = cardUiCs.get();
        if (page && page->CardPics) image->setSprite(page->CardPics(id));
    }
    FreshData();
    if (id == 2 && isDown() && gameDataManager::isGuide) aimTutorialOverlays();
}

void cardPre::aimTutorialOverlays() {
    mainUI* menu = mainUI::Instance.get();
    GameObject* guide = menu ? menu->GuideFrame.get() : nullptr;
    if (!guide) return;
    // The overlays of picking this card and of dragging it into the queue.
    // Their pass-through is the overlay's child 3, the layer named "maskClick".
    for (std::size_t k : {std::size_t{2}, std::size_t{3}}) {
        // A guide frame with fewer children simply leaves that overlay unaimed.
        if (guide->childCount() <= k) continue;
        GameObject* overlay = guide->child(k);
        EventPermeate* pass = nullptr;
        if (overlay->childCount() > 3) pass = overlay->child(3)->getComponent<EventPermeate>();
        if (!pass)
            if (GameObject* mask = overlay->find("maskClick")) pass = mask->getComponent<EventPermeate>();
        if (!pass) continue;
        // Cards are instantiated while the page runs, so the overlay gets its target from the card
        // itself.
        pass->target = &gameObject();
        if (k == 3) {
            // Presses pass, so the card can be dragged through it; clicks do not.
            pass->clickEvent = false;
            if (auto* step = overlay->getComponent<guideOneTap>()) step->clickThrough = false;
        }
    }
}

void cardPre::FreshData() {
    const soliderAttribute* r = record();
    if (!r) return;
    if (engine::ui::Text* lv = LvLabel.get())
        lv->setText(LogiTool::YuYan("Lv", "等级") + " " + cards::number(r->LV));
    if (GameObject* occ = occF.get())
        for (std::size_t i = 0; i < occ->childCount(); ++i)
            occ->child(i)->setActive(occ->child(i)->name() == r->OCC);
    // An earlier refresh may have hidden the picture for a level lock, so it is shown again before
    // the lock state is decided.
    if (engine::ui::Image* image = pic.get()) image->gameObject().setActive(true);

    // Ownership wins over both locks, and the level lock wins over the purchase lock: an owned
    // type shows no overlay even if its LV_lock is still above the player's progress.
    if (static_cast<int>(r->ISGet) != 0) {
        cards::setActive(lvLockF.get(), false);
        cards::setActive(lockF.get(), false);
    } else if (cards::levelLocked(*r)) {
        if (engine::ui::Image* image = pic.get()) image->gameObject().setActive(false);
        cards::setActive(lvLockF.get(), true);
        if (GameObject* lock = lvLockF.get())
            cards::setText(lock->find("lv"), LogiTool::YuYan("Lv", "等级") + " " + cards::number(r->LV_lock));
    } else {
        cards::setActive(lvLockF.get(), false);
        cards::setActive(lockF.get(), true);
        if (GameObject* lock = lockF.get()) {
            // A coin price takes precedence over the video offer. With both values at 0 neither is
            // shown.
            const bool coin = r->Coin_lock > 0.0f;
            cards::setActive(lock->find("coin"), coin);
            if (coin) cards::setText(lock->find("coin"), cards::number(r->Coin_lock));
            cards::setActive(lock->find("video"), !coin && r->Video_lock > 0.0f);
        }
    }

    cards::setActive(chocieK.get(), queued(id));

    // Collection cards end here; the level buttons below belong to queue cards.
    if (frameType != kUp) return;
    const int lv = static_cast<int>(r->LV);
    const int price = LogiTool::getSoliderUpPrice(lv);
    // Exactly one of the three states applies. At a price of 500, a balance of 500 selects
    // "coinUp" and 499 selects "videoUp"; at the maximum level only "lvMax" remains.
    const bool canLevel = lv < cardUI::kMaxLevel;
    GameObject& self = gameObject();
    cards::setActive(self.find("videoUp"), canLevel && gameDataManager::coin < price);
    GameObject* coinUp = self.find("coinUp");
    cards::setActive(coinUp, canLevel && price <= gameDataManager::coin);
    if (coinUp && coinUp->childCount() > 0) cards::setText(coinUp->child(0), std::to_string(price));
    cards::setActive(self.find("lvMax"), !canLevel);
}

// Used for a card being dragged. The next FreshData on a queue card brings the fitting button
// back.
void cardPre::hideBtn() {
    for (const char* name : {"lvMax", "coinUp", "videoUp"})
        cards::setActive(gameObject().find(name), false);
}

void cardPre::clickCard() {
    cards::playUISound(&soundManager::clickCard);
    cardUI* page = cardUiCs.get();
    if (!page) return;
    GameObject* highlight = clickK.get();
    // A lit highlight means this card was the last one clicked, so a second click closes the panel
    // instead of opening it again.
    if (highlight && highlight->activeSelf()) {
        page->reClick(this);
        highlight->setActive(false);
        return;
    }
    page->cardClick(index, id, frameType, this);
    // Must follow cardClick, which clears the highlight of every card, this one included.
    cards::setActive(clickK.get(), true);
    if (id == 2 && isDown() && gameDataManager::isGuide) EventCenter::Broadcast(EventType::GuideTest);
}

void cardPre::cardPutDown() {
    // Locked cards cannot be dragged.
    if (cards::shown(lockF.get()) || cards::shown(lvLockF.get())) return;
    cardUI* page = cardUiCs.get();
    if (!page) return;
    // This only arms the drag. Nothing moves until pointerDrag sees the pointer move, so a press
    // that stays still remains a plain click.
    page->chocieCard = this;
    if (isDown())
        page->isCopyCard = true;
    else
        page->isMoveCard = true;
}

void cardPre::buyUpLevel() {
    const soliderAttribute* r = record();
    if (!r || static_cast<int>(r->LV) >= cardUI::kMaxLevel) return;
    // Taken at the present level, before upLevel raises it.
    const int price = LogiTool::getSoliderUpPrice(static_cast<int>(r->LV));
    // The button only shows when the player can pay; a stale press must not
    // drive the balance below zero.
    if (gameDataManager::coin < price) return;
    gameDataManager::changeCoin(-price);
    upLevel();
}

void cardPre::videoUpLevel() {
    // A queue card can be replaced or removed while the video runs, so the callback checks that it
    // still exists.
    const engine::Ref<cardPre> self = this;
    Nativebridge::Instance()->ShowRewardedVideoAd(
        [self] {
            cardPre* card = self.get();
            if (!card) return;
            if (cardUI* page = card->cardUiCs.get()) cards::setActive(page->guideHand.get(), false);
            card->upLevel();
        },
        "cardUI", "upLevel_video", "1");
}

// The common end of both ways to pay. It takes no coins itself, so the caller must have settled
// the price.
void cardPre::upLevel() {
    cardUI* page = cardUiCs.get();
    if (!page) return;
    page->upLevel(id);
    page->hideALLControlBan();
}

void cardPre::getCard() {
    // changeData counts records whose ISGet truncates to 1, so the owned total on the page follows
    // at its next call.
    if (soliderAttribute* r = record()) r->ISGet = 1.0f;
    cards::setActive(lockF.get(), false);
}
