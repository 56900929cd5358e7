// Inside the soldier models: what one type is made of (its rig, how it moves
// and attacks) and the builders of the rigs and of the clips. Built once per
// type and shared by every unit of it.
#pragma once

#include "content/models/ModelKit.h"

#include "engine/anim/AnimatorController.h"

#include <memory>
#include <string>

namespace content::models::detail {

enum class Archetype { Infantry, Rider, Dragon };
enum class AttackStyle { Sword, Axe, Bow, Crossbow, Staff, Curse, RiderSword, Lance, Breath };

struct SoldierKit {
    Rig rig;
    Archetype archetype = Archetype::Infantry;
    AttackStyle style = AttackStyle::Sword;
    float height = 0.0f;  // where the hit-point anchor "HpProGrass" sits
    std::string sidePart; // "xiaoreng" or "sideMark"
    std::shared_ptr<const engine::anim::AnimatorController> controller;
};

// The rig and kind of type typeIndex (0..8); the controller is left empty.
SoldierKit makeSoldierKit(int typeIndex);
// The controller with the five clips of a type.
std::shared_ptr<engine::anim::AnimatorController> makeSoldierController(const SoldierKit& kit);

// Clip timing shared with the tests: when the attack strikes, per style.
[[nodiscard]] float attackHitTime(AttackStyle style);

} // namespace content::models::detail
