/*
 * Takes a pooled projectile from launch to its hit and back to the pool. launch places the object
 * and calls setAim, which clears what the last use left, dresses it by BTP and fixes the start
 * point and step count; fixedUpdate then moves it along the arc. Reaching the end point or
 * touching a collider with the goal's name leads to destroyBullet, which starts the arrival tween
 * and deals the damage through attack. When the tween completes, cleanPre and handBack end the
 * use.
 */
#include "game/units/bulletPre.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/Gradient.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Tween.h"
#include "game/core/EventCenter.h"
#include "game/core/GameObjectPool.h"
#include "game/platform/soundManager.h"
#include "game/units/actionControl.h"
#include "game/units/unitLinks.h"

#include <glm/geometric.hpp>

#include <vector>

namespace {

// Ignores a null parent and an index out of range, so callers can pass BTP - 1 unchecked: a BTP of
// 0 gives -1 and switches nothing.
void setChildActive(engine::GameObject* parent, int index, bool on) {
    if (!parent || index < 0 || static_cast<std::size_t>(index) >= parent->childCount()) return;
    parent->child(static_cast<std::size_t>(index))->setActive(on);
}

void play(const std::shared_ptr<engine::AudioClip>& clip, engine::AudioSource* source, float volume = 1.0f) {
    if (clip) soundManager::playSound(clip, source, volume);
}

} // namespace

engine::GameObject* bulletPre::launch(const engine::Template* bulletTemplate, engine::GameObject* frame,
                                      const glm::vec3& pos, engine::GameObject* goal, int force,
                                      const soliderAttribute& role) {
    engine::GameObject* obj = GameObjectPool::CreateObject(bulletTemplate);
    if (!obj) return nullptr;
    if (engine::GameObject* effect = obj->find("effect")) effect->setActive(false);
    obj->setParent(frame);
    // The position must be set before setAim, which records it as the start of the arc and
    // measures the flight from it. Without a goal setAim hands the object back at once, yet the
    // pointer is still returned.
    obj->transform().setPosition(pos + glm::vec3(0.0f, 1.0f, 0.0f));
    if (auto* bullet = obj->getComponent<bulletPre>()) bullet->setAim(goal, force, role);
    return obj;
}

void bulletPre::awake() {
    bulletAudio = gameObject().addComponent<engine::AudioSource>();
    if (!boomF) boomF = gameObject().find("effect");
}

void bulletPre::start() {
    tt = 0.0f;
}

void bulletPre::setAim(engine::GameObject* goal, int roleForce, const soliderAttribute& role) {
    engine::GameObject& self = gameObject();
    inUse_ = true;
    // An arrival tween left running from an earlier use would end in cleanPre and handBack in the
    // middle of the new flight.
    engine::tween::killTweensOf(&self);
    if (engine::GameObject* b = boomF.get()) engine::tween::killTweensOf(b);
    roleData = role;
    canMove = true;
    force = roleForce;
    self.transform().setLocalScale(glm::vec3(roleData.NAME == "Dragon" ? 2.0f : 1.0f));
    // Hides all children, so it has to run before the parts for this BTP are switched on below.
    cleanPre();
    const int btp = static_cast<int>(roleData.BTP);
    setChildActive(&self, btp - 1, true);
    float k = 6.0f;
    if (btp == 1) {
        engine::GameObject* b = boomF.get();
        if (b) {
            b->setActive(true);
            setChildActive(b, 0, true);
            if (b->childCount() > 0)
                if (auto* trail = b->child(0)->getComponent<engine::TrailRenderer>()) {
                    // cleanPre sets the trail time to 0, so each use has to restore it. The trail
                    // is red for force 1 and blue otherwise.
                    trail->setTime(0.8f);
                    const glm::vec3 side = force == 1 ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
                    engine::Gradient g;
                    g.setKeys({{side, 0.0f}, {side, 1.0f}}, {{0.7f, 0.0f}, {0.9f, 1.0f}});
                    trail->setColorGradient(std::move(g));
                }
        }
        play(aowFlayClip, bulletAudio.get(), 0.8f);
        k = 4.0f;
    } else {
        play(mofaFlayClip, bulletAudio.get());
    }
    if (goal) {
        actGoal = goal;
        aimPos = goal->transform().position();
        goalName = goal->name();
        actionType = ActionType::move;
    } else {
        actGoal.reset();
        // Any state but move keeps fixedUpdate from flying the object; handBack takes effect
        // because inUse_ was set above.
        actionType = ActionType::dide;
        handBack();
    }
    tt = 0.0f;
    initPos = self.transform().position();
    // k is the number of fixed steps per unit of distance, with the fraction cut off: over 10
    // units a BTP 1 shot takes 40 steps, the others 60.
    tMax = static_cast<int>(k * glm::distance(initPos, aimPos));
}

void bulletPre::fixedUpdate() {
    if (!canMove) return;
    engine::GameObject* target = actGoal.get();
    // The end follows the goal while it exists, 1 above its position; once it is gone, the flight
    // ends at the position the goal had when setAim ran.
    const glm::vec3 end = target ? target->transform().position() + glm::vec3(0.0f, 1.0f, 0.0f) : aimPos;
    if (actionType != ActionType::move) return;
    engine::Transform& t = gameObject().transform();
    if (glm::distance(t.position(), end) < 0.1f) {
        tt = 0.0f;
        destroyBullet();
        return;
    }
    tt += 1.0f;
    // With a tMax of 0 the first step already fails this test, so the division below never has a
    // zero divisor.
    if (tt <= static_cast<float>(tMax)) {
        const float s = tt / static_cast<float>(tMax);
        const glm::vec3 control = getBezierPos();
        t.setPosition(Bezier_pos(initPos, control, end, s));
        t.lookAt(t.position() + Bezier_tangent(initPos, control, end, s));
    }
}

void bulletPre::onTriggerEnter(engine::Collider& other) {
    // The goal is matched by name, not by object. destroyBullet clears canMove first, so a later
    // contact cannot deal the hit again.
    if (canMove && other.gameObject().name() == goalName) destroyBullet();
}

void bulletPre::destroyBullet() {
    canMove = false;
    engine::GameObject& self = gameObject();
    if (roleData.ATP == "log_aoe") unitLinks::launchAoe(self.transform().position());
    actionType = ActionType::dide;
    const int btp = static_cast<int>(roleData.BTP);
    setChildActive(&self, btp - 1, false);
    // The tween may complete after the projectile is destroyed, so done holds a Ref and checks it
    // instead of capturing this.
    engine::Ref<bulletPre> me(this);
    auto done = [me] {
        if (bulletPre* b = me.get()) {
            b->cleanPre();
            b->handBack();
        }
    };
    engine::GameObject* b = boomF.get();
    if (btp < 2 || !b) {
        engine::tween::scale(&self, 1.0f, 0.8f).onComplete(done);
    } else {
        b->setActive(true);
        setChildActive(b, btp - 1, true);
        engine::tween::scaleX(b, 1.0f, 0.8f).onComplete(done);
        play(boomClip, bulletAudio.get());
    }
    attack();
}

void bulletPre::attack() {
    engine::GameObject* target = actGoal.get();
    if (!target) return;
    const std::string occ = roleData.OCC;
    const float atk = roleData.ATK;
    auto* targetRole = target->getComponent<roleProperties>();
    // A leader takes a single hit even from a "log_aoe" projectile; the soldiers around it are not
    // searched.
    if (targetRole && targetRole->Attribute.OCC == "leader") {
        EventCenter::Broadcast(EventType::AttackSoldier, std::string(target->name()), occ, atk);
        return;
    }
    if (roleData.ATP == "log_aoe") {
        const float r = actionControl::bodyRadius(*target);
        const unitLinks::Group* group = unitLinks::groupOf(force == 0 ? 1 : 0);
        // Collect first: each hit may kill and so change the group.
        std::vector<std::string> names;
        if (group) {
            const glm::vec3 here = gameObject().transform().position();
            for (const auto& member : *group) {
                engine::GameObject* m = member.get();
                // AOE is in hundredths of a unit and is added to the goal's body radius: an AOE of
                // 250 and a radius of 0.5 reach 3.0. The distance includes height, so from 1 above
                // the ground that covers about 2.83 along it.
                if (m && glm::distance(m->transform().position(), here) <= r + roleData.AOE / 100.0f)
                    names.push_back(m->name());
            }
        }
        for (const std::string& name : names)
            EventCenter::Broadcast(EventType::AttackSoldier, name, occ, atk);
        return;
    }
    EventCenter::Broadcast(EventType::AttackSoldier, std::string(target->name()), occ, atk);
}

void bulletPre::cleanPre() {
    if (engine::GameObject* b = boomF.get()) {
        if (b->childCount() > 0 && b->child(0)->activeSelf())
            if (auto* trail = b->child(0)->getComponent<engine::TrailRenderer>()) trail->setTime(0.0f);
        for (std::size_t i = 0; i < b->childCount(); ++i) {
            engine::GameObject* c = b->child(i);
            c->setActive(false);
            if (engine::GameObject* ground = c->find("ground")) ground->setActive(false);
        }
    }
    engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.childCount(); ++i)
        self.child(i)->setActive(false);
}

glm::vec3 bulletPre::getBezierPos() {
    // The control point lies 60% of the way to the aim and 4 higher: from (0, 1, 0) to (10, 0, 0)
    // it is (6, 4.4, 0). It uses aimPos, not the moving end, so a walking goal bends only the end
    // of the arc.
    p1Pos = initPos + 0.6f * (aimPos - initPos) + glm::vec3(0.0f, 4.0f, 0.0f);
    return p1Pos;
}

glm::vec3 bulletPre::Bezier_pos(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    return (1.0f - t) * ((1.0f - t) * p0 + t * p1) + t * ((1.0f - t) * p1 + t * p2);
}

glm::vec3 bulletPre::Bezier_tangent(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float t) {
    // Half the derivative of the curve; the factor 2 does not matter because the result is
    // normalised. It points from p0 to p1 at t = 0 and from p1 to p2 at t = 1.
    const glm::vec3 d = (t - 1.0f) * p0 + (1.0f - 2.0f * t) * p1 + t * p2;
    const float len = glm::length(d);
    // Coinciding points give no direction; +z then stands in and avoids a division by zero.
    return len > 0.0f ? d / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

void bulletPre::handBack() {
    // Does nothing on a second call within one use, so the object is not released to the pool
    // twice.
    if (!inUse_) return;
    inUse_ = false;
    GameObjectPool::ReleaseObject(&gameObject());
}
