// Interface layout: where an element's rectangle lies on the screen.
//
// Every element is laid out inside its parent's rectangle from its
// RectTransform: the anchors pick two points of the parent's rectangle (as
// fractions of its size), the element's size is the distance between them
// plus sizeDelta, and its pivot sits at anchoredPosition from the point
// between the anchors that the pivot's fractions select. The object's
// Transform adds its local scale and rotation around the pivot (seen from the
// front, so a turn about z rotates the element and a turn about y narrows it
// like a card being flipped). The Transform's local position is not used by
// the layout: an element is moved through its anchored position (or with
// setLocalPosition below). An object without a RectTransform fills its
// parent's rectangle exactly, so plain grouping objects change nothing.
//
// Each element has its own local coordinates: origin at its pivot, x right,
// y up, in canvas units. Screen coordinates are pixels from the bottom-left.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace engine {
class GameObject;
class Transform;
struct RectTransform;
} // namespace engine

namespace engine::ui {

class Canvas;

struct UIRect {
    // Local coordinates to screen pixels (a 2D affine map).
    glm::mat3 localToScreen{1.0f};
    // The rectangle in local coordinates (the pivot is the origin).
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};

    [[nodiscard]] glm::vec2 max() const noexcept { return min + size; }
    [[nodiscard]] glm::vec2 center() const noexcept { return min + size * 0.5f; }
    [[nodiscard]] glm::vec2 toScreen(const glm::vec2& local) const noexcept;
    // Nothing when the element is squashed (nearly) flat: a scale of 0 on an
    // axis, or turned edge-on.
    [[nodiscard]] std::optional<glm::vec2> toLocal(const glm::vec2& screen) const noexcept;
    // Edges count as inside.
    [[nodiscard]] bool containsLocal(const glm::vec2& local) const noexcept;
    [[nodiscard]] bool containsScreen(const glm::vec2& screen) const noexcept;
    // Bottom-left, bottom-right, top-right, top-left (before any rotation).
    [[nodiscard]] std::array<glm::vec2, 4> screenCorners() const noexcept;
    // The smallest screen-aligned box around it: x, y, width, height.
    [[nodiscard]] glm::vec4 screenBounds() const noexcept;
    // Screen pixels per local unit along x and y (with their signs).
    [[nodiscard]] glm::vec2 screenScale() const noexcept;
    // True when the local axes lie along the screen's (no rotation).
    [[nodiscard]] bool axisAligned() const noexcept;
};

// Scale and rotation of a transform as seen from the front: the columns are
// where its local x and y unit vectors land in the parent's plane.
[[nodiscard]] glm::mat2 frontLinear(const Transform& transform);

// The point between the anchors that the pivot's fractions select, in the
// parent's local coordinates; the pivot sits at this point plus anchoredPosition.
[[nodiscard]] glm::vec2 anchorReference(const UIRect& parent, const RectTransform& rect) noexcept;
// The child's rectangle from its parent's, its RectTransform and its linear
// part (frontLinear of its Transform).
[[nodiscard]] UIRect childRect(const UIRect& parent, const RectTransform& rect,
                               const glm::mat2& linear) noexcept;
// The same for a scene object; an object without a RectTransform fills the parent.
[[nodiscard]] UIRect childRect(const UIRect& parent, const GameObject& child);

// The canvas an object is drawn in: the outermost enabled canvas on it or
// above it. nullptr when there is none.
[[nodiscard]] Canvas* canvasOf(const GameObject& object);
// The object's rectangle now; nothing when it is not under a canvas.
[[nodiscard]] std::optional<UIRect> rectOf(const GameObject& object);

// A screen point in the element's local coordinates (origin at its pivot).
// Nothing when the element is not under a canvas or is squashed flat.
[[nodiscard]] std::optional<glm::vec2> screenToLocalPoint(const GameObject& element, const glm::vec2& screen);
// A point of the element's local coordinates on the screen.
[[nodiscard]] std::optional<glm::vec2> localToScreenPoint(const GameObject& element, const glm::vec2& local);

// The element's local position: its pivot in its parent's local coordinates
// (what a screen point mapped with screenToLocalPoint(parent) gives).
[[nodiscard]] std::optional<glm::vec2> localPosition(const GameObject& element);
// Moves the element (through its anchored position) so its pivot lies at p
// in the parent's local coordinates. False when it is not under a canvas.
bool setLocalPosition(GameObject& element, const glm::vec2& p);
// The element's pivot in screen pixels, and moving it there.
[[nodiscard]] std::optional<glm::vec2> screenPosition(const GameObject& element);
bool setScreenPosition(GameObject& element, const glm::vec2& screen);

} // namespace engine::ui
