#include "content/Scenes.h"

#include "content/battle/BattleScene.h"
#include "content/scenes/GalleryScene.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene(kFirstScene, buildFirstScene);
    scenes.registerScene(kGalleryScene, buildGalleryScene);
    scenes.registerScene(kBattleScene, buildBattleScene);
}

} // namespace content
