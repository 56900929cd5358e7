// Small helpers the card page and its cards share: showing and hiding
// optional elements, writing texts, numbers as the page writes them, the
// level lock test and the page's interface sounds.
#pragma once

#include "game/platform/soundManager.h"

#include <string>

namespace engine {
class GameObject;
}
struct soliderAttribute;

namespace cards {

void setActive(engine::GameObject* object, bool active);
// Whether the object exists and is shown (its own active flag).
[[nodiscard]] bool shown(const engine::GameObject* object);
// Sets the text of the object's Text component, when it has one.
void setText(engine::GameObject* object, const std::string& text);
// A number as the page writes it: decimal, whole values without a decimal point.
[[nodiscard]] std::string number(double value);
// The type stays level-locked while its LV_lock is above the player's Level[0].
[[nodiscard]] bool levelLocked(const soliderAttribute& r);
// The interface source of the sound manager plays one of its clips.
void playUISound(soundManager::Clip soundManager::*clip);

} // namespace cards
