/*
 * Gives the card page helpers that tolerate missing elements: those taking an object do nothing on
 * nullptr, so callers can pass the result of a lookup straight in.
 */
#include "game/cards/cardSupport.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderAttribute.h"

#include <cmath>
#include <cstdio>

namespace cards {

void setActive(engine::GameObject* object, bool active) {
    // Repeated refreshes leave an element alone when it already has the wanted state.
    if (object && object->activeSelf() != active) object->setActive(active);
}

bool shown(const engine::GameObject* object) {
    return object && object->activeSelf();
}

void setText(engine::GameObject* object, const std::string& text) {
    if (!object) return;
    if (auto* t = object->getComponent<engine::ui::Text>()) t->setText(text);
}

std::string number(double value) {
    // Below 9.0e15 a double holds whole numbers exactly and they fit a long long, so 12.0 becomes
    // "12". Fractions such as 2.5, and non-finite values, go through %g.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

bool levelLocked(const soliderAttribute& r) {
    const auto& level = gameDataManager::Level;
    const int reached = level.empty() ? 0 : level[0];
    // With Level[0] at 5, an LV_lock of 5 is open and 6 is locked.
    return r.LV_lock > static_cast<float>(reached);
}

void playUISound(soundManager::Clip soundManager::*clip) {
    // The clip is picked by member pointer only after the null check, so callers need no sound
    // manager of their own.
    if (soundManager* sounds = soundManager::current.get()) soundManager::playSound(sounds->*clip);
}

} // namespace cards
