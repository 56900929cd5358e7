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

namespace {

// The inverse of a rectangle's linear part (local units to screen pixels);
// nothing when the rectangle is squashed (nearly) flat.
inline std::optional<glm::mat2> inverseLinear(const glm::mat3& localToScreen) noexcept {
    const glm::mat2 a(localToScreen);
    const float det = glm::determinant(a);
    if (!std::isfinite(det) || std::abs(det) < 1e-6f) return std::nullopt;
    return glm::inverse(a);
}

glm::vec2 toLocalWith(const glm::mat2& inverse, const glm::mat3& localToScreen, const glm::vec2& screen) noexcept {
    return inverse * (screen - glm::vec2(localToScreen[2]));
}

} // namespace

std::optional<glm::vec2> UIRect::toLocal(const glm::vec2& screen) const noexcept {
    const auto inverse = inverseLinear(localToScreen);
    if (!inverse) return std::nullopt;
    return toLocalWith(*inverse, localToScreen, screen);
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

// The first enabled canvas among the object's components, when the first
// canvas is not enabled.
Canvas* laterEnabledCanvas(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->isActiveAndEnabled())
            return canvas;
    return nullptr;
}

// The first enabled canvas on the object, given the first canvas its
// component lookup finds (nullptr: it has none).
inline Canvas* enabledCanvas(const GameObject& o, Canvas* first) {
    if (!first) return nullptr;
    // The lookup gives the first canvas that is not destroyed, and destroyed
    // ones are never enabled: when it is enabled it is the one the walk
    // through every component would find, without a cast per component.
    if (first->isActiveAndEnabled()) return first;
    return laterEnabledCanvas(o);
}

// Most objects have no canvas at all: the object's kept component lookup says
// so without a cast per component.
Canvas* enabledCanvas(const GameObject& o) {
    return enabledCanvas(o, o.getComponent<Canvas>());
}

// Bit for bit, so that a kept result is exactly what working it out again gives.
template <class T> bool sameBits(const T& a, const T& b) noexcept {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Everything Canvas::rect reads: the screen's size and the canvas's scaling.
struct CanvasInputs {
    glm::vec2 screen{0.0f};
    glm::vec2 reference{0.0f};
    Canvas::ScaleMode mode = Canvas::ScaleMode::MatchWidthOrHeight;
    float match = 0.0f;

    static CanvasInputs of(const Canvas& canvas) {
        return {canvas.screenSize(), canvas.referenceResolution(), canvas.scaleMode(),
                canvas.matchWidthOrHeight()};
    }
};
static_assert(sizeof(CanvasInputs) == 6 * sizeof(float), "compared bit for bit: no padding");

// One object on the way from the scene's root down to the object asked about
// last, as it was when that rectangle was worked out.
struct KeptLevel {
    static_assert(sizeof(RectTransform) == 10 * sizeof(float), "compared bit for bit: no padding");
    // The address and the id together name this very object, not another one
    // made where a destroyed one was; an unchanged componentsVersion means no
    // component came or went since.
    const GameObject* object = nullptr;
    ObjectId id;
    std::uint32_t components = 0;
    Canvas* firstCanvas = nullptr; // what its component lookup gave for a canvas
    // Below the canvas, everything childRect reads from the object.
    bool hasRect = false;
    RectTransform rect;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // The object's rectangle (the canvas's own at the canvas), and the
    // inverse of its linear part for placing children at screen points.
    UIRect result;
    std::optional<glm::mat2> inverse;

    [[nodiscard]] bool sameObject(const GameObject& o) const noexcept {
        return object == &o && id == o.id() && components == o.componentsVersion();
    }
    void recordObject(const GameObject& o) {
        object = &o;
        id = o.id();
        components = o.componentsVersion();
        firstCanvas = o.getComponent<Canvas>();
    }
    void recordLayout(const GameObject& o) {
        const RectTransform* rt = o.rectTransformIfAny();
        hasRect = rt != nullptr;
        if (rt) rect = *rt;
        rotation = o.transform().localRotation();
        scale = o.transform().localScale();
    }
    [[nodiscard]] bool madeFrom(const GameObject& o) const noexcept {
        const RectTransform* rt = o.rectTransformIfAny();
        if ((rt != nullptr) != hasRect || (rt && !sameBits(*rt, rect))) return false;
        return sameBits(o.transform().localRotation(), rotation) &&
               sameBits(o.transform().localScale(), scale);
    }
    void setResult(const UIRect& r) {
        result = r;
        inverse = inverseLinear(r.localToScreen);
    }
};

// The chain asked for last. Unit bars ask for their layer's rectangle hundreds
// of times a frame, and siblings share every level above them. A level is
// worked out again only when something it is made of changed, or a level
// above it, or the canvas; which canvas counts is looked for again only on
// objects that have one or that changed their components.
struct KeptChain {
    std::vector<KeptLevel> levels; // from the scene's root down
    std::size_t canvasAt = 0;      // the canvas's level; levels above it only name objects
    Canvas* canvas = nullptr;      // nullptr: nothing kept
    CanvasInputs canvasInputs;
};

KeptChain& keptChain() {
    static thread_local KeptChain kept;
    return kept;
}

// Whether the kept chain is, level by level, the chain from the object up to
// the scene's root: what a repeated question finds.
bool keptChainLeadsTo(const KeptChain& kept, const GameObject& object) noexcept {
    std::size_t level = kept.levels.size();
    for (const GameObject* o = &object; o; o = o->parent())
        if (level == 0 || !kept.levels[--level].sameObject(*o)) return false;
    return level == 0;
}

// The object's kept level when the object is the one asked about last and
// nothing its rectangle comes from changed since; nullptr otherwise.
const KeptLevel* unchangedLevelOf(const KeptChain& kept, const GameObject& object) {
    if (!kept.canvas || !keptChainLeadsTo(kept, object)) return nullptr;
    // No canvas above the kept one came on, and that one is still on.
    for (std::size_t i = 0; i < kept.canvasAt; ++i) {
        const KeptLevel& above = kept.levels[i];
        if (enabledCanvas(*above.object, above.firstCanvas)) return nullptr;
    }
    const KeptLevel& top = kept.levels[kept.canvasAt];
    if (enabledCanvas(*top.object, top.firstCanvas) != kept.canvas) return nullptr;
    if (!sameBits(CanvasInputs::of(*kept.canvas), kept.canvasInputs)) return nullptr;
    for (std::size_t i = kept.canvasAt + 1; i < kept.levels.size(); ++i)
        if (!kept.levels[i].madeFrom(*kept.levels[i].object)) return nullptr;
    return &kept.levels.back();
}

// The object's level in the kept chain, brought up to date; nullptr when the
// object is not under a canvas. Valid until the next call.
const KeptLevel* keptLevelOf(const GameObject& object) {
    KeptChain& kept = keptChain();
    if (const KeptLevel* level = unchangedLevelOf(kept, object)) return level;
    // Levels from the root down that are still the objects kept, with the
    // same components; their objects are the kept ones, the others are in up.
    static thread_local std::vector<const GameObject*> up; // the object first, the root last
    up.clear();
    std::size_t n = 0;
    std::size_t same = 0;
    if (keptChainLeadsTo(kept, object)) {
        n = same = kept.levels.size();
    } else {
        for (const GameObject* o = &object; o; o = o->parent()) up.push_back(o);
        n = up.size();
        while (same < n && same < kept.levels.size() && kept.levels[same].sameObject(*up[n - 1 - same]))
            ++same;
    }
    const auto at = [&kept, n, same](std::size_t level) -> const GameObject& {
        return level < same ? *kept.levels[level].object : *up[n - 1 - level];
    };

    // The outermost enabled canvas is the first one from the root down. A
    // kept object's component lookup would give the canvas it gave before.
    Canvas* canvas = nullptr;
    std::size_t canvasAt = 0;
    for (; canvasAt < n; ++canvasAt) {
        const GameObject& o = at(canvasAt);
        canvas = canvasAt < same ? enabledCanvas(o, kept.levels[canvasAt].firstCanvas) : enabledCanvas(o);
        if (canvas) break;
    }
    if (!canvas) return nullptr;

    // Levels whose kept record still holds: the canvas's object is the same
    // one, so the same pointer is the same canvas.
    const CanvasInputs inputs = CanvasInputs::of(*canvas);
    std::size_t reused = std::min(same, canvasAt);
    if (canvasAt < same && canvas == kept.canvas && canvasAt == kept.canvasAt &&
        sameBits(inputs, kept.canvasInputs)) {
        reused = canvasAt + 1;
        while (reused < same && kept.levels[reused].madeFrom(at(reused))) ++reused;
    }
    kept.canvas = canvas;
    kept.canvasAt = canvasAt;
    kept.canvasInputs = inputs;
    for (std::size_t i = reused; i < n; ++i) {
        const GameObject& o = at(i);
        if (i >= kept.levels.size()) kept.levels.emplace_back();
        KeptLevel& level = kept.levels[i];
        if (i >= same) level.recordObject(o);
        if (i < canvasAt) continue;
        if (i == canvasAt) {
            level.setResult(canvas->rect());
            continue;
        }
        level.recordLayout(o);
        level.setResult(childRect(kept.levels[i - 1].result, o));
    }
    kept.levels.resize(n);
    return &kept.levels.back();
}

} // namespace

Canvas* canvasOf(const GameObject& object) {
    Canvas* outermost = nullptr;
    for (const GameObject* o = &object; o; o = o->parent())
        if (Canvas* c = enabledCanvas(*o)) outermost = c;
    return outermost;
}

std::optional<UIRect> rectOf(const GameObject& object) {
    const KeptLevel* level = keptLevelOf(object);
    if (!level) return std::nullopt;
    return level->result;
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
    // One rectangle of the parent, with its kept inverse, for both the
    // conversion and the placing.
    const GameObject* parent = element.parent();
    if (!parent) return false;
    const KeptLevel* pr = keptLevelOf(*parent);
    if (!pr || !pr->inverse) return false;
    const glm::vec2 local = toLocalWith(*pr->inverse, pr->result.localToScreen, screen);
    RectTransform& rt = element.rectTransform();
    rt.anchoredPosition = local - anchorReference(pr->result, rt);
    return true;
}

} // namespace engine::ui
