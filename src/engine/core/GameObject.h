// A scene object: a name, an active flag, a place in the parent/child tree, a
// transform (and a layout rectangle for interface elements) and components.
// Objects belong to a scene; the tree owns them. Use Ref<GameObject> to keep
// one across frames.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    // Makes an active object under parent, or at the root of the scene that
    // objects are currently created in (see Engine::creationScene).
    static GameObject* create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void setName(std::string name);
    // Counts the renamings of any object, so that an index by name can tell
    // when it may be out of date.
    [[nodiscard]] static std::uint64_t renameCount() noexcept { return renames_; }
    // The objects renamed since the count was `since`, oldest first (one
    // renamed twice is there twice), so that such an index need only look at
    // those. Only the latest renamings are on record: false when some of
    // those asked for are not.
    [[nodiscard]] static bool renamedSince(std::uint64_t since, std::span<const ObjectId>& out) noexcept;
    // How many renamings the record keeps at least.
    static constexpr std::size_t kRenamesKept = 1024;
    [[nodiscard]] int layer() const noexcept { return layer_; }
    void setLayer(int layer) noexcept { layer_ = layer; }

    [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const noexcept;
    void setActive(bool active);

    [[nodiscard]] GameObject* parent() const noexcept { return parent_; }
    // Moves the object under newParent (nullptr: to the root of its scene).
    // With worldPositionStays the world position, rotation and scale are kept.
    void setParent(GameObject* newParent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const noexcept { return children_.size(); }
    [[nodiscard]] GameObject* child(std::size_t index) const noexcept;
    [[nodiscard]] int siblingIndex() const noexcept;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // Direct child by name, or a path of names separated by "/" ("Mask/BattleFrame").
    // Inactive children are found too. nullptr when there is none.
    [[nodiscard]] GameObject* find(std::string_view path) const;
    [[nodiscard]] bool isChildOf(const GameObject& ancestor) const noexcept;

    [[nodiscard]] Transform& transform() noexcept { return transform_; }
    [[nodiscard]] const Transform& transform() const noexcept { return transform_; }
    // The layout rectangle, made on first use; interface elements have one.
    [[nodiscard]] RectTransform& rectTransform();
    [[nodiscard]] RectTransform* rectTransformIfAny() const noexcept { return rect_.get(); }

    template <class T, class... Args> T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    // The first live component that is a T. The last few answers are kept
    // (until a component is added or destroyed): units look up each other's
    // records many times a step, and a search casts every component.
    template <class T> [[nodiscard]] T* getComponent() const {
        const std::type_info* type = &typeid(T);
        for (const Lookup& l : lookups_)
            if (l.type == type) return static_cast<T*>(l.found);
        T* found = nullptr;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    break;
                }
        lookups_[nextLookup_] = {type, found};
        nextLookup_ = (nextLookup_ + 1) % kLookups;
        return found;
    }

    template <class T> [[nodiscard]] std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth-first, this object first; inactive objects only with includeInactive.
    template <class T> [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept {
        return components_;
    }
    // Changes whenever a component is added or destroyed, or learns to
    // ignore a trigger report.
    [[nodiscard]] std::uint32_t componentsVersion() const noexcept { return componentsVersion_; }
    [[nodiscard]] Scene* scene() const noexcept { return scene_; }

    // A note a layer above keeps about the subtree at this object (the
    // interface's pointer test notes whether anything there may catch the
    // pointer), so that it need not look again every frame. It turns Stale
    // here and in every ancestor whenever the subtree changes in a way it
    // could care about: a component added, destroyed, enabled or disabled, an
    // object activated or deactivated, a child added (made or moved in); the
    // layer marks its own such changes with markSubtreeChanged. A child
    // leaving does not mark it: a note must stay true when the subtree loses
    // parts, not when it gains. The marking stops at the first stale note it
    // meets, so a note that a gain below could make false (No: nothing here)
    // may be written only once every child has a note; Yes may be written
    // over children still stale.
    enum class SubtreeNote : std::uint8_t { Stale, No, Yes };
    [[nodiscard]] SubtreeNote subtreeNote() const noexcept { return subtreeNote_; }
    void setSubtreeNote(SubtreeNote note) const noexcept { subtreeNote_ = note; }
    void markSubtreeChanged() const noexcept {
        // Above a stale note no No is left fresh (see above).
        for (const GameObject* o = this; o && o->subtreeNote_ != SubtreeNote::Stale; o = o->parent_)
            o->subtreeNote_ = SubtreeNote::Stale;
    }

private:
    static inline std::uint64_t renames_ = 0;
    // The latest renamings, in order: renameLog_[0] was renaming number
    // renameLogStart_ (renames_ counts them all).
    static inline std::vector<ObjectId> renameLog_;
    static inline std::uint64_t renameLogStart_ = 0;
    mutable std::uint32_t componentsVersion_ = 0;
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class SceneManager;
    friend class PhysicsWorld;
    friend void destroy(GameObject*, float);
    friend void destroy(Component*);
    GameObject(std::string name, Scene* scene);

    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            ch->collectInChildren<T>(out, includeInactive);
    }

    void attach(std::unique_ptr<Component> c);
    // Drops the kept getComponent answers (the components changed).
    void forgetLookups() const noexcept {
        lookups_ = {};
        ++componentsVersion_;
        markSubtreeChanged();
    }
    // Runs awake/onEnable or onDisable on the subtree whose effective activity changed.
    void propagateActivation(bool nowActive);
    std::unique_ptr<GameObject> detachFromParent();
    void adoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void setSceneRecursive(Scene* scene);
    // Marks the subtree destroyed after running onDisable and onDestroy.
    void destroySubtree();

    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    mutable SubtreeNote subtreeNote_ = SubtreeNote::Stale;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    // The physics world's note for the step it was made in: the first of the
    // colliders on this object, whether a collider sits on one of its
    // descendants, whether a trigger sits on it, and whether one sits on it
    // or below it. Kept here because the world reads the object then anyway.
    std::uint64_t physicsStep_ = 0;
    std::uint32_t physicsFirstProxy_ = 0;
    bool physicsCollidersBelow_ = false;
    bool physicsHoldsTrigger_ = false;
    bool physicsTriggerAtOrBelow_ = false;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr; // a T*, or none
    };
    static constexpr unsigned kLookups = 4;
    mutable std::array<Lookup, kLookups> lookups_{};
    mutable unsigned nextLookup_ = 0;
    Transform transform_{*this};
    std::unique_ptr<RectTransform> rect_;
};

// Destroys the object and its children: onDisable and onDestroy run now, every
// Ref to them reads empty from now on, and the memory is freed at the end of the
// frame. With a delay (seconds of game time) this happens later, unless the
// object is gone by then.
void destroy(GameObject* object, float delay);
inline void destroy(GameObject* object) {
    destroy(object, 0.0f);
}
void destroy(Component* component);

} // namespace engine
