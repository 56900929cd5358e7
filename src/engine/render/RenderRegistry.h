// The enabled render components, kept by their own onEnable and onDisable so
// the renderer never walks the object tree. Lists are in enabling order. A
// component leaves its list before it is destroyed (onDisable always runs
// first), so the raw pointers here are never stale.
#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine {
class Camera;
class DirectionalLight;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;
} // namespace engine

namespace engine::render {

struct Registry {
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<LineRenderer*> lineRenderers;
    std::vector<TrailRenderer*> trailRenderers;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<DirectionalLight*> lights;
    Ref<Camera> mainCamera;

    template <class T> static void add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T> static void remove(std::vector<T*>& list, T* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it != list.end()) list.erase(it);
    }
};

[[nodiscard]] Registry& registry() noexcept;

} // namespace engine::render
