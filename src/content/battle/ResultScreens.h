// The screens that close a battle, built under the battle scene's canvas: the
// share screen "shareUI" (mini-game host only), the chest screen "boxUI" with
// its chest template, the win screen "winUI" and the lose screen "loseUI".
// All four start hidden (fade group at alpha 0, letting the pointer through)
// and register with the battle registry when they wake or start. Their
// pictures (panels, ribbons, buttons, coins, light rays) are drawn here and
// kept for the run; texts follow the game's language.
#pragma once

namespace engine {
class GameObject;
}

namespace content {
namespace battle {

inline constexpr const char* kBoxPreTemplate = "battle/boxPre";

// A chest of the chest screen: "box" (button, the closed chest), "video"
// (button, the closed chest with a video badge, hidden) and "coinF" whose
// hidden children "50", "100", "200", "500" show the open chest and the prize.
void registerBoxTemplate();

} // namespace battle

// Builds the four screens as the last children of canvas (so they draw over
// the battle interface and the dimming panel) and registers the chest template.
void buildResultScreens(engine::GameObject* canvas);

} // namespace content
