// Small props: the treasure chest of the reward screen and the potion bottle.
#pragma once

namespace engine {
class GameObject;
}

namespace content::models {

// A wooden treasure chest with gold bands. Root "chest" with children "base",
// "lid" (hinged at the back) and "coins" (the gold inside, shown when open).
// It starts closed.
engine::GameObject* buildChest(engine::GameObject* parent);
// Opens (lid up, gold showing) or closes a chest made by buildChest.
void setChestOpen(engine::GameObject* chest, bool open);
[[nodiscard]] bool chestOpen(const engine::GameObject* chest);

// A round potion bottle with glowing liquid and a cork. Root "potion" with
// children "bottle" and "liquid".
engine::GameObject* buildPotion(engine::GameObject* parent);

} // namespace content::models
