#include "game/units/rangControle.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/StayList.h"
#include "game/battle/roleProperties.h"
#include "game/units/actionControl.h"
#include "game/units/soldierControl.h"

#include <glm/geometric.hpp>

bool rangControle::mayRetarget(actionControl& unitC, engine::GameObject& goal) {
    engine::GameObject* unit = gameObject().parent();
    if (!unit) return false;
    refreshSeen(*unit, unitC.reach(), goal);
    if (!goalOutSeen_) return false;
    auto* goalRole = goal.getComponent<roleProperties>();
    return !(goalRole && goalRole->Attribute.OCC == "leader");
}

bool rangControle::grownFoeWithin(const engine::StayOther& other, float R, int myForce) const {
    engine::GameObject& o = *other.object;
    if (!soldierControl::isFullSize(o)) return false;
    engine::Collider& body = *other.collider;
    const float radius = body.kind() == engine::physics::ShapeKind::Capsule
                             ? static_cast<engine::CapsuleCollider&>(body).radius()
                             : actionControl::bodyRadius(o);
    if (!(glm::distance(o.transform().position(), hereSeen_) < R + radius * o.transform().localScale().x))
        return false;
    auto* role = o.getComponent<roleProperties>();
    return role && role->force != myForce && role->Attribute.OCC != "leader";
}

void rangControle::refreshSeen(const engine::GameObject& unit, float R, const engine::GameObject& goal) {
    engine::Engine* eng = engine::Engine::currentIfAny();
    const std::int64_t step = eng ? eng->clock().fixedStepCount() : -1;
    if (step < 0 || step != stepSeen_ || goal.id() != goalSeen_ || R != reachSeen_) {
        hereSeen_ = unit.transform().position();
        goalOutSeen_ = !actionControl::inReach(unit, R, goal);
        stepSeen_ = step;
        goalSeen_ = goal.id();
        reachSeen_ = R;
    }
}

void rangControle::keepAnge(engine::Collider& other) {
    if (toldUnmoved()) return; // nothing to do, as below, without a look at the unit
    actionControl* unitC = moveC.get();
    if (!unitC) return;
    const ActionType s = unitC->state();
    // Unmoved: the goal's report would start an attack that is running or
    // cannot be, and every other report needs a walking unit. The other
    // body need not be looked at.
    if (actionControl::unmoved(s)) return;
    engine::GameObject* goal = actGoal.get();
    if (!goal) return;
    if (&other.gameObject() == goal) {
        unitC->startAttack();
        return;
    }
    // The re-target test: a walking unit whose goal is out of reach (and not
    // a leader), and an other that pulls it away.
    if (s != ActionType::move) return;
    roleProperties* myRole = unitC->role.get();
    if (!myRole || !mayRetarget(*unitC, *goal)) return;
    if (!pullsAway(other.asStayOther(), unitC->reach(), myRole->force)) return;
    if (auto* soldier = gameObject().parent()->getComponent<soldierControl>()) soldier->setActGoal();
}

bool rangControle::staysMayMatter() const {
    // Most units in a crowd are attacking, and told so: settled without a
    // look at the unit (a unit that is gone would say no as well).
    if (toldUnmoved()) return false;
    const actionControl* unitC = moveC.get();
    if (!unitC) return false;
    // Otherwise the state settles it before the goal is looked up.
    return !actionControl::unmoved(unitC->state()) && actGoal.get();
}

std::uint32_t rangControle::staysUnheardTag() const {
    // A friend's report does nothing: the goal is always a foe (a soldier of
    // the other side or its leader), and only a foe can pull the unit away.
    // Checked all the same, since a run that left out the goal's own report
    // would miss the attack. A record's side never changes, so the answer
    // holds while the unit, its record and its goal are the same: kept, it
    // spares a trip to the records every step.
    const actionControl* unitC = moveC.get();
    const engine::ObjectId role = unitC ? unitC->role.id() : engine::ObjectId{};
    if (unheardFor_.unit != moveC.id() || unheardFor_.role != role || unheardFor_.goal != actGoal.id()) {
        unheardFor_ = {moveC.id(), role, actGoal.id(), kHearsAllTags};
        const roleProperties* myRole = unitC ? unitC->role.get() : nullptr;
        engine::GameObject* goal = actGoal.get();
        const auto* goalRole = goal ? goal->getComponent<roleProperties>() : nullptr;
        if (myRole && goal && !(goalRole && goalRole->force == myRole->force))
            unheardFor_.tag = roleProperties::bodyTag(myRole->force);
    }
    return unheardFor_.tag;
}

bool rangControle::onTriggerStays(engine::physics::StayList& others) {
    while (!others.empty()) {
        actionControl* unitC = moveC.get();
        engine::GameObject* goal = actGoal.get();
        if (!unitC || !goal) return true;
        const ActionType s = unitC->state();
        if (actionControl::unmoved(s)) return true;
        // A walking unit's side is needed for every report once re-targeting
        // is possible. Its record is seldom in the cache: asked for before the
        // goal is looked at, it arrives meanwhile.
        roleProperties* myRole = s == ActionType::move ? unitC->role.get() : nullptr;
        const int myForce = myRole ? myRole->force : 0;
        if (s != ActionType::move || !mayRetarget(*unitC, *goal)) {
            // Standing, or walking to a goal that rules re-targeting out:
            // only the goal's report does anything, it starts the attack.
            for (; !others.empty(); others.popFront())
                if (others.front().object == goal) {
                    unitC->startAttack();
                    break;
                }
            return true;
        }
        // Walking to a goal out of reach: the first other that qualifies
        // re-targets the unit; until then nothing about the unit changes, so
        // what every report would look up is looked up once.
        engine::GameObject* unit = gameObject().parent();
        if (!unit || !myRole) return true;
        const float R = unitC->reach();
        for (; !others.empty(); others.popFront()) {
            const engine::StayOther& other = others.front();
            if (other.object == goal) {
                unitC->startAttack();
                return true; // attacking: the rest change nothing
            }
            if (!pullsAway(other, R, myForce)) continue;
            if (auto* soldier = unit->getComponent<soldierControl>()) soldier->setActGoal();
            others.popFront();
            break; // a new goal, maybe a new state: the outer loop looks again
        }
    }
    return true;
}

void rangControle::outAnge() {
    actionControl* unitC = moveC.get();
    if (actGoal && unitC && unitC->state() != ActionType::dide) unitC->setAgentStop(false);
}
