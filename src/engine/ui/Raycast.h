// Which interface elements lie under a screen point. An element counts when
// it has an enabled graphic that is a raycast target, the point is inside
// its rectangle and inside every mask above it, and no fade group on it or
// above it lets the pointer through. Elements come front-most first: later
// canvases (higher sort order) before earlier ones, and within a canvas
// children before their parents and later siblings before earlier ones.
// Opacity plays no part: a fully transparent panel still catches the pointer.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;

struct RaycastHit {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr; // the graphic that was hit
    Canvas* canvas = nullptr;
};

[[nodiscard]] std::vector<RaycastHit> raycastHits(const glm::vec2& screen);
// The objects of raycastHits, front-most first.
[[nodiscard]] std::vector<GameObject*> raycastAll(const glm::vec2& screen);
// The front-most element under the point, or nullptr.
[[nodiscard]] GameObject* raycastFront(const glm::vec2& screen);

} // namespace engine::ui
