// Page 2 of the main menu, the energy upgrade page, run by levelUI: the
// header "upFrame", the potion in the middle (a bottle far below the menu on
// a layer of its own, drawn by its own camera into the texture that the
// element "RawImage" shows) with the four stage glows of "lightFrame" behind
// it, the two upgrade cards "limitFrame" and "rateFrame" with their level and
// value texts, buy and video buttons and "max" badge, and the tutorial's
// pointing hand "guideHand" at the limit card's buttons.
#pragma once

namespace engine {
class GameObject;
}

class mainUI;

namespace content::menu {

// The layer of the potion and of the camera that draws it (the card page's
// model view has its own).
inline constexpr int kPotionLayer = 29;

// Builds the page under pages (hidden until the menu shows it) and hands its
// root to the menu as LevelUI. Returns the root.
engine::GameObject* buildUpgradePage(engine::GameObject* pages, mainUI* ui);

} // namespace content::menu
