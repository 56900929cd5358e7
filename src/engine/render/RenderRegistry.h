// The enabled render components, kept by their own onEnable and onDisable so
// the renderer never walks the object tree. Lists are in enabling order. A
// component leaves its list before it is destroyed (onDisable always runs
// first), so the raw pointers here are never stale.
#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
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

// The enabled renderers of one kind, in enabling order, for kinds that come
// and go by the thousand (a battle's soldier parts). Each keeps where it
// stands in the list (T::listSlot_), so taking one out costs no search: it
// leaves a hole, and the holes are closed, keeping the order, when the list
// is read or when they make up half of it.
template <class T> class OrderedList {
public:
    static constexpr std::size_t kUnlisted = ~std::size_t{0};

    void add(T* item) {
        if (item->listSlot_ != kUnlisted) return;
        item->listSlot_ = items_.size();
        items_.push_back(item);
    }
    void remove(T* item) {
        if (item->listSlot_ == kUnlisted) return;
        items_[item->listSlot_] = nullptr;
        item->listSlot_ = kUnlisted;
        if (++holes_ * 2 > items_.size()) closeHoles();
    }
    // The list without holes.
    [[nodiscard]] const std::vector<T*>& items() {
        closeHoles();
        return items_;
    }

private:
    void closeHoles() {
        if (holes_ == 0) return;
        std::size_t out = 0;
        for (T* item : items_)
            if (item) {
                item->listSlot_ = out;
                items_[out++] = item;
            }
        items_.resize(out);
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

struct Registry {
    std::vector<Camera*> cameras;
    OrderedList<MeshRenderer> meshRenderers;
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
