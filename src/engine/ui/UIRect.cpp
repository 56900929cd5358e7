#include "engine/ui/UIRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine::ui {

glm::vec2 UIRect::toScreen(const glm::vec2& local) const noexcept {
    return glm::vec2(localToScreen * glm::vec3(local, 1.0f));
}

std::optional<glm::vec2> UIRect::toLocal(const glm::vec2& screen) const noexcept {
    const glm::mat2 a(localToScreen);
    const float det = glm::determinant(a);
    if (!std::isfinite(det) || std::abs(det) < 1e-6f) return std::nullopt;
    const glm::vec2 t(localToScreen[2]);
    return glm::inverse(a) * (screen - t);
}

bool UIRect::containsLocal(const glm::vec2& p) const noexcept {
    const glm::vec2 hi = max();
    return p.x >= min.x && p.x <= hi.x && p.y >= min.y && p.y <= hi.y;
}

bool UIRect::containsScreen(const glm::vec2& screen) const noexcept {
    const auto local = toLocal(screen);
    return local && containsLocal(*local);
}

std::array<glm::vec2, 4> UIRect::screenCorners() const noexcept {
    const glm::vec2 hi = max();
    return {toScreen(min), toScreen({hi.x, min.y}), toScreen(hi), toScreen({min.x, hi.y})};
}

glm::vec4 UIRect::screenBounds() const noexcept {
    const auto c = screenCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

glm::vec2 UIRect::screenScale() const noexcept {
    return {localToScreen[0][0], localToScreen[1][1]};
}

bool UIRect::axisAligned() const noexcept {
    return std::abs(localToScreen[0][1]) < 1e-5f && std::abs(localToScreen[1][0]) < 1e-5f;
}

glm::mat2 frontLinear(const Transform& transform) {
    const glm::quat q = transform.localRotation();
    const glm::vec3 s = transform.localScale();
    const glm::vec3 ex = q * glm::vec3(s.x, 0.0f, 0.0f);
    const glm::vec3 ey = q * glm::vec3(0.0f, s.y, 0.0f);
    return glm::mat2(glm::vec2(ex), glm::vec2(ey));
}

glm::vec2 anchorReference(const UIRect& parent, const RectTransform& rect) noexcept {
    const glm::vec2 lo = parent.min + rect.anchorMin * parent.size;
    const glm::vec2 hi = parent.min + rect.anchorMax * parent.size;
    return glm::mix(lo, hi, rect.pivot);
}

UIRect childRect(const UIRect& parent, const RectTransform& rect, const glm::mat2& linear) noexcept {
    const glm::vec2 size = (rect.anchorMax - rect.anchorMin) * parent.size + rect.sizeDelta;
    const glm::vec2 pivotPos = anchorReference(parent, rect) + rect.anchoredPosition;
    const glm::mat3 toParent(glm::vec3(linear[0], 0.0f), glm::vec3(linear[1], 0.0f),
                             glm::vec3(pivotPos, 1.0f));
    UIRect out;
    out.localToScreen = parent.localToScreen * toParent;
    out.size = size;
    out.min = -rect.pivot * size;
    return out;
}

UIRect childRect(const UIRect& parent, const GameObject& child) {
    static const RectTransform kFill{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    const RectTransform* rt = child.rectTransformIfAny();
    // Without a RectTransform the child covers the parent's rectangle, and its
    // local coordinates are the parent's own (its scale and rotation turn
    // about the middle of the rectangle).
    if (!rt) {
        UIRect r = childRect(parent, kFill, frontLinear(child.transform()));
        const glm::vec2 c = parent.center();
        r.localToScreen = r.localToScreen * glm::mat3(1, 0, 0, 0, 1, 0, -c.x, -c.y, 1);
        r.min += c;
        return r;
    }
    return childRect(parent, *rt, frontLinear(child.transform()));
}

namespace {

Canvas* enabledCanvas(const GameObject& o) {
    // Most objects have no canvas at all: the object's kept component lookup
    // says so without a cast per component.
    Canvas* first = o.getComponent<Canvas>();
    if (!first) return nullptr;
    // The lookup gives the first canvas that is not destroyed, and destroyed
    // ones are never enabled: when it is enabled it is the one the walk below
    // would find, without a cast per component.
    if (first->isActiveAndEnabled()) return first;
    for (const auto& c : o.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled())
            return canvas;
    return nullptr;
}

// The chain from the outermost canvas down to the object, in chain (reused:
// unit bars ask for it hundreds of times a frame); empty when the object is
// not under one.
void chainToCanvas(const GameObject& object, Canvas*& canvas, std::vector<const GameObject*>& chain) {
    chain.clear();
    std::size_t canvasAt = 0;
    canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (Canvas* c = enabledCanvas(*o)) {
            canvasAt = chain.size();
            canvas = c;
        }
    }
    if (!canvas) {
        chain.clear();
        return;
    }
    chain.resize(canvasAt);
    std::reverse(chain.begin(), chain.end());
}

// Bit for bit, so that a kept result is exactly what working it out again gives.
template <class T> bool sameBits(const T& a, const T& b) noexcept {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// One level of a chain below its canvas: everything childRect reads from the
// object, and the rectangle it gave.
struct KeptLevel {
    static_assert(sizeof(RectTransform) == 10 * sizeof(float), "compared bit for bit: no padding");
    bool hasRect = false;
    RectTransform rect;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    UIRect result;

    static KeptLevel of(const GameObject& o) {
        KeptLevel level;
        if (const RectTransform* rt = o.rectTransformIfAny()) {
            level.hasRect = true;
            level.rect = *rt;
        }
        level.rotation = o.transform().localRotation();
        level.scale = o.transform().localScale();
        return level;
    }
    [[nodiscard]] bool madeFrom(const GameObject& o) const noexcept {
        const RectTransform* rt = o.rectTransformIfAny();
        if ((rt != nullptr) != hasRect || (rt && !sameBits(*rt, rect))) return false;
        return sameBits(o.transform().localRotation(), rotation) &&
               sameBits(o.transform().localScale(), scale);
    }
};

// The rectangles along the chain asked for last. Unit bars ask for their
// layer's rectangle hundreds of times a frame, and siblings share every level
// above them; a level is worked out again only when something it is made of
// (or a level above it, or the canvas) changed.
struct KeptChain {
    bool valid = false;
    UIRect canvasRect;
    std::vector<KeptLevel> levels; // levels[i] is chain[i + 1]
};

KeptChain& keptChain() {
    static thread_local KeptChain kept;
    return kept;
}

} // namespace

Canvas* canvasOf(const GameObject& object) {
    Canvas* canvas = nullptr;
    std::vector<const GameObject*> chain;
    chainToCanvas(object, canvas, chain);
    return canvas;
}

std::optional<UIRect> rectOf(const GameObject& object) {
    Canvas* canvas = nullptr;
    static thread_local std::vector<const GameObject*> chain;
    chainToCanvas(object, canvas, chain);
    if (!canvas) return std::nullopt;
    KeptChain& kept = keptChain();
    const UIRect top = canvas->rect();
    std::size_t reused = 0; // levels below the canvas whose kept rectangle still holds
    if (kept.valid && sameBits(kept.canvasRect, top)) {
        while (reused + 1 < chain.size() && reused < kept.levels.size() &&
               kept.levels[reused].madeFrom(*chain[reused + 1]))
            ++reused;
    } else {
        kept.canvasRect = top;
        kept.valid = true;
    }
    kept.levels.resize(reused);
    for (std::size_t i = reused + 1; i < chain.size(); ++i) {
        const UIRect& parent = kept.levels.empty() ? kept.canvasRect : kept.levels.back().result;
        KeptLevel level = KeptLevel::of(*chain[i]);
        level.result = childRect(parent, *chain[i]);
        kept.levels.push_back(level);
    }
    return kept.levels.empty() ? kept.canvasRect : kept.levels.back().result;
}

std::optional<glm::vec2> screenToLocalPoint(const GameObject& element, const glm::vec2& screen) {
    const auto r = rectOf(element);
    if (!r) return std::nullopt;
    return r->toLocal(screen);
}

std::optional<glm::vec2> localToScreenPoint(const GameObject& element, const glm::vec2& local) {
    const auto r = rectOf(element);
    if (!r) return std::nullopt;
    return r->toScreen(local);
}

std::optional<glm::vec2> localPosition(const GameObject& element) {
    const GameObject* parent = element.parent();
    if (!parent) return std::nullopt;
    const auto pr = rectOf(*parent);
    if (!pr) return std::nullopt;
    const RectTransform* rt = element.rectTransformIfAny();
    if (!rt) return pr->center();
    return anchorReference(*pr, *rt) + rt->anchoredPosition;
}

bool setLocalPosition(GameObject& element, const glm::vec2& p) {
    const GameObject* parent = element.parent();
    if (!parent) return false;
    const auto pr = rectOf(*parent);
    if (!pr) return false;
    RectTransform& rt = element.rectTransform();
    rt.anchoredPosition = p - anchorReference(*pr, rt);
    return true;
}

std::optional<glm::vec2> screenPosition(const GameObject& element) {
    const auto r = rectOf(element);
    if (!r) return std::nullopt;
    return r->toScreen(glm::vec2(0.0f));
}

bool setScreenPosition(GameObject& element, const glm::vec2& screen) {
    // One rectangle of the parent for both the conversion and the placing.
    const GameObject* parent = element.parent();
    if (!parent) return false;
    const auto pr = rectOf(*parent);
    if (!pr) return false;
    const auto local = pr->toLocal(screen);
    if (!local) return false;
    RectTransform& rt = element.rectTransform();
    rt.anchoredPosition = *local - anchorReference(*pr, rt);
    return true;
}

} // namespace engine::ui
