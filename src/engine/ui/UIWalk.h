// The walk over a canvas's elements in drawing order (a parent before its
// children, later siblings after earlier ones), active objects only, with
// each element's rectangle, the fade groups' combined alpha and the clip of
// the masks above it. Pointer tests walk the other way, front to back, and
// stop early (Raycast.cpp).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <optional>

namespace engine::ui {

struct WalkState {
    const UIRect& rect;
    float alpha;                          // product of the fade groups on it and above
    const std::optional<glm::vec4>& clip; // screen box of the masks above
};

namespace detail {

inline bool enabledMask(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* m = as<Mask>(c.get()); m && m->isActiveAndEnabled()) return true;
    return false;
}

inline std::optional<glm::vec4> intersect(const std::optional<glm::vec4>& a, const glm::vec4& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->z, b.x + b.z), y1 = std::min(a->y + a->w, b.y + b.w);
    return glm::vec4(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

template <class Fn>
void walkElement(GameObject& o, const UIRect& rect, float alpha, const std::optional<glm::vec4>& clip,
                 Fn& visit) {
    // Fade groups on this object; one that ignores its parents starts afresh.
    bool reset = false;
    float ownAlpha = 1.0f;
    for (const auto& c : o.components()) {
        auto* g = as<CanvasGroup>(c.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        ownAlpha *= g->alpha();
        reset = reset || g->ignoreParentGroups();
    }
    alpha = reset ? ownAlpha : alpha * ownAlpha;
    visit(o, WalkState{rect, alpha, clip});
    const bool mask = enabledMask(o);
    const std::optional<glm::vec4> childClip = mask ? intersect(clip, rect.screenBounds()) : clip;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        GameObject* child = o.child(i);
        if (!child || !child->isAlive() || !child->activeSelf()) continue;
        walkElement(*child, childRect(rect, *child), alpha, childClip, visit);
    }
}

} // namespace detail

// Visits every active element of the canvas: visit(GameObject&, const WalkState&).
template <class Fn> void walkCanvas(Canvas& canvas, Fn&& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy()) return;
    const std::optional<glm::vec4> noClip;
    const UIRect rect = canvas.rect();
    detail::walkElement(root, rect, 1.0f, noClip, visit);
}

} // namespace engine::ui
