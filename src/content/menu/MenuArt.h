// Procedural pictures of the loading screen and the menus, made on first use
// and kept for the run: a white rounded panel for nine-slice stretching (tinted
// by the images that use it), a round dot, the coin, the tick, the gear, the
// video, document and more-games icons, the three tab icons, the three stage
// type landscapes, a snowflake, and the game's icon (also the window icon).
#pragma once

#include "engine/render/Picture.h"
#include "engine/ui/Sprite.h"

#include <string_view>

namespace content::menu {

// Names: "panel" (sliced, 24-unit corners), "dot", "coin", "tick", "gear",
// "video", "doc", "grid", "tabCards", "tabStage", "tabUpgrade", "stage0",
// "stage1", "stage2", "flake", "gradient", "icon". An empty sprite otherwise.
[[nodiscard]] engine::ui::Sprite sprite(std::string_view name);

// The game's icon: a shield with two crossed lines on a sky-blue tile.
[[nodiscard]] engine::Picture iconPicture(int size = 256);

} // namespace content::menu
