/*
 * Keeps one heap-allocated Template per path in a shared map; add fills it, find lends out
 * pointers, and instantiate runs the stored builder between the engine's construction calls.
 */
#include "engine/core/Templates.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <map>
#include <memory>

namespace engine {

std::string Template::name() const {
    // "solider/Archer" gives "Archer"; a path without a slash is returned whole.
    const std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

GameObject* Template::instantiate(GameObject* parent) const {
    Engine& engine = Engine::current();
    engine.beginConstruction();
    GameObject* obj = builder_ ? builder_(parent) : nullptr;
    // Catches builders that ignored parent; false keeps the local values they set, not the world
    // pose.
    if (obj && obj->parent() != parent) obj->setParent(parent, false);
    engine.endConstruction();
    return obj;
}

namespace Templates {
namespace {
std::map<std::string, std::unique_ptr<Template>>& table() {
    // Made on first use, so add also works during static initialisation.
    static std::map<std::string, std::unique_ptr<Template>> t;
    return t;
}
} // namespace

void add(const std::string& path, Template::Builder builder) {
    auto& t = table();
    auto it = t.find(path);
    if (it == t.end())
        t.emplace(path, std::make_unique<Template>(path, std::move(builder)));
    else
        *it->second = Template(path, std::move(builder)); // same address: pools keyed by it stay valid
}

const Template* find(const std::string& path) {
    auto& t = table();
    auto it = t.find(path);
    return it == t.end() ? nullptr : it->second.get();
}

// Frees the Templates: pointers from find must not be used afterwards.
void clear() { table().clear(); }
} // namespace Templates

} // namespace engine
