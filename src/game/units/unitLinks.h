// How units, projectiles and overlays reach the battle director and the battle
// interface. Each operation below uses its hook when one is set (tests, or a
// battle interface that plugs in), otherwise the battle director found through
// playSceneManager.Instance; with neither, it does nothing (no group, no
// leader, no projectile, no bar ...).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/soliderAttribute.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Material;
}

class unitLinks {
public:
    using Group = std::vector<engine::Ref<engine::GameObject>>;

    // The soldiers of one side, in the director's order (own_soldierGroup for
    // side 0, enemy_soldierGroup for side 1). The units only read it.
    std::function<const Group*(int side)> soldierGroup;
    // The leader of one side (own_leader for 0, enemy_leader for 1), or nullptr.
    std::function<engine::GameObject*(int side)> leader;
    // The material that colours the first four soldier types by side.
    std::function<std::shared_ptr<engine::Material>(int side)> sideMaterial;

    // gamePlayManager.setBullet / setAoeBullet / setDeadSmoke.
    std::function<void(const glm::vec3& pos, engine::GameObject* goal, int force,
                       const soliderAttribute& role)>
        setBullet;
    std::function<void(const glm::vec3& pos)> setAoeBullet;
    std::function<void(const glm::vec3& pos, int force)> setDeadSmoke;

    // playUIManager.setHpProGrass (returns the unit's bar) and setSkull.
    std::function<engine::GameObject*(engine::GameObject* unit, int force)> setHpProGrass;
    std::function<void(engine::GameObject* unit, int force)> setSkull;

    // The hooks of the battle being played.
    static unitLinks& current();

    // The operations, through the hooks or the director.
    [[nodiscard]] static const Group* groupOf(int side);
    [[nodiscard]] static engine::GameObject* leaderOf(int side);
    [[nodiscard]] static std::shared_ptr<engine::Material> materialOf(int side);
    static void launchBullet(const glm::vec3& pos, engine::GameObject* goal, int force,
                             const soliderAttribute& role);
    static void launchAoe(const glm::vec3& pos);
    static void launchSmoke(const glm::vec3& pos, int force);
    static engine::GameObject* hpBarFor(engine::GameObject* unit, int force);
    static void skullFor(engine::GameObject* unit, int force);
    // Empties every hook (end of a battle, between tests).
    static void reset();
};
