/*
 * Drives one battle unit from getting a goal to its death. Assigning a goal subscribes the unit to
 * that goal's death, and fixedUpdate triggers the attack animation whenever the unit is in the
 * attack state and its countdown has run out. The hit itself lands later, when the animation's
 * event calls AttackEnemy, and travels as an AttackSoldier broadcast to the victim's
 * AttackReceived, which may lead to soliderDead. The state lives in the role record, which tells
 * the unit about changes so that the range sensor can be kept informed. initComponent has to run
 * first, because it looks up the agent, sensor and animator the rest works with.
 */
#include "game/units/actionControl.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Tween.h"
#include "game/core/EventCenter.h"
#include "game/core/GameObjectPool.h"
#include "game/data/LogiTool.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/soundManager.h"
#include "game/units/goalIndex.h"
#include "game/units/rangControle.h"

#include <glm/geometric.hpp>

#include <sstream>

namespace {

std::string formatSeconds(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

bool onTT() {
    Nativebridge* bridge = Nativebridge::Instance();
    return bridge && bridge->platform == Platforms::TT;
}

// The animator parameters set every fixed step, found once rather than
// searched for by name on every call.
engine::anim::ParameterKey moveKey{"move"};
engine::anim::ParameterKey attackKey{"attack"};

} // namespace

unitGoal& unitGoal::operator=(engine::GameObject* goal) {
    goal_ = goal;
    // A dropped goal keeps GoalDead addressed to it: the call it may still
    // get finds no goal and does nothing, and most units soon take the same
    // goal again.
    if (goal) unit_.hearGoalDeath(goal);
    unit_.goalChanged();
    return *this;
}

void unitGoal::reset() {
    goal_.reset();
    unit_.goalChanged();
}

unitRecord& unitRecord::operator=(roleProperties* record) {
    // The old id is kept because stateUntold must withdraw what that record said. record_ is
    // replaced before the new record is asked to report, as stateTold turns down any id that is
    // not the current role's.
    const engine::ObjectId before = record_.id();
    record_ = record;
    unit_.stateUntold(before);
    if (record) record->tellStateTo(&unit_);
    return *this;
}

void actionControl::stateTold(engine::ObjectId record, ActionType s) {
    if (record != role.id()) return; // a record the unit no longer uses
    stateFrom_ = record;
    stateCopy_ = s;
    stateTold_ = true;
    tellSensor();
}

void actionControl::stateUntold(engine::ObjectId record) {
    // Only the record that supplied the copy can withdraw it; a late call from an older one
    // changes nothing.
    if (!stateTold_ || record != stateFrom_) return;
    stateTold_ = false;
    tellSensor();
}

void actionControl::tellSensor() {
    rangControle* sensor = rangC.get();
    // When the unit has changed sensors, the previous one is told the unit may move, so it does
    // not go on relying on an unmoved report that no one would update.
    if (rangControle* before = toldSensor_.get(); before != sensor) {
        if (before) before->unitMayMove();
        toldSensor_ = sensor;
    }
    if (!sensor) return;
    // Without a told state the unit counts as one that may move.
    if (stateTold_ && unmoved(stateCopy_))
        sensor->unitUnmoved(id());
    else
        sensor->unitMayMove();
}

float actionControl::bodyRadius(const engine::GameObject& object) {
    auto* capsule = object.getComponent<engine::CapsuleCollider>();
    return capsule ? capsule->radius() : 0.0f;
}

bool actionControl::inReach(const engine::GameObject& unit, float R, const engine::GameObject& goal) {
    const float d = glm::distance(unit.transform().position(), goal.transform().position());
    // The distance runs from centre to centre, so the goal's own body is added to the reach. With
    // R 3, a capsule radius of 0.5 and a scale of 2 the limit is 4, and a goal at exactly 4 is in
    // reach.
    return d <= R + bodyRadius(goal) * goal.transform().localScale().x;
}

float actionControl::reach() const {
    engine::SphereCollider* sphere = rangeCollider.get();
    return sphere ? sphere->radius() : 0.0f;
}

engine::anim::Animator* actionControl::anim() const {
    return animator.get();
}

void actionControl::setState(ActionType s) {
    if (roleProperties* r = role.get()) r->Action_type = s;
}

const unitLinks::Group* actionControl::aimGroup() const {
    roleProperties* r = role.get();
    // Units of force 0 aim at group 1; any other force aims at group 0.
    return r ? unitLinks::groupOf(r->force != 0 ? 0 : 1) : nullptr;
}

void actionControl::initComponent() {
    engine::GameObject& self = gameObject();
    agent = self.getComponent<engine::nav::NavMeshAgent>();
    range_part = self.find("range");
    // A unit without a "range" child has no sensor and a reach of 0, so it hits only what its
    // goal's body radius covers.
    if (engine::GameObject* range = range_part.get()) {
        rangC = range->getComponent<rangControle>();
        rangeCollider = range->getComponent<engine::SphereCollider>();
        if (rangControle* sensor = rangC.get()) sensor->moveC = this;
    }
    animator = self.getComponent<engine::anim::Animator>();
    diedEffect = self.find("EffectsDie");
    playSource = self.addComponent<engine::AudioSource>();
}

void actionControl::setAgentGoal(engine::GameObject* goal) {
    actGoal = goal;
    // An empty goal only clears actGoal; state, destination and the sensor's goal stay as they
    // were.
    if (!goal) return;
    const glm::vec3 target = goal->transform().position();
    if (engine::nav::NavMeshAgent* a = agent.get()) a->setDestination(target);
    if (rangControle* sensor = rangC.get()) sensor->actGoal = goal;
    setState(ActionType::move);
    engine::tween::lookAt(&gameObject(), target, 0.2f);
}

void actionControl::setAgentStop(bool isStop) {
    engine::nav::NavMeshAgent* a = agent.get();
    if (a && a->enabled()) a->setStopped(isStop);
}

void actionControl::startAttack() {
    const ActionType s = state();
    // Returning when already attacking limits the priority change to the moment of entry, and a
    // dead or victorious unit can't be drawn back into the fight.
    if (s == ActionType::attack || s == ActionType::dide || s == ActionType::win) return;
    if (engine::nav::NavMeshAgent* a = agent.get()) a->setAvoidancePriority(51);
    setState(ActionType::attack);
}

void actionControl::PlayAttackAnimation() {
    engine::GameObject* goal = actGoal.get();
    if (!goal) return;
    // A goal that has walked off is kept, and the unit goes back to the move state to follow it.
    if (!inReach(gameObject(), reach(), *goal)) {
        setState(ActionType::move);
        return;
    }
    roleProperties* r = role.get();
    if (!r) return;
    // Counted in fixed steps and rounded down: an ATS of 2 gives 50 steps, an ATS of 3 gives 33.
    Attack_Countdown = static_cast<int>(100.0f / r->Attribute.ATS);
    if (engine::anim::Animator* an = animator.get()) an->setTrigger(attackKey);
}

// Called by the animation event, some time after the trigger, so goal and reach are checked again:
// the goal may have died or moved away during the swing. The sound plays even if the hit then
// fails.
void actionControl::AttackEnemy() {
    playAttackAudio();
    engine::GameObject* goal = actGoal.get();
    roleProperties* r = role.get();
    if (!goal || !r) return;
    engine::GameObject& self = gameObject();
    if (!inReach(self, reach(), *goal)) {
        setState(ActionType::move);
        return;
    }
    const soliderAttribute& me = r->Attribute;
    auto* goalRole = goal->getComponent<roleProperties>();
    const bool goalIsLeader = goalRole && goalRole->Attribute.OCC == "leader";
    if (me.ATP == "long" || me.ATP == "log_aoe") {
        unitLinks::launchBullet(self.transform().position(), goal, r->force, LogiTool::DeepCopy(me));
    } else if (goalIsLeader) {
        // Tested before close_aoe, so an area attacker whose goal is a leader deals one hit to
        // that leader and none to the units around it.
        EventCenter::Broadcast(EventType::AttackSoldier, goal->name(), me.OCC, me.ATK);
    } else if (me.ATP == "close_aoe") {
        // Collect first: every hit may kill and so change the group.
        std::vector<std::string> names;
        if (const unitLinks::Group* group = aimGroup()) {
            const glm::vec3 here = self.transform().position();
            for (const auto& member : *group) {
                engine::GameObject* m = member.get();
                if (!m) continue;
                // AOE is divided by 100 to get a distance: 250 with a body radius of 0.5 reaches 3
                // from centre to centre.
                if (glm::distance(here, m->transform().position()) <= me.AOE / 100.0f + bodyRadius(*m))
                    names.push_back(m->name());
            }
        }
        // me refers to the live record, so the values are copied to give every victim the same hit
        // even if a broadcast changes that record.
        const std::string occ = me.OCC;
        const float atk = me.ATK;
        for (const std::string& name : names)
            EventCenter::Broadcast(EventType::AttackSoldier, name, occ, atk);
    } else {
        EventCenter::Broadcast(EventType::AttackSoldier, goal->name(), me.OCC, me.ATK);
    }
    // Each strike uses up the goal. The unit must be given one again before it can attack, and
    // until then fixedUpdate leaves the countdown where it is.
    actGoal.reset();
}

void actionControl::playAttackAudio() {
    if (attackAudio) soundManager::playSound(attackAudio, playSource.get());
}

void actionControl::showAttackEffect() {
    if (engine::GameObject* e = attackEffect.get()) e->setActive(true);
}

void actionControl::hideAttackEffect() {
    if (engine::GameObject* e = attackEffect.get()) e->setActive(false);
}

void actionControl::GetLengthByName(const std::string& name) {
    engine::anim::Animator* an = animator.get();
    engine::log::write(formatSeconds(an ? an->clipLength(name) : 0.0f));
}

void actionControl::AttackReceived(const std::string& byName, const std::string& byOCC, const float& act) {
    // dying_ is tested as well as the state because soliderDead sets the state only after its
    // broadcasts, and a unit waiting to be destroyed can still be hit.
    if (byName != gameObject().name() || state() == ActionType::dide || dying_) return;
    roleProperties* r = role.get();
    if (!r) return;
    soliderAttribute& me = r->Attribute;
    me.HP -= LogiTool::HurtCount(act - me.DEF, me.OCC, byOCC);
    if (me.HP <= 0) {
        // Set to 0 so that anything reading HP during the death broadcasts finds no negative
        // value.
        me.HP = 0;
        soliderDead();
    }
}

void actionControl::soliderDead() {
    if (dying_) return;
    // Set before the first broadcast, so a listener that leads back here finds the death already
    // under way and it is not announced twice.
    dying_ = true;
    engine::GameObject& self = gameObject();
    const std::string name = self.name();
    const int force = role ? role->force : 0;
    EventCenter::Broadcast(EventType::SoldierDeath_toMain, name);
    // The director has now taken the unit out of its side's list.
    if (const unitLinks::Group* own = unitLinks::groupOf(force)) goalIndex::left(*own, self);
    EventCenter::Broadcast(EventType::SoldierDeath, name);
    if (Nativebridge* bridge = Nativebridge::Instance()) bridge->VibrateShort();
    // With a death effect the body goes after 0.1 s. Without one the "dide" animation plays, and
    // its soliderDestroy event leaves the skull and destroys the unit.
    if (diedEffect) {
        unitLinks::launchSmoke(self.transform().position(), force);
        if (!onTT()) unitLinks::skullFor(&self, force);
        engine::destroy(&self, 0.1f);
    } else if (engine::anim::Animator* an = animator.get()) {
        an->setBool("dide", true);
    }
    setState(ActionType::dide);
    actGoal.reset();
    // Must come before the agent is disabled, as setAgentStop ignores a disabled agent.
    setAgentStop(true);
    if (engine::nav::NavMeshAgent* a = agent.get()) a->setEnabled(false);
    if (engine::GameObject* bar = hpPrograss.get()) {
        // The reference is dropped before the bar goes back to the pool, so this unit no longer
        // holds a bar that another may be using.
        hpPrograss.reset();
        GameObjectPool::ReleaseObject(bar);
    }
}

void actionControl::soliderDestroy() {
    engine::GameObject& self = gameObject();
    if (!onTT()) unitLinks::skullFor(&self, role ? role->force : 0);
    engine::destroy(&self, 0.1f);
}

void actionControl::GoalDead(const std::string& otherName) {
    engine::GameObject* goal = actGoal.get();
    // The name is compared with the current goal, so news of an earlier goal's death does not
    // interrupt a unit that has since picked another.
    if (goal && goal->name() == otherName) {
        actGoal.reset();
        setState(ActionType::idle);
    }
}

void actionControl::GameOver(const int& force) {
    roleProperties* r = role.get();
    if (!r || state() == ActionType::dide || dying_) return;
    // force names the losing side: its units die the normal way, while the others stop and play
    // their win animation.
    if (r->force == force) {
        soliderDead();
        return;
    }
    actGoal.reset();
    engine::nav::NavMeshAgent* a = agent.get();
    if (a && a->enabled()) a->setStopped(true);
    if (a) a->setEnabled(false);
    setState(ActionType::win);
    if (engine::anim::Animator* an = animator.get()) an->setBool("win", true);
}

// The names must match the events in the animation clips exactly; an unknown one returns false to
// tell the caller it was not handled here.
bool actionControl::onAnimationEvent(const engine::anim::AnimationEvent& event) {
    if (event.name == "AttackEnemy")
        AttackEnemy();
    else if (event.name == "soliderDestroy")
        soliderDestroy();
    else if (event.name == "showAttackEffect")
        showAttackEffect();
    else if (event.name == "hideAttackEffect")
        hideAttackEffect();
    else if (event.name == "playAttackAudio")
        playAttackAudio();
    else if (event.name == "playDiedAudio")
        playDiedAudio();
    else if (event.name == "GetLengthByName")
        GetLengthByName(event.stringArg);
    else
        return false;
    return true;
}

void actionControl::onEnable() {
    // A hit names its target: only this unit's own name reaches it.
    EventCenter::AddListenerFor<std::string, std::string, float>(EventType::AttackSoldier, gameObject(), this,
                                                                 &actionControl::AttackReceived);
    EventCenter::AddListener<std::string>(EventType::SoldierDeath, this, &actionControl::GoalDead);
    // onDisable has removed the listener, so the remembered goal is forgotten too; otherwise
    // hearGoalDeath would take the same goal as already heard and return without addressing it
    // again.
    heardGoal_.reset();
    EventCenter::AddressTo<std::string>(EventType::SoldierDeath, this, &actionControl::GoalDead, nullptr);
    hearGoalDeath(actGoal.get());
    EventCenter::AddListener<int>(EventType::GameOver, this, &actionControl::GameOver);
}

void actionControl::hearGoalDeath(engine::GameObject* goal) {
    // Taking the same goal again, as happens after each strike, costs no new registration.
    if (!goal || heardGoal_.get() == goal) return;
    heardGoal_ = goal;
    EventCenter::AddressTo<std::string>(EventType::SoldierDeath, this, &actionControl::GoalDead, goal);
}

void actionControl::onDisable() {
    EventCenter::RemoveListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                                 &actionControl::AttackReceived);
    EventCenter::RemoveListener<std::string>(EventType::SoldierDeath, this, &actionControl::GoalDead);
    EventCenter::RemoveListener<int>(EventType::GameOver, this, &actionControl::GameOver);
}

// setAgentGoal sends the agent to where the goal stood at that moment; this keeps the destination
// on a goal that moves.
void actionControl::update() {
    engine::GameObject* goal = actGoal.get();
    engine::nav::NavMeshAgent* a = agent.get();
    if (state() != ActionType::dide && goal && a && a->enabled())
        a->setDestination(goal->transform().position());
}

void actionControl::fixedUpdate() {
    if (state() == ActionType::dide) return;
    if (actGoal) {
        if (state() == ActionType::attack) setAgentStop(true);
        bool due = true;
        // The countdown runs in every living state as long as there is a goal, so a unit that
        // walks after its goal may be ready to strike on arrival. From 50 it becomes due on the
        // 50th step.
        if (Attack_Countdown > 0) {
            --Attack_Countdown;
            due = Attack_Countdown <= 0;
        }
        if (due && state() == ActionType::attack) PlayAttackAnimation();
    }
    // Outside the goal check, so the walking animation also ends for a unit that has lost its goal
    // and is no longer in the move state.
    if (engine::anim::Animator* an = animator.get()) an->setBool(moveKey, state() == ActionType::move);
}
