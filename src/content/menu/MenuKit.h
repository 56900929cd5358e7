// Builders for the menu screens' interface pieces: images from the menu art,
// rounded panels with a soft drop shadow, labels whose wording follows the
// game's language, and buttons with a click sound and a press-down scale.
#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace content::menu {

using Anchor = glm::vec2;
inline constexpr Anchor kCenter{0.5f, 0.5f};
inline constexpr Anchor kTop{0.5f, 1.0f};
inline constexpr Anchor kBottom{0.5f, 0.0f};

// An image of the menu art ("" for a plain colour), tinted by color.
engine::ui::Image* image(engine::GameObject* parent, const std::string& name, const std::string& art,
                         Anchor anchor, glm::vec2 pos, glm::vec2 size,
                         const glm::vec4& color = glm::vec4(1.0f));

// A rounded panel with a shadow under it; returns the panel (the shadow is a
// child drawn first). The panel catches the pointer.
engine::GameObject* panel(engine::GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                          glm::vec2 size, const glm::vec4& color, float shadow = 6.0f);

// A label showing zh or en, whichever language the game runs in (decided when
// it starts). en empty: zh in both.
engine::ui::Text* label(engine::GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                        glm::vec2 size, int fontSize, const std::string& zh, const std::string& en = "",
                        const glm::vec4& color = glm::vec4(1.0f));

// A rounded button with a label; onClick runs on every click.
engine::ui::Button* button(engine::GameObject* parent, const std::string& name, Anchor anchor, glm::vec2 pos,
                           glm::vec2 size, const glm::vec4& color, const std::string& zh,
                           const std::string& en, int fontSize, std::function<void()> onClick);

// A round icon button (art on a tinted disc).
engine::ui::Button* iconButton(engine::GameObject* parent, const std::string& name, Anchor anchor,
                               glm::vec2 pos, float size, const std::string& art, const glm::vec4& disc,
                               std::function<void()> onClick);

// Colours shared by the screens.
inline constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.16f, 1.0f};
inline constexpr glm::vec4 kGreen{0.30f, 0.78f, 0.36f, 1.0f};
inline constexpr glm::vec4 kGrey{0.62f, 0.66f, 0.72f, 1.0f};
inline constexpr glm::vec4 kNavy{0.12f, 0.22f, 0.42f, 1.0f};
inline constexpr glm::vec4 kPaper{1.0f, 0.98f, 0.94f, 1.0f};
inline constexpr glm::vec4 kInk{0.22f, 0.25f, 0.33f, 1.0f};

} // namespace content::menu
