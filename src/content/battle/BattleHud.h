// The battle interface's object tree, laid out for a portrait phone: the
// stage label and pause button along the top, the enemy's energy bar on the
// right and the player's on the left, the battle bar of cards along the
// bottom, the leaders' layered hit-point bars (pinned over the leaders when
// the battle starts), the layer of unit bars and skull markers, the start
// banner and the pause panel. Controls stay inside the screen's safe area.
#pragma once

class playUIManager;

namespace engine {
class GameObject;
}

namespace content::battle {

// Number of cards on the battle bar: one per battle-queue slot.
inline constexpr int kHudCards = 5;

// Builds the interface's elements under the canvas object, with the manager
// on the canvas's child "playUIManager". Build it after the battle director,
// so that the manager starts after the director has set up (the director's
// start prepares the object pool that the manager then warms).
playUIManager* buildBattleHud(engine::GameObject* canvas, float leaderHp);

} // namespace content::battle
