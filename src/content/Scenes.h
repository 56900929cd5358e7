// Registers every scene of the game with the scene manager, by name.
#pragma once

#include "content/scenes/FirstScene.h"

namespace engine {
class SceneManager;
}

namespace content {

void registerScenes(engine::SceneManager& scenes);

} // namespace content
