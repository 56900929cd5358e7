// The battle scene's pools of reusable clones, one pool per object template.
// A caller asks for a clone of a template, places it and hands it back when it
// is done; warmed clones wait inactive, so a battle runs without making objects.
//
//   GameObjectPool::WarmPool(bulletTemplate, 10, false);
//   engine::GameObject* bullet = GameObjectPool::CreateObject(bulletTemplate, muzzle, facing);
//   ...
//   GameObjectPool::ReleaseObject(bullet);
//
// The class-wide operations act on the pool component created last. It ends
// with its scene; from then on Instance is none and the operations do nothing
// (CreateObject returns nullptr) until the next pool component is created.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "game/core/ObjectPool.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <unordered_map>
#include <vector>

class GameObjectPool : public engine::Component {
public:
    using ClonePool = ObjectPool<engine::Ref<engine::GameObject>>;

    // Writes the pool report to the debug log in frames after a change.
    bool shouldShowLog = false;
    // New clones are placed under this object; with none, at the scene root.
    engine::Ref<engine::GameObject> root;

    // The current pool component, or nullptr once it has ended.
    [[nodiscard]] static GameObjectPool* Instance() noexcept;
    static void initPool();
    // Makes a pool of size clones of the template, active or not, replacing the
    // template's previous pool.
    static void WarmPool(const engine::Template* prefab, int size, bool isActive);
    // Hands out an active clone of the template, placed at the origin with no
    // rotation or at the given world position and rotation. A template that was
    // never warmed gets a pool of one clone first.
    static engine::GameObject* CreateObject(const engine::Template* prefab);
    static engine::GameObject* CreateObject(const engine::Template* prefab, const glm::vec3& position,
                                            const glm::quat& rotation);
    // Deactivates the object and, when it was handed out by the pool, takes it back.
    static void ReleaseObject(engine::GameObject* clone);

    void WarmPoolNonStatic(const engine::Template* prefab, int size, bool isActive);
    engine::GameObject* CreateObjectNonStatic(const engine::Template* prefab, const glm::vec3& position,
                                              const glm::quat& rotation);
    void ReleaseObjectNonStatic(engine::GameObject* clone);

    // Forgets every pool: their clones stay where they are and are never handed out again.
    void Init();
    // One report line per template: how many of its clones are in use, and of how many.
    void ShowLog();

    void awake() override;
    void update() override;

private:
    // Takes back the clones of this pool that were destroyed while handed out
    // (their users can no longer hand them back), so that their slots are
    // reused instead of the pool growing. Runs only when every slot is in use.
    void reclaimDestroyed(ClonePool& pool);

    // Template -> its pool. The order of first registration is kept for the report.
    std::unordered_map<const engine::Template*, std::shared_ptr<ClonePool>> templateMap;
    std::vector<const engine::Template*> templateOrder;
    // Handed-out clone -> the pool it came from.
    std::unordered_map<engine::Ref<engine::GameObject>, std::shared_ptr<ClonePool>> instanceMap;
    bool hasRefreshedLog = false;
    // Reads as empty once the component is destroyed, so it never dangles.
    static engine::Ref<GameObjectPool> currentInstance;
};
