// The two leaders: the player's blue king (force 0) with a great sword and the
// enemy's red warlord (force 1) with a war hammer, a little over twice a
// soldier's height, standing with the weapon planted in front.
//
// buildLeader returns the leader's root (named "leader0" / "leader1"; the game
// names it for the battle) carrying the Animator. Direct children:
//   "lingzhu_02_ren"  the lower body mesh (legs, armoured skirt)
//   "lingzhu_03_ren"  the upper body mesh (torso, arms, head, cape); below it
//                     "lingzhu_03_ren/wuqi", the weapon held in both hands
//   "hitEffect"       hit sparks, switched off; switching it off and on replays them
// Both body meshes (and the weapon) are drawn with leaderSkinMaterial(), the
// leaders' own skin material, and turn white when given
// leaderFlashMaterial(). Both take the float "_Flash" (0 none .. 1 white);
// setting it on the skin material flashes the leaders and nothing else.
//
// Animator parameters: trigger "command", bool "byAttack", trigger "dide",
// trigger "win". States: "idle" (default), "command" (points the weapon
// forward once, then idle), "hit" (looping flinch while "byAttack"), "fall"
// (falls backwards and stays down), "win" (looping cheer with the weapon raised).
#pragma once

#include "engine/anim/AnimatorController.h"

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

namespace content::models {

engine::GameObject* buildLeader(engine::GameObject* parent, int force);

// The normal material of the leaders' body meshes.
[[nodiscard]] const std::shared_ptr<engine::Material>& leaderSkinMaterial();
// Their flash material (nearly all white, the shading still showing the shape).
[[nodiscard]] const std::shared_ptr<engine::Material>& leaderFlashMaterial();

[[nodiscard]] std::shared_ptr<const engine::anim::AnimatorController> leaderController(int force);

// Height of a leader's head top above the ground.
[[nodiscard]] float leaderHeight();

} // namespace content::models
