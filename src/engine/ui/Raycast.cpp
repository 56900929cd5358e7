#include "engine/ui/Raycast.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UIWalk.h"

#include <algorithm>

namespace engine::ui {

std::vector<RaycastHit> raycastHits(const glm::vec2& screen) {
    std::vector<RaycastHit> hits;
    for (Canvas* canvas : Canvas::roots()) {
        walkCanvas(
            *canvas,
            [&](GameObject& o, const WalkState& st) {
                if (!st.blocksRaycasts) return;
                for (const auto& c : o.components()) {
                    auto* g = as<Graphic>(c.get());
                    if (!g || !g->raycastTarget() || !g->isActiveAndEnabled()) continue;
                    if (!st.rect.containsScreen(screen)) return;
                    for (const UIRect& m : st.masks)
                        if (!m.containsScreen(screen)) return;
                    hits.push_back({&o, g, canvas});
                    return;
                }
            },
            true);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<GameObject*> raycastAll(const glm::vec2& screen) {
    std::vector<GameObject*> out;
    for (const RaycastHit& h : raycastHits(screen))
        out.push_back(h.object);
    return out;
}

GameObject* raycastFront(const glm::vec2& screen) {
    const auto hits = raycastHits(screen);
    return hits.empty() ? nullptr : hits.front().object;
}

} // namespace engine::ui
