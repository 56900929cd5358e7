/*
 * Turns the safe area from pixels into anchor fractions, so the element fills exactly that part as
 * long as its parent covers the whole screen.
 */
#include "engine/ui/SafeAreaFit.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"

namespace engine::ui {

void SafeAreaFit::apply() {
    const float w = static_cast<float>(platform::Display::width());
    const float h = static_cast<float>(platform::Display::height());
    // Without a screen size there is nothing to divide by, so the element keeps its anchors.
    if (w <= 0.0f || h <= 0.0f) return;
    const platform::ScreenRect a = platform::Display::safeArea();
    RectTransform& r = gameObject().rectTransform();
    r.anchorMin = {a.x / w, a.y / h};
    r.anchorMax = {(a.x + a.width) / w, (a.y + a.height) / h};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0.0f, 0.0f};
    r.sizeDelta = {0.0f, 0.0f};
}

} // namespace engine::ui
