/*
 * Folds the groups on an object and its ancestors into one effect, and keeps shared counts of
 * groups that forbid interaction or ignore their parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine::ui {

void CanvasGroup::setAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

void CanvasGroup::setInteractable(bool on) noexcept {
    // Counts only real changes, so setting the same value twice does not count twice. The
    // destructor also comes through here to give its count back.
    if (on != interactable_) forbidding_ += on ? -1 : 1;
    interactable_ = on;
}

void CanvasGroup::setIgnoreParentGroups(bool on) noexcept {
    if (on != ignoreParentGroups_) ignoringParents_ += on ? 1 : -1;
    ignoreParentGroups_ = on;
}

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
    Effect e;
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* g = as<CanvasGroup>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            e.alpha *= g->alpha_;
            e.interactable = e.interactable && g->interactable_;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
            // Ends the climb only after this object's remaining groups are folded in, so component
            // order does not matter.
            stop = stop || g->ignoreParentGroups_;
        }
        if (stop) break;
    }
    return e;
}

} // namespace engine::ui
