/*
 * Runs the card page: builds the collection grid and the queue row, opens the detail panels and
 * turns drags into changes of the battle queue. BattleQueue holds a type id (type index + 1) or 0
 * per slot, and the row's cards must agree with it in both index and child order. A press stores
 * chocieCard and arms a flag; update then moves a copy or the queue card, and the release edits
 * the queue, saves through changeData and refreshes the cards. Edits come before changeData, which
 * saves whatever the queue holds at that moment.
 */
#include "game/cards/cardUI.h"

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIRect.h"
#include "game/cards/cardPre.h"
#include "game/cards/cardSupport.h"
#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/NumberRun.h"
#include "game/tutorial/guideManager.h"

#include <algorithm>

using engine::GameObject;

namespace {

// Adding and removing the listener must use the same key.
constexpr const char* kAddCoinKey = "coinChangeToFresh";
// The tutorial step of dragging the picked card into the queue.
constexpr int kMoveCardStep = static_cast<int>(guideManager::guideTap::tap_8_moveCard);

int& queueSlot(int s) {
    // There is no range check here: callers run ensureQueue first and keep s within 0 to
    // kQueueSlots - 1.
    return gameDataManager::BattleQueue[static_cast<std::size_t>(s)];
}

bool inQueue(int typeId) {
    const auto& q = gameDataManager::BattleQueue;
    return std::find(q.begin(), q.end(), typeId) != q.end();
}

int filledSlots() {
    const auto& q = gameDataManager::BattleQueue;
    // A queue of 3, 1, 0, 0, 0 counts as 2.
    return static_cast<int>(std::count_if(q.begin(), q.end(), [](int v) { return v > 0; }));
}

// The queue always has its five slots while the page runs, whatever was stored.
void ensureQueue() {
    auto& q = gameDataManager::BattleQueue;
    // It only grows the queue, filling new slots with 0 for empty; stored entries are kept.
    if (q.size() < static_cast<std::size_t>(cardUI::kQueueSlots)) q.resize(cardUI::kQueueSlots, 0);
}

engine::Camera* menuCamera() {
    mainUI* menu = mainUI::Instance.get();
    GameObject* cam = menu ? menu->UICamera.get() : nullptr;
    return cam ? cam->getComponent<engine::Camera>() : nullptr;
}

cardPre* cardAt(const GameObject* frame, std::size_t i) {
    // Gives nullptr past the last child as well as for a child without the component, so loops
    // over slots need no count of their own.
    if (!frame || i >= frame->childCount()) return nullptr;
    return frame->child(i)->getComponent<cardPre>();
}

} // namespace

float cardUI::cardPosY(int i) const {
    // The integer division gives five cards per row. With cardH = 200, cards 0 to 4 lie at y =
    // 200, cards 5 to 9 at 0 and the next row at -200.
    return static_cast<float>(1 - i / 5) * cardH;
}

cardPre* cardUI::queueCard(int s) const {
    return s < 0 ? nullptr : cardAt(battleF.get(), static_cast<std::size_t>(s));
}
cardPre* cardUI::gridCard(int i) const {
    return i < 0 ? nullptr : cardAt(allCardF.get(), static_cast<std::size_t>(i));
}
int cardUI::queueCardCount() const {
    const GameObject* row = battleF.get();
    return row ? static_cast<int>(row->childCount()) : 0;
}

bool cardUI::isOpen(const GameObject* ban) {
    // Open is judged by scale and not by the active flag, so a panel still growing or shrinking
    // counts as open.
    return ban && ban->transform().localScale().x > 0.0f;
}

void cardUI::awake() {
    if (GameObject* up = UpFrame.get()) {
        battleF = up->find("Mask/BattleFrame");
        up_controlBan = up->find("Mask/up_controlBan");
    }
    if (GameObject* down = DownFrame.get()) {
        allCardF = down->find("Mask/AllCardFrame");
        down_controlBan = down->find("Mask/down_controlBan");
    }
    // Needed before start, whose layout of the grid multiplies by it.
    cardH = 200.0f;
}

void cardUI::onEnable() {
    // onEnable can run again each time the page is enabled; the flag keeps the registration
    // single. Disabling does not remove it, so coin changes still arrive then.
    if (listening_) return;
    listening_ = true;
    EventCenter::AddListener(EventType::AddCoin, this, kAddCoinKey, [this] { coinChangeToFresh(); });
}

void cardUI::onDestroy() {
    if (!listening_) return;
    listening_ = false;
    // The listener captures this page, so it must not outlive it.
    EventCenter::RemoveListener(EventType::AddCoin, this, kAddCoinKey);
}

void cardUI::start() {
    if (mainUI* menu = mainUI::Instance.get()) menu->cardUIcs = this;
    controlTime = 0.2f;
    upLvPrice = 1000.0f;
    // Comes before the cards are built, because ArryAllCard walks the queue slot by slot.
    ensureQueue();
    ArryAllCard();
    changeData();
}

void cardUI::ArryAllCard() {
    // A second call would instantiate every card again on top of the first set.
    if (built_) return;
    built_ = true;
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table) return;
    for (int i = 0; i < static_cast<int>(table->data.size()); ++i)
        setCardPre(i, i, cardPre::kDown);
    for (int s = 0; s < static_cast<int>(gameDataManager::BattleQueue.size()); ++s) {
        const int v = gameDataManager::BattleQueue[static_cast<std::size_t>(s)];
        // A stored 3 in slot 1 makes a queue card at slot 1 with type index 2; a 0 leaves the slot
        // without a card.
        if (v != 0) setCardPre(s, v - 1, cardPre::kUp);
    }
}

void cardUI::setCardPre(int index, int typeIndex, const std::string& frame) {
    const bool down = frame == cardPre::kDown;
    GameObject* parent = down ? allCardF.get() : battleF.get();
    if (!cardPre || !parent) return;
    GameObject* made = cardPre->instantiate(parent);
    if (!made) return;
    // The grid position depends on the type's index, while queue cards lie on one line at y = 0.
    made->rectTransform().anchoredPosition =
        down ? glm::vec2(gridX(index), cardPosY(index)) : glm::vec2(slotX(index), 0.0f);
    ::cardPre* card = made->getComponent<::cardPre>();
    if (!card) return;
    // Set before setContent, which takes the card's picture from this page.
    card->cardUiCs = this;
    card->setContent(index, typeIndex, frame);
}

void cardUI::freshAllCard() {
    for (GameObject* frame : {allCardF.get(), battleF.get()}) {
        if (!frame) continue;
        for (std::size_t i = 0; i < frame->childCount(); ++i)
            if (::cardPre* c = cardAt(frame, i)) c->FreshData();
    }
}

void cardUI::freshAllKuang() {
    for (GameObject* frame : {allCardF.get(), battleF.get()}) {
        if (!frame) continue;
        for (std::size_t i = 0; i < frame->childCount(); ++i)
            if (::cardPre* c = cardAt(frame, i)) {
                // This is what sets it apart from freshAllCard: the click highlights go out as
                // well.
                cards::setActive(c->clickK.get(), false);
                c->FreshData();
            }
    }
}

void cardUI::changeData() {
    soliderDataManager* table = soliderDataManager::Instance.get();
    int owned = 0;
    const int all = table ? static_cast<int>(table->data.size()) : 0;
    // Only records whose ISGet truncates to 1 count as owned, giving a label such as "4/9".
    if (table)
        for (const soliderAttribute& r : table->data)
            if (static_cast<int>(r.ISGet) == 1) ++owned;
    if (GameObject* down = DownFrame.get();
        down && down->childCount() > 0 && down->child(0)->childCount() > 0)
        cards::setText(down->child(0)->child(0), std::to_string(owned) + "/" + std::to_string(all));
    if (GameObject* up = UpFrame.get(); up && up->childCount() > 0 && up->child(0)->childCount() > 0)
        if (auto* roll = up->child(0)->child(0)->getComponent<NumberRun>()) roll->changeNum(soliderDataManager::queueCombatPower());
    // Every caller relies on this to store its edit, so the queue must be in its final state
    // before the call.
    gameDataManager::saveData();
}

void cardUI::cardClick(int Index, int Id, const std::string& frame, ::cardPre* card) {
    // During a queue card drag a click would replace chocieCard, which removeBattleCard reads on
    // release, so it is ignored.
    if (moveCard) return;
    // Clears the old highlight; cardPre::clickCard lights the new one after this method returns.
    freshAllKuang();
    chocieCard = card;
    soliderDataManager* table = soliderDataManager::Instance.get();
    if (!table || Id < 0 || Id >= static_cast<int>(table->data.size())) return;
    const soliderAttribute& one = table->data[static_cast<std::size_t>(Id)];
    if (frame == cardPre::kUp) {
        // Only one panel is meant to be open, so each branch closes the other panel before opening
        // its own.
        hideDownControlBan();
        shouControlBan(up_controlBan.get(), one);
        if (GameObject* down = DownFrame.get())
            engine::tween::anchorMoveY(down, kDownFrameAwayY, controlTime);
        return;
    }
    hideUPControlBan();
    shouControlBan(down_controlBan.get(), one);
    // The tapped row moves to the top row's place, the rows above it further
    // up, and the rows below it make room for the panel.
    const int r = Index / 5;
    // For Index 7, r is 1 and e is 10. With cardH = 200, cards 5 to 9 go from 0 to 200, cards 0 to
    // 4 from 200 to 400, and cards 10 to 14 from -200 to -450.
    const int e = 5 * r + 5;
    const GameObject* grid = allCardF.get();
    if (!grid) return;
    for (int i = 0; i < static_cast<int>(grid->childCount()); ++i) {
        // Computed from the rest position and not from the current one, so tapping several cards
        // in a row does not add up the offsets.
        const float y = i < e ? cardPosY(i) + cardH * static_cast<float>(r) : cardPosY(i) - cardH - 50.0f;
        engine::tween::anchorMoveY(grid->child(static_cast<std::size_t>(i)), y, controlTime);
    }
}

void cardUI::reClick(::cardPre* card) {
    // Only the card that opened the panel may close it this way.
    if (!card || card != chocieCard.get()) return;
    if (isOpen(up_controlBan.get()))
        hideUPControlBan();
    else if (isOpen(down_controlBan.get()))
        hideDownControlBan();
    else
        return;
    chocieCard.reset();
}

void cardUI::addBattleCard() {
    ::cardPre* card = chocieCard.get();
    if (!card) return;
    ensureQueue();
    // For a collection card, index and type index are the same number, so this reads the type.
    const int t = card->index;
    // A type may stand in the queue only once.
    if (inQueue(t + 1)) return;
    for (int s = 0; s < kQueueSlots; ++s) {
        if (queueSlot(s) != 0) continue;
        queueSlot(s) = t + 1;
        // The new card becomes the row's last child. As the filled slots have no gap between them,
        // that child position equals slot s.
        setCardPre(s, t, cardPre::kUp);
        cards::playUISound(&soundManager::putCard);
        break;
    }
    hideDownControlBan();
    changeData();
    freshAllKuang();
}

void cardUI::removeBattleCard() {
    ::cardPre* card = chocieCard.get();
    if (!card) return;
    ensureQueue();
    const int k = card->index;
    if (k < 0 || k >= kQueueSlots) return;
    // Closes the gap: removing slot 1 from 3, 1, 5, 2, 0 leaves 3, 5, 2, 0, 0.
    for (int s = k; s < kQueueSlots - 1; ++s)
        queueSlot(s) = queueSlot(s + 1);
    queueSlot(kQueueSlots - 1) = 0;
    if (GameObject* row = battleF.get()) {
        for (std::size_t i = 0; i < row->childCount(); ++i) {
            ::cardPre* c = cardAt(row, i);
            // Cards behind the gap take over the slot number that their queue entry just moved to.
            if (c && c != card && c->index > k) --c->index;
            // The removed card is still a child at this point, so child 3 slides to the place of
            // slot 2.
            if (static_cast<int>(i) > k)
                engine::tween::anchorMoveX(row->child(i), slotX(static_cast<int>(i) - 1), 0.2f);
        }
    }
    // The short delay keeps the object in existence while this method and the release handling
    // finish with it.
    engine::destroy(&card->gameObject(), 0.01f);
    hideALLControlBan();
    changeData();
    // The collection's queue markers follow the queue at once.
    freshAllCard();
}

void cardUI::update() {
    if (!battleF) return;
    // Only while the page is shown: a drag on another page must not move cards here.
    const auto* group = gameObject().getComponent<engine::ui::CanvasGroup>();
    // UIShow switches this on at once, and UIHide switches it off when its fade ends.
    if (group && !group->blocksRaycasts()) return;
    pointerDrag();
}

void cardUI::pointerDrag() {
    GameObject* row = battleF.get();
    // Positions are measured in the row's coordinates, the same space as the anchored positions
    // they are added to.
    if (engine::Input::mouseButtonDown(0)) lastTouchPos = LogiTool::UImousePos(row, menuCamera());
    if (engine::Input::mouseButton(0)) {
        const glm::vec2 now = LogiTool::UImousePos(row, menuCamera());
        const glm::vec2 d = now - lastTouchPos;
        // Movement is required, so that a still press does not create a copy. The copy made here
        // already takes up this frame's movement below.
        if (isCopyCard && d != glm::vec2(0.0f)) copyBattleCard();
        if (::cardPre* copy = newMoveCard.get()) {
            copy->gameObject().rectTransform().anchoredPosition += d;
            // The reference point advances only when a card has followed, so movement before that
            // is not lost.
            lastTouchPos = now;
        }
        if (isMoveCard && d != glm::vec2(0.0f)) {
            // From here until the release, cardClick ignores clicks.
            moveCard = chocieCard;
            if (::cardPre* moving = moveCard.get()) {
                moving->gameObject().rectTransform().anchoredPosition += d;
                lastTouchPos = now;
                hideALLControlBan();
                moving->hideBtn();
            }
        }
    }
    // Both handlers run on every release; each leaves the queue alone when it has no card in hand.
    if (engine::Input::mouseButtonUp(0)) {
        putDwonCopyCard();
        puDownMoveCard();
    }
}

void cardUI::copyBattleCard() {
    // Disarmed first, so one press makes at most one copy, even if one of the checks below ends
    // the attempt.
    isCopyCard = false;
    ::cardPre* source = chocieCard.get();
    GameObject* row = battleF.get();
    if (!source || !row || !cardPre) return;
    const int type = source->id;
    if (inQueue(type + 1)) return;
    GameObject* made = cardPre->instantiate(row);
    if (!made) return;
    // Where the collection card is on the screen, in the row's coordinates.
    const auto screen = engine::ui::screenPosition(source->gameObject());
    const auto local = screen ? engine::ui::screenToLocalPoint(*row, *screen) : std::nullopt;
    // Without a screen position or a conversion the copy starts at the row's origin.
    made->rectTransform().anchoredPosition = local.value_or(glm::vec2(0.0f));
    ::cardPre* copy = made->getComponent<::cardPre>();
    if (!copy) return;
    copy->cardUiCs = this;
    // kQueueSlots is one past the last slot and marks a card that has no place yet.
    copy->setContent(kQueueSlots, type, cardPre::kUp);
    // Must follow setContent, whose refresh shows one of the level buttons again.
    copy->hideBtn();
    newMoveCard = copy;
    hideALLControlBan();
}

void cardUI::putDwonCopyCard() {
    ::cardPre* copy = newMoveCard.get();
    GameObject* row = battleF.get();
    if (!copy || !row) return;
    ensureQueue();
    GameObject& obj = copy->gameObject();
    const glm::vec2 p = obj.rectTransform().anchoredPosition;
    const int t = copy->id;
    const int children = static_cast<int>(row->childCount());
    // The copy is itself a child of the row: three queued cards make four children and the copy
    // gets slot 3, while six children mean a full queue.
    if (children < kQueueSlots + 1) {
        // A release below the line discards the copy and leaves the queue untouched.
        if (p.y >= kDropLineY) {
            const int s = children - 1;
            cards::playUISound(&soundManager::putCard);
            copy->setContent(s, t, cardPre::kUp);
            obj.rectTransform().anchoredPosition = {slotX(s), 0.0f};
            queueSlot(s) = t + 1;
            // The tutorial advances only if this drop is the step it is waiting for; at other
            // times the drop just fills the slot.
            if (gameDataManager::isGuide && guideManager::currentTapNum() == kMoveCardStep) {
                EventCenter::Broadcast(EventType::GuideComplete, guideManager::guideTap::tap_8_moveCard);
                if (mainUI* menu = mainUI::Instance.get())
                    if (GameObject* guide = menu->GuideFrame.get(); guide && guide->childCount() > 3)
                        guide->child(3)->setActive(false);
                EventCenter::Broadcast(EventType::GuideTest);
                cards::setActive(guideHand.get(), true);
            }
            changeData();
        } else {
            engine::destroy(&obj);
        }
    } else {
        int hit = -1;
        for (int i = 0; i < kQueueSlots && hit < 0; ++i) {
            ::cardPre* q = queueCard(i);
            if (!q || q == copy) continue;
            const glm::vec2 at = q->gameObject().rectTransform().anchoredPosition;
            const float dx = at.x - p.x;
            // The first slot in reach wins. The horizontal test is symmetric, but the vertical one
            // only limits how far the copy may lie below the queue card, so a release high above
            // it still hits.
            if (dx >= -kReplaceReachX && dx <= kReplaceReachX && at.y - p.y <= kReplaceReachY) hit = i;
        }
        if (hit >= 0) {
            ::cardPre* old = queueCard(hit);
            cards::playUISound(&soundManager::putCard);
            copy->setContent(hit, t, cardPre::kUp);
            obj.rectTransform().anchoredPosition = {slotX(hit), 0.0f};
            queueSlot(hit) = t + 1;
            // Child order must equal slot order, because queueCard and the row's animations take
            // child i for slot i. This pushes the old card one place on, which is why it was
            // looked up beforehand.
            obj.setSiblingIndex(hit);
            if (old) engine::destroy(&old->gameObject());
            changeData();
        } else {
            engine::destroy(&obj);
        }
    }
    lastTouchPos = glm::vec2(0.0f);
    newMoveCard.reset();
    // Redraws the queue markers in the grid and restores the level buttons hidden during the drag.
    freshAllKuang();
}

void cardUI::puDownMoveCard() {
    isMoveCard = false;
    ::cardPre* card = moveCard.get();
    if (!card) return;
    // The last remaining card cannot be taken out, and a card released above the line returns to
    // its slot.
    if (filledSlots() > 1 && card->gameObject().rectTransform().anchoredPosition.y <= kDropLineY) {
        cards::playUISound(&soundManager::putCard);
        // It acts on chocieCard, the same card that moveCard was taken from when the drag began.
        removeBattleCard();
    } else {
        card->gameObject().rectTransform().anchoredPosition = {slotX(card->index), 0.0f};
    }
    // Lets cardClick accept clicks again.
    moveCard.reset();
    freshAllKuang();
}

void cardUI::UIShow() {
    freshAllCard();
    cards::playUISound(&soundManager::openCardUI);
    // Closes the panels first, so the entrance below begins from the normal layout.
    hideALLControlBan();
    if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) {
        group->setBlocksRaycasts(true);
        // The tutorial check waits for the fade, when the page is fully visible.
        engine::tween::fade(group, 1.0f, 0.5f).onComplete([] {
            EventCenter::Broadcast(EventType::GuideTest);
        });
    }
    if (GameObject* up = UpFrame.get(); up && up->childCount() > 0) {
        up->child(0)->rectTransform().anchoredPosition = {0.0f, -10.0f};
        engine::tween::anchorMoveY(up->child(0), -60.0f, 0.2f);
    }
    if (GameObject* down = DownFrame.get(); down && down->childCount() > 0) {
        down->child(0)->rectTransform().anchoredPosition = {0.0f, -100.0f};
        engine::tween::anchorMoveY(down->child(0), -50.0f, 0.2f);
    }
    if (GameObject* grid = allCardF.get())
        for (int i = 0; i < static_cast<int>(grid->childCount()); ++i) {
            GameObject* c = grid->child(static_cast<std::size_t>(i));
            // Card 0 starts at y = 150 and, after a tenth of a second of widening, slides up to
            // 200 in another tenth.
            c->rectTransform().anchoredPosition = {gridX(i), cardPosY(i) - 50.0f};
            engine::Sequence s = engine::tween::sequence(c);
            s.append(engine::tween::scaleX(c, 1.0f, 0.1f))
                .append(engine::tween::anchorMoveY(c, cardPosY(i), 0.1f));
        }
    if (GameObject* row = battleF.get())
        for (int i = 0; i < static_cast<int>(row->childCount()); ++i) {
            GameObject* c = row->child(static_cast<std::size_t>(i));
            // The same entrance sideways: each queue card starts 100 to the right, and its target
            // comes from its child position.
            c->rectTransform().anchoredPosition = {c->rectTransform().anchoredPosition.x + 100.0f, 0.0f};
            engine::Sequence s = engine::tween::sequence(c);
            s.append(engine::tween::scaleX(c, 1.0f, 0.1f))
                .append(engine::tween::anchorMoveX(c, slotX(i), 0.1f));
        }
}

void cardUI::UIHide() {
    // A drag armed on this page ends with it.
    isCopyCard = false;
    // The page still counts as shown during the fade, so update keeps running; a flag left set
    // could start moving a card on the closing page.
    isMoveCard = false;
    auto* group = gameObject().getComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    const engine::Ref<engine::ui::CanvasGroup> g = group;
    // The group is held by reference because it may be gone before the fade ends.
    engine::tween::fade(group, 0.0f, 0.3f).onComplete([g] {
        if (auto* p = g.get()) p->setBlocksRaycasts(false);
    });
}

void cardUI::coinChangeToFresh() {
    hideALLControlBan();
    // The balance decides between the coin and the video button on queue cards, so they must be
    // redrawn when it changes.
    freshAllCard();
}
