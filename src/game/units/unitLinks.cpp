/*
 * Each call looks first at its own hook in the one object behind current(); a hook that is set
 * takes the call over completely, and the director is not asked as well. Hooks are tested one by
 * one, so some may be set while other calls still go to the director. Group, leader, material and
 * launch calls then fetch the director anew through director(), so no pointer to it is kept
 * between calls. The health bar and skull calls have no second route: without a hook they give
 * nullptr or do nothing.
 */
#include "game/units/unitLinks.h"

#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/units/aoeEffect.h"
#include "game/units/bulletPre.h"
#include "game/units/diedEffectPre.h"

namespace {

// Null when there is no scene or the scene holds no director, so callers test the result before
// use.
gamePlayManager* director() {
    playSceneManager* scene = playSceneManager::Instance.get();
    return scene ? scene->gamePlayManager.get() : nullptr;
}

} // namespace

unitLinks& unitLinks::current() {
    static unitLinks links;
    return links;
}

void unitLinks::reset() {
    // Assigns over the object instead of replacing it, so references obtained from current() stay
    // valid and see empty hooks.
    current() = unitLinks{};
}

const unitLinks::Group* unitLinks::groupOf(int side) {
    if (const auto& hook = current().soldierGroup) return hook(side);
    gamePlayManager* d = director();
    if (!d) return nullptr;
    // Any side other than 0 counts as the enemy. The pointer leads to the director's own list, not
    // a copy, so use it only while the director lives.
    return side == 0 ? &d->own_soldierGroup : &d->enemy_soldierGroup;
}

engine::GameObject* unitLinks::leaderOf(int side) {
    if (const auto& hook = current().leader) return hook(side);
    gamePlayManager* d = director();
    if (!d) return nullptr;
    return side == 0 ? d->own_leader.get() : d->enemy_leader.get();
}

std::shared_ptr<engine::Material> unitLinks::materialOf(int side) {
    if (const auto& hook = current().sideMaterial) return hook(side);
    gamePlayManager* d = director();
    if (!d) return nullptr;
    return side == 0 ? d->own_Material : d->enemy_Material;
}

void unitLinks::launchBullet(const glm::vec3& pos, engine::GameObject* goal, int force,
                             const soliderAttribute& role) {
    if (const auto& hook = current().setBullet) return hook(pos, goal, force, role);
    if (gamePlayManager* d = director())
        bulletPre::launch(d->bulletPre, d->soldierFrame.get(), pos, goal, force, role);
}

void unitLinks::launchAoe(const glm::vec3& pos) {
    if (const auto& hook = current().setAoeBullet) return hook(pos);
    if (gamePlayManager* d = director()) aoeEffect::launch(d->aoeBulletPre, d->soldierFrame.get(), pos);
}

void unitLinks::launchSmoke(const glm::vec3& pos, int force) {
    if (const auto& hook = current().setDeadSmoke) return hook(pos, force);
    if (gamePlayManager* d = director())
        diedEffectPre::launch(d->smokePre, d->soldierFrame.get(), pos, force);
}

engine::GameObject* unitLinks::hpBarFor(engine::GameObject* unit, int force) {
    const auto& hook = current().setHpProGrass;
    return hook ? hook(unit, force) : nullptr;
}

void unitLinks::skullFor(engine::GameObject* unit, int force) {
    if (const auto& hook = current().setSkull) hook(unit, force);
}
