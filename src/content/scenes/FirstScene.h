// The scene the game starts in: the loading screen (see menu/LoadScene.h).
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kFirstScene = "loadScene";

void buildFirstScene(engine::Scene& scene);

} // namespace content
