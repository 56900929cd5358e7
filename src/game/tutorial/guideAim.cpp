/*
 * Converts the target's pixel rectangle into the hole's own units, and leaves the hole untouched
 * when a rectangle is missing or the parent's scale is zero on an axis.
 */
#include "game/tutorial/guideAim.h"

#include "engine/ui/UIRect.h"
#include "game/core/EventPermeate.h"

#include <algorithm>
#include <cmath>

void guideAim::aim() {
    const EventPermeate* pass = permeate.get();
    engine::GameObject* h = hole.get();
    engine::GameObject* target = pass ? pass->target.get() : nullptr;
    if (!h || !target || !h->parent()) return;
    const auto targetRect = engine::ui::rectOf(*target);
    const auto parentRect = engine::ui::rectOf(*h->parent());
    if (!targetRect || !parentRect) return;
    const glm::vec4 bounds = targetRect->screenBounds(); // x, y, width, height in pixels
    const glm::vec2 scale = glm::abs(parentRect->screenScale());
    if (scale.x <= 0.0f || scale.y <= 0.0f) return;
    // Pixels divided by the parent's scale give local units: 200 pixels at scale 2 are 100, and
    // the default padding makes that 120.
    const glm::vec2 size{bounds.z / scale.x, bounds.w / scale.y};
    engine::ui::setScreenPosition(*h, {bounds.x + bounds.z * 0.5f, bounds.y + bounds.w * 0.5f});
    h->rectTransform().sizeDelta = glm::max(size + padding, minSize);
}
