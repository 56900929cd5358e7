// Registers every scene of the game with the scene manager, by name.
#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// The scene the game starts in.
inline constexpr const char* kFirstScene = "loadScene";

void registerScenes(engine::SceneManager& scenes);

} // namespace content
