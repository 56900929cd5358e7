/*
 * Switches between scenes made by registered builders. A switch runs build() first, while the old
 * scene is still live, and then activate(), which ends the old scene, replaces it and wakes the
 * new one. loadScene() does this at once or leaves a name for endOfFrame(); loadSceneAsync()
 * queues an operation that update() carries through. The persistent scene stays out of these
 * switches and ends only in unloadAll().
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : engine_(engine), active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    active_->live_ = true;
    persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::hasScene(const std::string& name) const { return builders_.count(name) > 0; }

// The name must be registered, since at() throws otherwise; both load functions check this before
// a name gets here. The previous creation scene is put back afterwards, so objects made later go
// where they did before.
std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    Scene* previous = engine_.creationScene_;
    engine_.setCreationScene(scene.get());
    engine_.beginConstruction();
    builders_.at(name)(*scene);
    engine_.endConstruction(); // the scene is not live yet: nothing wakes
    engine_.setCreationScene(previous);
    return scene;
}

void SceneManager::endScene(Scene& scene) {
    // Its objects run onDisable and onDestroy, and their delayed calls and tweens
    // die with them. Those hooks may make new objects, which land in this scene
    // too: a second pass ends them, and anything made after that, in a scene no
    // longer live, never wakes and is freed with the scene.
    for (GameObject* root : scene.rootObjects()) destroy(root);
    scene.live_ = false;
    for (GameObject* root : scene.rootObjects()) destroy(root);
}

// The old scene is still active_ while its hooks run, and is freed by the assignment. The new one
// is made active and live before it wakes.
void SceneManager::activate(std::unique_ptr<Scene> next) {
    endScene(*active_);
    active_ = std::move(next);
    active_->live_ = true;
    engine_.wakeScene(*active_);
}

bool SceneManager::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        log::write("no scene named " + name);
        return false;
    }
    if (engine_.inFrame()) {
        // One name is held, so a later request in the same frame replaces an earlier one.
        deferredLoad_ = name;
        return true;
    }
    activate(build(name));
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        log::write("no scene named " + name);
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    pending_.push_back(op);
    return op;
}

void SceneManager::update() {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // This copy keeps the operation alive once it is erased from pending_, and stays valid if
        // a builder queues another load.
        std::shared_ptr<AsyncOperation> op = pending_[i];
        if (!op->staged) {
            op->staged = build(op->sceneName);
            op->progress_ = 0.9f;
        }
        if (op->allowSceneActivation) {
            pending_.erase(pending_.begin() + static_cast<long>(i));
            // Steps back because the next operation has moved into this slot. At i = 0 the
            // unsigned value wraps round and the loop's ++i brings it back to 0.
            --i;
            activate(std::move(op->staged));
            op->progress_ = 1.0f;
            op->done_ = true;
            if (op->completed) op->completed();
        }
    }
}

void SceneManager::endOfFrame() {
    if (deferredLoad_.empty()) return;
    // Taken out before the switch, so a name stored while the switch runs is kept for a later
    // call.
    std::string name = std::move(deferredLoad_);
    deferredLoad_.clear();
    activate(build(name));
}

// Given a child, this climbs to its root and moves the whole tree. Ownership passes from the old
// scene's roots to the persistent scene's.
void SceneManager::dontDestroyOnLoad(GameObject* object) {
    if (!object || !object->isAlive()) return;
    while (object->parent()) object = object->parent();
    if (object->scene() == persistent_.get()) return;
    std::unique_ptr<GameObject> self = object->detachFromParent();
    if (!self) return;
    self->setSceneRecursive(persistent_.get());
    persistent_->roots_.push_back(std::move(self));
}

void SceneManager::unloadAll() {
    // Emptied first, so no queued load can be activated by a later update().
    pending_.clear();
    endScene(*active_);
    endScene(*persistent_);
}

} // namespace engine
