// The scene the game starts in. Until the loading screen and the menus exist
// it is a title card whose button opens the gallery of the content kit.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kFirstScene = "loadScene";

void buildFirstScene(engine::Scene& scene);

} // namespace content
