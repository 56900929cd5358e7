// Object templates by resource path ("solider/Archer"): a registered builder
// that makes a fresh object tree. A Template pointer stays valid for the whole
// run, so it can key maps (the object pool keeps one pool per template).
#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

class Template {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;
    Template(std::string path, Builder builder) : path_(std::move(path)), builder_(std::move(builder)) {}

    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    // The last part of the path: the name clones are given.
    [[nodiscard]] std::string name() const;
    // Builds a clone under parent (or at the scene root). Its components wake
    // only after the whole tree is built, as for a loaded scene.
    GameObject* instantiate(GameObject* parent = nullptr) const;

private:
    std::string path_;
    Builder builder_;
};

namespace Templates {
// Registers (or replaces) the builder for a path.
void add(const std::string& path, Template::Builder builder);
// The template at path, or nullptr when none is registered.
[[nodiscard]] const Template* find(const std::string& path);
void clear();
} // namespace Templates

} // namespace engine
