// Scenes by name. Each name is registered with a builder that makes the scene's
// objects. Loading a scene ends the current one (its objects are destroyed, so
// their delayed calls and tweens end too); objects marked to survive live in a
// scene of their own. Asynchronous loads build the next scene in the background,
// report progress, and hold activation until it is allowed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;

// The state of one asynchronous scene load. progress climbs from 0 to 0.9 while
// the scene is built and stays at 0.9 while activation is held; it reaches 1
// when the scene is active (isDone).
class AsyncOperation {
public:
    [[nodiscard]] float progress() const noexcept { return progress_; }
    [[nodiscard]] bool isDone() const noexcept { return done_; }
    bool allowSceneActivation = true;
    // Runs once when the load completes.
    std::function<void()> completed;

private:
    friend class SceneManager;
    std::string sceneName;
    std::unique_ptr<Scene> staged;
    float progress_ = 0.0f;
    bool done_ = false;
    int framesWaited_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void registerScene(const std::string& name, Builder builder);
    [[nodiscard]] bool hasScene(const std::string& name) const;

    // Ends the active scene and builds and activates the named one. Asked for
    // during a frame, the switch happens at the end of that frame, so the
    // caller's own frame work finishes first. Returns false (and logs) when no
    // scene has that name.
    bool loadScene(const std::string& name);
    // Starts building the named scene over the next frames; nullptr when unknown.
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);

    [[nodiscard]] Scene* activeScene() const noexcept { return active_.get(); }
    [[nodiscard]] Scene& persistentScene() noexcept { return *persistent_; }
    // Moves a root object (and its children) into the scene that survives loads.
    void dontDestroyOnLoad(GameObject* object);
    // Ends every scene, the surviving one included (at shutdown).
    void unloadAll();

    // Advances pending asynchronous loads; called once per frame by the engine.
    void update();
    // Carries out a load asked for during the frame.
    void endOfFrame();

private:
    void activate(std::unique_ptr<Scene> next);
    // Destroys every object of the scene, including those its hooks make meanwhile.
    void endScene(Scene& scene);
    std::unique_ptr<Scene> build(const std::string& name);

    Engine& engine_;
    std::unordered_map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::shared_ptr<AsyncOperation>> pending_;
    std::string deferredLoad_;
};

} // namespace engine
