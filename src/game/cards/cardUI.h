// The card page (page 0 of the main menu). The upper half shows the battle
// queue, a row of up to five cards with the queue's average combat power
// above it; the lower half shows the collection, one card per soldier type in
// a grid of five per row, with a counter of owned types. Tapping a card opens
// its detail panel, where the type is unlocked, levelled up, put into the
// queue or taken out. A collection card dragged up drops a copy into the
// queue (into a free place, or onto a queue card to replace it); a queue card
// dragged down leaves the queue. Every change of the queue is saved at once.
//
// Object tree the page looks up by name:
//   UpFrame:   child 0 -> child 0 is the rolling combat-power text (NumberRun);
//              "Mask/BattleFrame" is the queue row (only cards, in slot order);
//              "Mask/up_controlBan" is the queue card panel.
//   DownFrame: child 0 -> child 0 is the owned/all text;
//              "Mask/AllCardFrame" is the collection grid;
//              "Mask/down_controlBan" is the collection card panel.
// Both panels hold "name", "ceNum", "Lv", "upNum", "price", ">", "coin",
// "modelImage", "occ", "lvLock", "levelBtn", "videoLevelBtn", "coinBtn",
// "vidoBtn", "upBtn", "downBtn" and "point". A panel is open while its
// horizontal scale is above 0. `modelFrame` holds one 3D model per type
// (child ID - 1); only the type of the filled panel is shown.
//
// Queue invariant: the filled slots of the battle queue are slots 0..n-1,
// the queue row's children are its cards in slot order (card k in slot k),
// and no type is queued twice.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"
#include "game/menu/menuPage.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Template;
}

class cardPre;
struct soliderAttribute;

class cardUI final : public menuPage {
public:
    static constexpr float kCardStep = 145.0f;   // distance between two cards of a row
    static constexpr float kRowLeft = -290.0f;   // x of the first card of a row
    static constexpr float kDropLineY = -120.0f; // drops at or above it join the queue
    static constexpr float kReplaceReachX = 70.0f;
    static constexpr float kReplaceReachY = 90.0f;
    static constexpr float kDownFrameY = -560.0f; // the lower half's place
    static constexpr float kDownFrameAwayY = -800.0f;
    static constexpr int kMaxLevel = 10;
    static constexpr int kQueueSlots = 5;

    engine::Ref<engine::GameObject> UpFrame;
    engine::Ref<engine::GameObject> DownFrame;
    const engine::Template* cardPre = nullptr; // the card template
    engine::Ref<engine::GameObject> modelFrame;
    engine::Ref<engine::GameObject> guideHand;
    // The card picture of a type index (set by the scene).
    std::function<engine::ui::Sprite(int)> CardPics;

    engine::Ref<engine::GameObject> battleF;
    engine::Ref<engine::GameObject> allCardF;
    engine::Ref<engine::GameObject> up_controlBan;
    engine::Ref<engine::GameObject> down_controlBan;

    float cardH = 200.0f;
    float controlTime = 0.2f;
    float upLvPrice = 1000.0f;

    engine::Ref<::cardPre> chocieCard;
    engine::Ref<::cardPre> moveCard;
    engine::Ref<::cardPre> newMoveCard;
    bool isCopyCard = false;
    bool isMoveCard = false;
    glm::vec2 lastTouchPos{0.0f};

    void awake() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void UIShow() override;
    void UIHide() override;
    void coinChangeToFresh();
    void freshAllCard();
    void freshAllKuang();
    void changeData();

    void ArryAllCard();
    void setCardPre(int index, int typeIndex, const std::string& frame);
    [[nodiscard]] float cardPosY(int i) const;
    [[nodiscard]] static float slotX(int i) { return static_cast<float>(i) * kCardStep + kRowLeft; }
    [[nodiscard]] static float gridX(int i) { return static_cast<float>(i % 5) * kCardStep + kRowLeft; }

    void cardClick(int Index, int Id, const std::string& frame, ::cardPre* card);
    void reClick(::cardPre* card);
    void addBattleCard();
    void removeBattleCard();
    void copyBattleCard();
    void putDwonCopyCard();
    void puDownMoveCard();

    // Detail panels.
    void shouControlBan(engine::GameObject* ban, const soliderAttribute& one);
    void freshControlBanData(engine::GameObject* ban, const soliderAttribute& one);
    void hideUPControlBan();
    void hideDownControlBan();
    void hideALLControlBan();
    void buyCard();
    void videoGetCard();
    void unLockCard();
    void buyUpLevel();
    void videoUpLevel();
    void upLevel();
    void upLevel(int idd);

    // The level a type index gets when it is unlocked through the panel, or 0
    // when its record stays as it is (indexes 0 to 3).
    [[nodiscard]] static int unlockLevel(int t);
    [[nodiscard]] static bool isOpen(const engine::GameObject* ban);

    // The queue card in slot s, the grid card at position i (nullptr when none).
    [[nodiscard]] ::cardPre* queueCard(int s) const;
    [[nodiscard]] ::cardPre* gridCard(int i) const;
    [[nodiscard]] int queueCardCount() const;

private:
    void pointerDrag();
    bool listening_ = false;
    bool built_ = false;
};
