/*
 * Pairs the name constant of each scene with the function that builds it and hands the pairs to
 * the scene manager it is given.
 */
#include "content/Scenes.h"

#include "content/battle/BattleScene.h"
#include "content/menu/MainScene.h"
#include "content/scenes/GalleryScene.h"

#include "engine/scene/SceneManager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene(kFirstScene, buildFirstScene);
    scenes.registerScene(menu::kMainScene, menu::buildMainScene);
    scenes.registerScene(kGalleryScene, buildGalleryScene);
    scenes.registerScene(kBattleScene, buildBattleScene);
}

} // namespace content
