// Small builders for the interface pieces that scene content lays out: an
// element with its layout rectangle (anchored at a point, or filling its
// parent), and a centred label with a soft shadow.
#pragma once

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
} // namespace engine

namespace content {

// An element under parent anchored at one point of it (fractions of its size).
engine::GameObject* uiElement(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                              glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});

// An element that fills its parent, grown by grow (its size delta) beyond it.
engine::GameObject* uiStretched(const std::string& name, engine::GameObject* parent,
                                glm::vec2 grow = {0.0f, 0.0f});

// A white, centred, shadowed label that lets the pointer through to what is under it.
engine::ui::Text* uiLabel(engine::GameObject* parent, const std::string& name, glm::vec2 anchor,
                          glm::vec2 pos, glm::vec2 size, int fontSize);

} // namespace content
