/*
 * Works out how many screen pixels a canvas unit takes, converts points and sizes with that scale,
 * and lists the outermost canvases in drawing order. The conversions ask for the display's size on
 * each call and go through scaleFactorAt(), which compares all its inputs with the kept ones, so
 * the setters need not invalidate anything. Canvases join a shared registry when enabled and leave
 * it when disabled or destroyed; roots() filters and sorts that list.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/ui/UIRect.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> r;
    return r;
}
unsigned long long gSerial = 0;

} // namespace

void Canvas::setMatchWidthOrHeight(float m) noexcept {
    match_ = std::clamp(m, 0.0f, 1.0f);
}

glm::vec2 Canvas::screenSize() const {
    return glm::vec2(platform::Display::size());
}

float Canvas::scaleFactorFor(const glm::vec2& screen, const glm::vec2& reference, ScaleMode mode,
                             float match) noexcept {
    // Keeps zero and negative sizes away from the divisions and logarithms below; size() and
    // screenToCanvas() can then still divide by the result.
    if (reference.x <= 0.0f || reference.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float sx = screen.x / reference.x;
    const float sy = screen.y / reference.y;
    switch (mode) {
    case ScaleMode::ConstantPixelSize:
        return 1.0f;
    case ScaleMode::Expand:
        return std::min(sx, sy);
    case ScaleMode::MatchWidthOrHeight:
        break;
    }
    // Blending on a log scale makes a screen twice as wide and half as tall
    // come out at the reference scale with match 0.5.
    const float m = std::clamp(match, 0.0f, 1.0f);
    // For 1500 x 667 against 750 x 1334, sx is 2 and sy 0.5; their logarithms 1 and -1 blend to 0
    // at match 0.5, giving scale 1.
    return std::exp2(std::lerp(std::log2(sx), std::log2(sy), m));
}

float Canvas::scaleFactorAt(const glm::vec2& screen) const {
    KeptScale& k = kept_;
    if (!k.valid || k.screen != screen || k.reference != reference_ || k.mode != mode_ || k.match != match_) {
        k.scale = scaleFactorFor(screen, reference_, mode_, match_);
        k.screen = screen;
        k.reference = reference_;
        k.mode = mode_;
        k.match = match_;
        k.valid = true;
    }
    return k.scale;
}

float Canvas::scaleFactor() const {
    return scaleFactorAt(screenSize());
}

glm::vec2 Canvas::size() const {
    return screenSize() / scaleFactor();
}

glm::vec2 Canvas::screenToCanvas(const glm::vec2& screen) const {
    return screen / scaleFactor();
}

glm::vec2 Canvas::canvasToScreen(const glm::vec2& canvas) const {
    return canvas * scaleFactor();
}

UIRect Canvas::rect() const {
    const glm::vec2 screen = screenSize();
    const float s = scaleFactorAt(screen);
    UIRect r;
    // The constructor takes columns: the first two scale by s, the third moves the local origin to
    // the middle of the screen, (540, 960) for 1080 x 1920.
    r.localToScreen = glm::mat3(s, 0.0f, 0.0f, 0.0f, s, 0.0f, screen.x * 0.5f, screen.y * 0.5f, 1.0f);
    r.size = screen / s;
    r.min = -r.size * 0.5f;
    return r;
}

std::vector<Canvas*> Canvas::roots() {
    std::vector<Canvas*> out;
    roots(out);
    return out;
}

void Canvas::roots(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : registry()) {
        bool nested = false;
        // An enabled canvas at any height above makes this one nested; a disabled one does not
        // count, so canvases below it can be roots.
        for (const GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent())
            for (Canvas* other : p->getComponents<Canvas>())
                if (other->isActiveAndEnabled()) nested = true;
        if (!nested && c->isActiveAndEnabled()) out.push_back(c);
    }
    // Enabling numbers are never shared, so no two canvases tie and a plain
    // sort gives the one order; a stable sort would ask for a buffer each time.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder_ != b->sortOrder_) return a->sortOrder_ < b->sortOrder_;
        return a->enableSerial_ < b->enableSerial_;
    });
}

void Canvas::onEnable() {
    // A fresh number each time: among equal sort orders, a canvas switched off and on again moves
    // to the front.
    enableSerial_ = ++gSerial;
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::onDisable() {
    std::erase(registry(), this);
}

Canvas::~Canvas() {
    // Covers destruction without a preceding onDisable(), which would leave roots() a dangling
    // pointer. Erasing an absent entry does nothing.
    std::erase(registry(), this);
}

} // namespace engine::ui
