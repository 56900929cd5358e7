// The content's named textures, made on first use and kept for the run:
//   "card/1" .. "card/9"   the card pictures of soldier type ids 1..9 (256 x 256),
//                          rendered from the soldier models
//   "sheilder", "archer", "caster", "rider"   the occupation badges (128 x 128)
//   "skull", "skull_glow"  the skull marker and the glow behind it (128 x 128, white, tinted by the game)
//   "chest", "chest_open"  the treasure chest, closed and open (128 x 128)
//   "potion"               the potion bottle (128 x 128)
// Pictures of models are drawn by the GL renderer when it can draw at that
// moment, otherwise by the software rasteriser (see ModelRender.h); without a
// running engine the cards show their occupation badge instead of the model.
// The first card asked for makes all nine at once.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace content::textures {

// The texture of that name, or nullptr for a name not listed above.
[[nodiscard]] std::shared_ptr<engine::Texture> get(std::string_view name);
// Whether the name is one of the textures listed above.
[[nodiscard]] bool has(std::string_view name);
// All the names, in the order listed above.
[[nodiscard]] const std::vector<std::string>& names();
// Forgets every texture made so far (the next get makes it again).
void clear();

} // namespace content::textures
