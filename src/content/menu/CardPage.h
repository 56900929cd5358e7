// The card page of the main menu (page 0), run by cardUI: the battle queue
// row with the queue's combat power in the upper half, the collection grid
// with the owned counter in the lower half, the two detail panels, the 3D
// model view the panels show, the tutorial's pointing hand, and the card
// template ("ui/cardPre") every card on the page is cloned from.
#pragma once

class mainUI;
class cardUI;

namespace engine {
class GameObject;
}

namespace content::menu {

inline constexpr const char* kCardTemplate = "ui/cardPre";

// Registers the card template (once) and builds the page root "CardUI"
// under pages; the menu's CardUI points at it. The model view's studio is
// made at the scene root, far below everything else.
cardUI* buildCardPage(engine::GameObject* pages, mainUI* menu);

} // namespace content::menu
