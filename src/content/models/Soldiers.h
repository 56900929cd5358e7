// The nine soldier models of the shipped soldier table, by type index 0..8:
// Swordsman, Archer, Mage, Knight, Axeman, Ranger, Warlock, Lancer, Dragon.
//
// buildSoldier makes one model under parent and returns its root, named after
// the type ("Swordsman"). The root carries the Animator; the game's unit
// components go on the same object, because animation events (the attack's
// "AttackEnemy", the death's "soliderDestroy") reach the components of the
// animator's object. Clips only move the parts below the root, so the root
// stays free for the agent, the look-at and the grow-in scale.
//
// Parts (found with findPart): every type has "body", "head" and
// "HpProGrass" (an empty anchor above the head for the hit-point bar).
// People have "armL", "armR", "legL", "legR" and "weapon" (the bow is the
// weapon of the Archer, held in the left hand), "shield" for the Swordsman
// and the Knight. Riders sit on a "mount" (horse) with "horseHead", "tail"
// and "legFL", "legFR", "legBL", "legBR". The Dragon has "jaw", "wingL",
// "wingR", "tail" and four legs. Glowing bits ("orb", "eyes", "handGlow")
// use the unlit glow material.
//
// Side colour: types 1 to 4 (indexes 0..3) have a direct child "xiaoreng",
// the part whose material the game replaces with the side material; the
// others have a direct child "sideMark" in the colour of the force given
// here. Both are drawn with sideMaterial(force) when built.
//
// Animator parameters (what the unit controller drives): trigger "attack",
// bools "move", "dide", "win". States and clips: "idle" (default, looping),
// "walk" (looping, while "move"), "attack" (on "attack"; the event
// "AttackEnemy" at the strike or release moment; back to walk or idle at its
// end), "death" (on "dide"; the event "soliderDestroy" at its end), "win"
// (looping, on "win").
//
// Every unit of a type shares its meshes, materials, clips and controller, so
// the renderer draws a whole army of one type with one draw per part.
#pragma once

#include "engine/anim/AnimatorController.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace content::models {

inline constexpr int kSoldierTypeCount = 9;

// The soldier table's NAME of a type index ("Swordsman"), or "" out of range.
[[nodiscard]] const char* soldierName(int typeIndex);
// True for the types whose side part is "xiaoreng" (indexes 0..3, ids 1..4).
[[nodiscard]] bool hasXiaoreng(int typeIndex);

// Builds a soldier; nullptr for a type index outside 0..8. Force 0 is the
// player's side (blue), 1 the enemy's (red).
engine::GameObject* buildSoldier(engine::GameObject* parent, int typeIndex, int force);

// The shared animator controller of a type (nullptr out of range).
[[nodiscard]] std::shared_ptr<const engine::anim::AnimatorController> soldierController(int typeIndex);

// Gives the side part ("xiaoreng" or "sideMark") of a model the side material of force.
void setSoldierSide(engine::GameObject* model, int force);

// Where the hit-point bar anchor sits above the ground, per type.
[[nodiscard]] float soldierHeight(int typeIndex);

} // namespace content::models
