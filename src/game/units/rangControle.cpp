#include "game/units/rangControle.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/battle/roleProperties.h"
#include "game/units/actionControl.h"
#include "game/units/soldierControl.h"

#include <glm/geometric.hpp>

namespace {

bool isUnitScale(const engine::GameObject& o) {
    const glm::vec3 d = o.transform().localScale() - glm::vec3(1.0f);
    return glm::dot(d, d) < 1e-10f;
}

} // namespace

void rangControle::keepAnge(engine::Collider& other) {
    engine::GameObject* goal = actGoal.get();
    actionControl* unitC = moveC.get();
    if (!goal || !unitC) return;
    engine::GameObject& otherObject = other.gameObject();
    if (&otherObject == goal) {
        unitC->startAttack();
        return;
    }
    // The re-target test, its cheap conditions first (a walking unit hears
    // about every body inside its sphere in every step).
    if (unitC->state() != ActionType::move) return;
    if (!isUnitScale(otherObject)) return;
    engine::GameObject* unit = gameObject().parent();
    if (!unit) return;
    const float R = unitC->reach();
    engine::Engine* eng = engine::Engine::currentIfAny();
    const std::int64_t step = eng ? eng->clock().fixedStepCount() : -1;
    if (step < 0 || step != stepSeen_ || goal->id() != goalSeen_ || R != reachSeen_) {
        hereSeen_ = unit->transform().position();
        goalOutSeen_ = !actionControl::inReach(*unit, R, *goal);
        stepSeen_ = step;
        goalSeen_ = goal->id();
        reachSeen_ = R;
    }
    // The goal out of reach ...
    if (!goalOutSeen_) return;
    // ... and the other strictly within reach.
    auto* otherBody = dynamic_cast<engine::CapsuleCollider*>(&other);
    const float otherRadius = otherBody ? otherBody->radius() : actionControl::bodyRadius(otherObject);
    if (!(glm::distance(otherObject.transform().position(), hereSeen_) <
          R + otherRadius * otherObject.transform().localScale().x))
        return;
    auto* otherRole = otherObject.getComponent<roleProperties>();
    roleProperties* myRole = unitC->role.get();
    if (!otherRole || !myRole || otherRole->force == myRole->force) return;
    auto* goalRole = goal->getComponent<roleProperties>();
    if ((goalRole && goalRole->Attribute.OCC == "leader") || otherRole->Attribute.OCC == "leader") return;
    if (auto* soldier = unit->getComponent<soldierControl>()) soldier->setActGoal();
}

void rangControle::outAnge() {
    actionControl* unitC = moveC.get();
    if (actGoal && unitC && unitC->state() != ActionType::dide) unitC->setAgentStop(false);
}
