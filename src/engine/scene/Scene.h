// One loaded scene: the root objects it owns. A scene is live once activated;
// components of a scene that is still loading stay asleep until then.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] bool isLive() const noexcept { return live_; }
    [[nodiscard]] std::vector<GameObject*> rootObjects() const;
    // First root object with this name, or a path below it ("Canvas/winUI").
    [[nodiscard]] GameObject* find(const std::string& path) const;

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;

    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine
