#include "content/Scenes.h"

#include "content/scenes/GalleryScene.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
    // The loading screen comes with the menus; until then the first scene holds
    // only its root.
    scenes.registerScene(kFirstScene, [](engine::Scene&) { engine::GameObject::create("loadRoot"); });
    scenes.registerScene(kGalleryScene, buildGalleryScene);
}

} // namespace content
