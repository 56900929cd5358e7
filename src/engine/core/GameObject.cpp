/*
 * Keeps the tree of scene objects: it makes, finds, reorders, moves and destroys them, and runs
 * their components' hooks as they become active or inactive. An object is owned by its parent's
 * children_ or, for a root, by its scene's roots_; the raw pointers handed out own nothing.
 * Operations that may flip activity compare activeInHierarchy before and after, and call
 * propagateActivation only on a difference. Destruction runs the hooks first, then moves the
 * object from its list to the engine, which frees it in collectGarbage.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {
GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    // Past twice what is kept, the older half is dropped: each renaming
    // costs a constant share of that move.
    if (renameLog_.size() == 2 * kRenamesKept) {
        renameLog_.erase(renameLog_.begin(), renameLog_.begin() + static_cast<std::ptrdiff_t>(kRenamesKept));
        // The start moves by as many entries as were dropped, so a rename count still maps to the
        // right entry. If 4 were kept, the ninth rename would drop 4 of 8 entries, move the start
        // from 0 to 4 and leave 5 in the log.
        renameLogStart_ += kRenamesKept;
    }
    renameLog_.push_back(id());
    ++renames_;
}

// On success out views the ids logged after the first since renames; it is empty when since equals
// renames_. False means the log no longer reaches back that far, or since lies ahead of the count,
// and out is left untouched. The view points into renameLog_, so use it before the next setName.
bool GameObject::renamedSince(std::uint64_t since, std::span<const ObjectId>& out) noexcept {
    if (since < renameLogStart_ || since > renames_) return false;
    out = std::span<const ObjectId>(renameLog_).subspan(static_cast<std::size_t>(since - renameLogStart_));
    return true;
}

GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, GameObject* parent) {
    Engine& engine = Engine::current();
    Scene* scene = parent ? parent->scene_ : &engine.creationScene();
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name), scene));
    GameObject* raw = obj.get();
    if (parent)
        parent->adoptChild(std::move(obj));
    else
        scene->roots_.push_back(std::move(obj));
    return raw;
}

// Walks up to the root, so one inactive or destroyed ancestor is enough for false. Only the root
// asks the scene, and a buried root has none.
bool GameObject::activeInHierarchy() const noexcept {
    if (destroyed_ || !activeSelf_) return false;
    if (parent_) return parent_->activeInHierarchy();
    return scene_ && scene_->isLive();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    markSubtreeChanged();
    const bool now = activeInHierarchy();
    // Under an inactive parent both answers are false and no hook runs; the stored flag counts
    // once the parent's own walk comes down.
    if (was != now) propagateActivation(now);
}

void GameObject::propagateActivation(bool nowActive) {
    Engine& engine = Engine::current();
    // Hooks may add components or children: work on snapshots.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // The snapshot's pointers outlive a destroy made by a hook, because destroyed components
        // and children are buried, not freed on the spot.
        if (c->destroyed_) continue;
        if (nowActive) {
            if (!activeInHierarchy()) return; // a hook turned us off again
            if (!c->awoken_) {
                if (engine.constructing())
                    engine.scheduleAwake(c);
                else
                    engine.wake(c);
            } else if (c->enabled_ && !c->activeCalled_) {
                // Already awake, so this is a return to activity: awake is not repeated, and start
                // is scheduled only if it has never run.
                c->activeCalled_ = true;
                engine.registerActive(c);
                c->onEnable();
                if (!c->started_) engine.scheduleStart(c);
            }
        } else if (c->activeCalled_) {
            c->activeCalled_ = false;
            engine.unregisterActive(c);
            c->onDisable();
        }
    }
    std::vector<GameObject*> kids;
    kids.reserve(children_.size());
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids)
        if (!ch->destroyed_ && ch->parent_ == this && ch->activeSelf_) ch->propagateActivation(nowActive);
}

// Outside a construction, a component added to an inactive object just waits: propagateActivation
// wakes it when the object first becomes active. gameObject_ must be set before wake, which reads
// it.
void GameObject::attach(std::unique_ptr<Component> c) {
    Engine& engine = Engine::current();
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    forgetLookups();
    if (engine.constructing())
        engine.scheduleAwake(raw);
    else if (activeInHierarchy())
        engine.wake(raw);
}

GameObject* GameObject::child(std::size_t index) const noexcept {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::siblingIndex() const noexcept {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    const int from = siblingIndex();
    if (from < 0) return;
    // The index is the final position, counted with the object already taken out. Moving A to 2 in
    // A B C D leaves B C D, then gives B C A D. The upper bound, size minus one, is the end of the
    // shortened list, so the insert stays in range.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

// The huge index is clamped to the last position.
void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }
void GameObject::setAsFirstSibling() { setSiblingIndex(0); }

// Each part of the path goes one level down to the first live child of that name, active or not.
// There is no going back: if two children are called A and only the second holds B, "A/B" finds
// nothing. An empty path gives nullptr, and "A/" gives A.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : node->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return node == this ? nullptr : const_cast<GameObject*>(node);
}

bool GameObject::isChildOf(const GameObject& ancestor) const noexcept {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

RectTransform& GameObject::rectTransform() {
    if (!rect_) rect_ = std::make_unique<RectTransform>();
    return *rect_;
}

// The caller receives the only ownership and must pass it on to another list or to bury, or the
// object is freed at once. scene_ is left as it was.
std::unique_ptr<GameObject> GameObject::detachFromParent() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    transform_.markMoved();
    return self;
}

void GameObject::adoptChild(std::unique_ptr<GameObject> child, int index) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    markSubtreeChanged();
    raw->transform_.markMoved();
    if (index < 0 || index >= static_cast<int>(children_.size()))
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    // Skipped within one scene, which saves walking the whole subtree.
    if (raw->scene_ != scene_) raw->setSceneRecursive(scene_);
}

void GameObject::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->setSceneRecursive(scene);
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
    if (destroyed_ || newParent == parent_) return;
    // A loop in the tree would leave the objects owning each other, reachable from no root.
    if (newParent == this || (newParent && newParent->isChildOf(*this))) {
        log::write("setParent refused: an object cannot become its own descendant: " + name_);
        return;
    }
    if (newParent && newParent->destroyed_) {
        // It would vanish with the dead parent at the end of the frame, without onDestroy.
        log::write("setParent refused: the new parent is destroyed: " + name_);
        return;
    }
    // Read before the move, since these values depend on the old parent.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();
    const bool was = activeInHierarchy();

    Scene* scene = scene_;
    std::unique_ptr<GameObject> self = detachFromParent();
    if (!self) return;
    if (newParent) {
        newParent->adoptChild(std::move(self));
    } else {
        scene->roots_.push_back(std::move(self));
    }

    if (worldPositionStays) {
        transform_.setPosition(worldPos);
        transform_.setRotation(worldRot);
        glm::vec3 parentScale = newParent ? newParent->transform().lossyScale() : glm::vec3(1.0f);
        // Dividing by the parent's scale keeps the size in the world: a world scale of 6 under a
        // parent of 3 becomes a local scale of 2.
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) parentScale[i] = worldScale[i] / parentScale[i];
        transform_.setLocalScale(parentScale);
    }
    const bool now = activeInHierarchy();
    // Last, so that the hooks find the object already in its new place.
    if (was != now) propagateActivation(now);
}

void GameObject::destroySubtree() {
    // Flagged before any hook runs, so that a hook destroying this object again
    // (from onDisable or onDestroy) finds it already on its way out.
    const bool wasActive = activeInHierarchy();
    // From here on activeInHierarchy answers false for the whole subtree, which is why wasActive
    // had to be taken first.
    destroyed_ = true;
    // Disable first (top-down), then destroy, so onDestroy never sees a half-active tree.
    if (wasActive) propagateActivation(false);
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps) c->destroyNow();
    std::vector<GameObject*> kids;
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids)
        if (!ch->destroyed_) ch->destroySubtree();
    markDestroyed();
}

void destroy(GameObject* object, float delay) {
    if (!object || object->destroyed_) return;
    Engine& engine = Engine::current();
    if (delay > 0.0f) {
        // The reference lets the delayed call notice an object destroyed in the meantime: destroy
        // returns at once on nullptr.
        Ref<GameObject> ref(object);
        engine.timers().after(Ref<Object>(object), delay, [ref] { destroy(ref.get()); });
        return;
    }
    object->destroySubtree();
    // The children stay in the object's own list, so burying the top one keeps the whole subtree
    // in memory until collectGarbage.
    if (auto self = object->detachFromParent()) engine.bury(std::move(self));
}

void destroy(Component* component) {
    if (!component || component->destroyed_) return;
    GameObject& owner = component->gameObject();
    component->destroyNow();
    auto& list = owner.components_;
    // Searched only after destroyNow, because its hooks may add or remove components and so shift
    // the list.
    auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
        std::unique_ptr<Component> c = std::move(*it);
        list.erase(it);
        Engine::current().bury(std::move(c));
    }
}

} // namespace engine
