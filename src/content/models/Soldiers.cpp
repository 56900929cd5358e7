/*
 * Turns a type index into a finished soldier model by way of a table of kits, one slot per type,
 * filled on demand. Building a model, asking for its controller and asking for its height go
 * through the same kit, so whichever comes first for a type pays for making it. They check the
 * index beforehand, because the table lookup does not. Changing sides works on a model that is
 * already built and needs no kit.
 */
#include "content/models/Soldiers.h"

#include "content/models/SoldierKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"

#include <array>

namespace content::models {
namespace {

constexpr std::array<const char*, kSoldierTypeCount> kNames{
    "Swordsman", "Archer", "Mage", "Knight", "Axeman", "Ranger", "Warlock", "Lancer", "Dragon"};

bool validType(int typeIndex) {
    return typeIndex >= 0 && typeIndex < kSoldierTypeCount;
}

// Built on first use and kept for the run: every unit of a type shares it.
const detail::SoldierKit& kit(int typeIndex) {
    // Slots hold pointers, so an empty one marks a type not made yet, and a kit's address stays
    // the same once made.
    static std::array<std::unique_ptr<detail::SoldierKit>, kSoldierTypeCount> kits;
    auto& slot = kits[static_cast<std::size_t>(typeIndex)];
    if (!slot) {
        slot = std::make_unique<detail::SoldierKit>(detail::makeSoldierKit(typeIndex));
        // The controller is made from the kit, so the kit must already be in its slot.
        slot->controller = detail::makeSoldierController(*slot);
    }
    return *slot;
}

} // namespace

const char* soldierName(int typeIndex) {
    return validType(typeIndex) ? kNames[static_cast<std::size_t>(typeIndex)] : "";
}

bool hasXiaoreng(int typeIndex) {
    return typeIndex >= 0 && typeIndex < 4;
}

engine::GameObject* buildSoldier(engine::GameObject* parent, int typeIndex, int force) {
    if (!validType(typeIndex)) {
        engine::log::write("No soldier model for type index " + std::to_string(typeIndex));
        return nullptr;
    }
    const detail::SoldierKit& k = kit(typeIndex);
    engine::GameObject* root = engine::GameObject::create(soldierName(typeIndex), parent);
    k.rig.instantiate(root, force);
    root->addComponent<engine::anim::Animator>(k.controller);
    return root;
}

std::shared_ptr<const engine::anim::AnimatorController> soldierController(int typeIndex) {
    if (!validType(typeIndex)) return nullptr;
    return kit(typeIndex).controller;
}

void setSoldierSide(engine::GameObject* model, int force) {
    if (!model) return;
    // A name the model lacks is skipped, so no type index is needed here.
    for (const char* name : {"xiaoreng", "sideMark"})
        if (engine::GameObject* part = model->find(name))
            if (auto* r = part->getComponent<engine::MeshRenderer>()) r->setMaterial(sideMaterial(force));
}

float soldierHeight(int typeIndex) {
    return validType(typeIndex) ? kit(typeIndex).height : 0.0f;
}

} // namespace content::models
