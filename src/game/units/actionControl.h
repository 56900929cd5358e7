// The behaviour of one combat unit: walks to its goal, runs the attack cycle
// while the goal is within reach, deals the hit at the attack animation's hit
// moment (one target, a melee area, or a projectile), takes the hits addressed
// to it by name, dies, and stops or dies when the battle ends. Which goal to
// take is decided by soldierControl, the only class derived from this one.
#pragma once

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/battle/roleProperties.h"
#include "game/units/unitLinks.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
class SphereCollider;
namespace anim {
class Animator;
}
namespace nav {
class NavMeshAgent;
}
} // namespace engine

class rangControle;
class actionControl;

// A unit's current goal: a reference that reads as empty once its object is
// destroyed, like any Ref, and tells its unit whenever it is set or dropped,
// so that the unit can keep in step what depends on its goal.
class unitGoal {
public:
    explicit unitGoal(actionControl& unit) : unit_(unit) {}
    unitGoal(const unitGoal&) = delete;
    unitGoal& operator=(const unitGoal&) = delete;

    unitGoal& operator=(engine::GameObject* goal);
    void reset();

    [[nodiscard]] engine::GameObject* get() const noexcept { return goal_.get(); }
    engine::GameObject* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

private:
    engine::Ref<engine::GameObject> goal_;
    actionControl& unit_;
};

// A unit's record: a reference like any Ref that tells its unit whenever it
// is set, so that the unit keeps its copy of the state from the record it
// uses (see roleProperties::tellStateTo).
class unitRecord {
public:
    explicit unitRecord(actionControl& unit) : unit_(unit) {}
    unitRecord(const unitRecord&) = delete;
    unitRecord& operator=(const unitRecord&) = delete;

    unitRecord& operator=(roleProperties* record);

    [[nodiscard]] roleProperties* get() const noexcept { return record_.get(); }
    roleProperties* operator->() const noexcept { return get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    [[nodiscard]] engine::ObjectId id() const noexcept { return record_.id(); }

private:
    engine::Ref<roleProperties> record_;
    actionControl& unit_;
};

class actionControl : public engine::Component, public engine::anim::AnimationEventReceiver {
public:
    engine::Ref<engine::nav::NavMeshAgent> agent;

private:
    engine::Ref<engine::anim::Animator> animator;

public:
    unitGoal actGoal{*this};
    engine::Ref<engine::GameObject> range_part;
    engine::Ref<rangControle> rangC;
    engine::Ref<engine::SphereCollider> rangeCollider;
    engine::Ref<engine::GameObject> diedEffect;
    engine::Ref<engine::GameObject> attackEffect;
    engine::Ref<engine::GameObject> hpPrograss;
    std::shared_ptr<engine::AudioClip> attackAudio;
    engine::Ref<engine::AudioSource> playSource;
    int Attack_Countdown = 0;
    // The opposing side's soldiers; read through the director every time, so a
    // director that is gone counts as an empty group.
    [[nodiscard]] const unitLinks::Group* aimGroup() const;
    engine::Ref<engine::GameObject> aimLeader;
    unitRecord role{*this};

    void initComponent();
    void setAgentGoal(engine::GameObject* goal);
    void setAgentStop(bool isStop);
    void startAttack();
    void PlayAttackAnimation();
    void AttackEnemy();
    void playAttackAudio();
    void showAttackEffect();
    void hideAttackEffect();
    void playDiedAudio() {}
    void GetLengthByName(const std::string& name);
    void AttackReceived(const std::string& byName, const std::string& byOCC, const float& act);
    void soliderDead();
    void soliderDestroy();
    void GoalDead(const std::string& otherName);
    void GameOver(const int& force);

    // The reach test: goal within reach of unit when their distance is at most
    // R + the goal's capsule radius times its x scale.
    [[nodiscard]] static bool inReach(const engine::GameObject& unit, float R,
                                      const engine::GameObject& goal);
    // The unit's reach R (its range sphere's radius; 0 without one).
    [[nodiscard]] float reach() const;
    // The capsule radius of an object's body (0 without one).
    [[nodiscard]] static float bodyRadius(const engine::GameObject& object);

    // The state kept in the unit's record (`dide` without a record). Asked
    // several times a step: the copy the record keeps up to date is read
    // while it comes from the record the unit uses.
    [[nodiscard]] ActionType state() const {
        if (stateTold_ && role.id() == stateFrom_) return stateCopy_;
        const roleProperties* r = role.get();
        return r ? r->Action_type : ActionType::dide;
    }
    void setState(ActionType s);
    // Attacking, dead or celebrating: no report of the range sensor moves
    // the unit.
    [[nodiscard]] static constexpr bool unmoved(ActionType s) noexcept {
        return s == ActionType::attack || s == ActionType::dide || s == ActionType::win;
    }

    bool onAnimationEvent(const engine::anim::AnimationEvent& event) override;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;

protected:
    [[nodiscard]] engine::anim::Animator* anim() const;

    // Called whenever actGoal is set or dropped.
    virtual void goalChanged() {}
    friend class unitGoal;

private:
    // GoalDead reacts only to its goal's death, so the bus calls it only for
    // the name of the goal it was last told of.
    void hearGoalDeath(engine::GameObject* goal);
    engine::Ref<engine::GameObject> heardGoal_;
    bool dying_ = false; // soliderDead runs once, even when a nested hit arrives meanwhile

    // The copy of the record's state (see roleProperties::tellStateTo): told
    // by the record the unit uses, dropped when that record ends, is handed
    // to another reader or stops being the unit's.
    friend class roleProperties;
    friend class unitRecord;
    void stateTold(engine::ObjectId record, ActionType s);
    void stateUntold(engine::ObjectId record);
    // The range sensor keeps whether the unit is unmoved, from what the unit
    // last told it (see rangControle::staysMayMatter); the sensor told
    // before is told no more and forgets.
    void tellSensor();
    engine::ObjectId stateFrom_;
    ActionType stateCopy_ = ActionType::init;
    bool stateTold_ = false;
    engine::Ref<rangControle> toldSensor_;
};
