/*
 * Lists a scene's root objects and looks objects up by a slash-separated path.
 */
#include "engine/scene/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::find(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != head || !r->isAlive()) continue;
        if (slash == std::string::npos) return r.get();
        // A miss below one root moves on to the next root of the same name. For "Canvas/winUI"
        // each live root "Canvas" is asked for "winUI".
        if (GameObject* g = r->find(path.substr(slash + 1))) return g;
    }
    return nullptr;
}

} // namespace engine
