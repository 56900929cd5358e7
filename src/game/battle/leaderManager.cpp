/*
 * Turns attack events into damage on one leader. AttackReceived takes hit points off the record in
 * roleProperties, reports the result to the battle interface, starts the hit reaction and calls
 * leaderDead once nothing is left; leaderDead then hands the battle end to gamePlayManager. The
 * listeners are added in onEnable and removed in onDisable with the same type lists, so a disabled
 * leader hears no events. awake must run first, because the other methods reach the record and the
 * animator through the references it stores.
 */
#include "game/battle/leaderManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/battle/roleProperties.h"
#include "game/battle_ui/playUIManager.h"
#include "game/core/EventCenter.h"
#include "game/data/LogiTool.h"
#include "game/platform/Nativebridge.h"

namespace {

engine::MeshRenderer* bodyRenderer(engine::GameObject& leader, const char* name) {
    engine::GameObject* part = leader.find(name);
    return part ? part->getComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

} // namespace

void leaderManager::awake() {
    role = gameObject().getComponent<roleProperties>();
    anim = gameObject().getComponent<engine::anim::Animator>();
}

void leaderManager::onEnable() {
    EventCenter::AddListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                              &leaderManager::AttackReceived);
    EventCenter::AddListener<int>(EventType::GameOver, this, &leaderManager::GameOver);
}

void leaderManager::onDisable() {
    EventCenter::RemoveListener<std::string, std::string, float>(EventType::AttackSoldier, this,
                                                                 &leaderManager::AttackReceived);
    EventCenter::RemoveListener<int>(EventType::GameOver, this, &leaderManager::GameOver);
}

void leaderManager::start() {
    invoke("command", gamePlayManager::kStartDelay, [this] {
        if (engine::anim::Animator* a = anim.get()) a->setTrigger("command");
    });
}

void leaderManager::AttackReceived(const std::string& byName, const std::string& byOCC, const float& act) {
    // The event names its target by object name, so two listeners sharing a name would both take
    // the hit.
    if (byName != gameObject().name()) return;
    roleProperties* r = role.get();
    if (!r || r->Action_type == ActionType::dide) return;
    soliderAttribute& a = r->Attribute;
    // Defence comes off before the class adjustment: an attack of 30 against a DEF of 10 passes 20
    // to HurtCount. The interface below gets the result before it is raised to 0, so it may see a
    // negative number.
    a.HP -= LogiTool::HurtCount(act - a.DEF, a.OCC, byOCC);

    if (playSceneManager* registry = playSceneManager::Instance.get())
        if (playUIManager* ui = registry->playUI.get()) ui->buckleLeaderHp(r->force, a.HP);

    r->Action_type = ActionType::attacked;
    if (Nativebridge::Instance()->platform != Platforms::TT) {
        if (engine::anim::Animator* an = anim.get()) an->setBool("byAttack", true);
        changeWhite();
    }

    engine::Timers& timers = engine::Engine::current().timers();
    // A new hit replaces the pending end, so the reaction lasts 2 s from the latest hit.
    if (attackT) timers.cancel(attackT);
    attackT = timers.after(this, 2.0f, [this] {
        attackT = {};
        if (engine::anim::Animator* an = anim.get()) an->setBool("byAttack", false);
        if (roleProperties* rr = role.get()) rr->Action_type = ActionType::idle;
    });

    if (a.HP <= 0.0f) {
        a.HP = 0.0f;
        leaderDead();
    }

    if (engine::GameObject* fx = hitEffect.get()) {
        // Switching off first makes an effect that is still active go through activation again.
        fx->setActive(false);
        fx->setActive(true);
    }
}

void leaderManager::changeWhite() {
    engine::MeshRenderer* body1 = bodyRenderer(gameObject(), kBody1);
    engine::MeshRenderer* body2 = bodyRenderer(gameObject(), kBody2);
    // While the flash is on, the pending "skin" call already restores both parts, so nothing new
    // is scheduled.
    if (body1 && body1->material() == whiteMater) return;
    if (body1) body1->setMaterial(whiteMater);
    if (body2) body2->setMaterial(whiteMater);
    invoke("skin", 0.1f, [this] {
        if (engine::MeshRenderer* b1 = bodyRenderer(gameObject(), kBody1)) b1->setMaterial(skinMater);
        if (engine::MeshRenderer* b2 = bodyRenderer(gameObject(), kBody2)) b2->setMaterial(skinMater);
    });
}

void leaderManager::leaderDead() {
    roleProperties* r = role.get();
    // The state is checked and then set before gameOver is called, so a second call made meanwhile
    // ends the battle no second time.
    if (!r || r->Action_type == ActionType::dide) return;
    r->Action_type = ActionType::dide;
    if (engine::anim::Animator* an = anim.get()) an->setTrigger("dide");
    if (engine::GameObject* w = wuqi.get()) w->setActive(false);
    if (playSceneManager* registry = playSceneManager::Instance.get())
        if (gamePlayManager* gm = registry->gamePlayManager.get()) gm->gameOver(force);
}

void leaderManager::GameOver(const int& winForce) {
    if (force == winForce) return;
    if (engine::anim::Animator* an = anim.get()) an->setTrigger("win");
}
