// One card on the card page: a soldier type shown with its picture, its
// occupation badge, its level and its lock state, either in the collection
// grid ("down", one card per type, at the grid position of its type) or in
// the battle queue row ("up", at its queue slot).
//
// The card template's children that the card looks after are set on the
// component by the template: the picture, the queue marker, the "clicked"
// highlight, the lock overlay (children "coin" and "video"), the level-lock
// overlay (child "lv"), the level text and the occupation badges. Every card
// also has "coinUp" (level up for coins; its first child is the price text),
// "videoUp" (level up by video) and "lvMax"; only queue cards show them.
//
// Pressing a card arms a drag (cardPutDown); a click opens or closes its
// detail panel (clickCard). Queue cards' own buttons level them up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

class cardUI;
struct soliderAttribute;

class cardPre final : public engine::Component {
public:
    static constexpr const char* kDown = "down";
    static constexpr const char* kUp = "up";

    int id = 0;            // soldier type index 0..8
    int index = 0;         // grid position (down) or queue slot (up)
    std::string frameType; // "down" or "up"
    engine::Ref<cardUI> cardUiCs;

    engine::Ref<engine::ui::Image> pic;
    engine::Ref<engine::GameObject> chocieK;
    engine::Ref<engine::GameObject> clickK;
    engine::Ref<engine::GameObject> lockF;
    engine::Ref<engine::GameObject> lvLockF;
    engine::Ref<engine::ui::Text> LvLabel;
    engine::Ref<engine::GameObject> occF;

    void setContent(int theIndex, int theId, const std::string& frame);
    // Shows the live record of the card's type (see the header comment).
    void FreshData();
    // Hides "lvMax", "coinUp" and "videoUp".
    void hideBtn();
    void clickCard();
    void cardPutDown();

    // Queue card buttons: level up for coins ("coinUp"), by video ("videoUp").
    void buyUpLevel();
    void videoUpLevel();
    void upLevel();

    // Marks the type owned in the live table (not saved) and hides the lock.
    void getCard();

    [[nodiscard]] bool isDown() const { return frameType == kDown; }
    // The live record of the card's type, or nullptr without a table.
    [[nodiscard]] soliderAttribute* record() const;

private:
    void aimTutorialOverlays();
};
