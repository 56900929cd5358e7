// Finding components of a type anywhere in the loaded scenes: the active scene
// and the scene of objects that survive scene loads. Scenes still loading in the
// background are not searched.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <vector>

namespace engine {

// Every live component of type T, scene by scene (active first) and depth-first
// in each tree. Components on inactive objects only with includeInactive.
template <class T> [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine* engine = Engine::currentIfAny();
    if (!engine) return out;
    SceneManager& scenes = engine->scenes();
    for (Scene* scene : {scenes.activeScene(), &scenes.persistentScene()}) {
        if (!scene) continue;
        for (GameObject* root : scene->rootObjects()) {
            if (!root->isAlive()) continue;
            std::vector<T*> found = root->getComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
    }
    return out;
}

} // namespace engine
