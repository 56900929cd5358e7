// The range sensor on a unit's child "range", next to the trigger sphere whose
// radius is the unit's reach. It turns the sphere's reports into the unit's
// decisions: attack when the goal's body touches the sphere, re-target while
// walking when the goal is out of reach but a grown enemy soldier is within
// reach, and release the agent when any body leaves.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/battle/roleProperties.h"

#include <glm/glm.hpp>

#include <cstdint>

class actionControl;

class rangControle : public engine::Component {
public:
    // The goal the unit last set; never cleared here, absent once destroyed.
    engine::Ref<engine::GameObject> actGoal;
    engine::Ref<actionControl> moveC;

    void keepAnge(engine::Collider& other);
    void outAnge();

    void onTriggerEnter(engine::Collider& other) override { keepAnge(other); }
    void onTriggerStay(engine::Collider& other) override { keepAnge(other); }
    void onTriggerExit(engine::Collider&) override { outAnge(); }
    // A step's stays at once: the same as one keepAnge after another, but
    // a unit that is not walking stops looking as soon as nothing more can
    // come of the rest (only its goal's report can still start an attack).
    bool onTriggerStays(engine::physics::StayList& others) override;
    // Attacking, dead or celebrating (or with no goal): no stay changes anything.
    [[nodiscard]] bool staysMayMatter() const override;
    // The unit's own side's body tag: friends' stays change nothing.
    [[nodiscard]] std::uint32_t staysUnheardTag() const override;

    // Told by the unit whenever its state changes: unmoved (attacking, dead
    // or celebrating) or maybe not. Asked once per step, the sensor answers
    // from this for an unmoved unit without looking the unit up.
    void unitUnmoved(engine::ObjectId unit) noexcept {
        unmovedUnit_ = unit;
        unitUnmoved_ = true;
    }
    void unitMayMove() noexcept { unitUnmoved_ = false; }
    // The unit told it is unmoved and has not changed since (or is gone).
    [[nodiscard]] bool toldUnmoved() const noexcept { return unitUnmoved_ && moveC.id() == unmovedUnit_; }

private:
    // Whether another body could still re-target the walking unit: its goal
    // out of reach and not a leader.
    bool mayRetarget(actionControl& unitC, engine::GameObject& goal);
    // Whether the other body re-targets a unit whose goal is out of reach:
    // a fully grown enemy soldier strictly within reach R of hereSeen_.
    // Most bodies in a crowded sphere are friends: their tag says so at once,
    // without a call.
    bool pullsAway(const engine::StayOther& other, float R, int myForce) const {
        return other.tag != roleProperties::bodyTag(myForce) && grownFoeWithin(other, R, myForce);
    }
    bool grownFoeWithin(const engine::StayOther& other, float R, int myForce) const;
    void refreshSeen(const engine::GameObject& unit, float R, const engine::GameObject& goal);

    // The tag staysUnheardTag gave for this unit, its record and the goal.
    struct Unheard {
        engine::ObjectId unit, role, goal;
        std::uint32_t tag;
    };
    mutable Unheard unheardFor_{{}, {}, {}, kHearsAllTags};

    // What the unit last told (for moveC while it is that unit).
    engine::ObjectId unmovedUnit_;
    bool unitUnmoved_ = false;

    // Within one physics step nothing moves: the unit's position and whether
    // its goal is out of reach are worked out once per step and goal.
    std::int64_t stepSeen_ = -1;
    engine::ObjectId goalSeen_;
    float reachSeen_ = -1.0f;
    glm::vec3 hereSeen_{0.0f};
    bool goalOutSeen_ = false;
};
