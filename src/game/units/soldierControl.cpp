#include "game/units/soldierControl.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Tween.h"
#include "game/core/EventCenter.h"
#include "game/units/goalIndex.h"

#include <glm/geometric.hpp>

bool soldierControl::isFullSize(const engine::GameObject& object) {
    const glm::vec3 d = object.transform().localScale() - glm::vec3(1.0f);
    return glm::dot(d, d) < 1e-10f;
}

engine::GameObject* soldierControl::nearestGrown(const unitLinks::Group& group, const glm::vec3& from) {
    engine::GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& member : group) {
        engine::GameObject* m = member.get();
        if (!m || !isFullSize(*m)) continue;
        const float d = glm::distance(m->transform().position(), from);
        if (!best || d < bestDistance) {
            best = m;
            bestDistance = d;
        }
    }
    return best;
}

void soldierControl::awake() {
    initComponent();
    EventCenter::AddListener<int>(EventType::CreateSoldier, this, &soldierControl::FindNewEnemy);
}

void soldierControl::onDestroy() {
    EventCenter::RemoveListener<int>(EventType::CreateSoldier, this, &soldierControl::FindNewEnemy);
}

void soldierControl::initNewComponent() {
    engine::GameObject& self = gameObject();
    role = self.getComponent<roleProperties>();
    roleProperties* r = role.get();
    if (!r) return;
    // FindNewEnemy ignores its own side's announcements, and a unit's side is
    // fixed from here on: the bus need not call it for them at all.
    EventCenter::PassBy<int>(EventType::CreateSoldier, this, &soldierControl::FindNewEnemy, r->force);
    aimLeader = unitLinks::leaderOf(r->force != 0 ? 0 : 1);
    if (static_cast<int>(r->Attribute.ID) <= 4)
        if (auto material = unitLinks::materialOf(r->force))
            if (engine::GameObject* part = self.find("xiaoreng"))
                if (auto* renderer = part->getComponent<engine::MeshRenderer>())
                    renderer->setMaterial(material);
    hpPrograss = unitLinks::hpBarFor(&self, r->force);
    if (engine::SphereCollider* sphere = rangeCollider.get()) sphere->setRadius(0.0f);
    if (engine::nav::NavMeshAgent* a = agent.get()) a->setSpeed(0.0f);
    self.transform().setLocalScale(glm::vec3(0.5f));
}

void soldierControl::start() {
    engine::Ref<soldierControl> self(this);
    engine::tween::scale(&gameObject(), glm::vec3(1.0f), 0.5f).onComplete([self] {
        if (soldierControl* s = self.get()) s->setAttribute();
    });
}

void soldierControl::setAttribute() {
    roleProperties* r = role.get();
    if (!r) return;
    if (engine::SphereCollider* sphere = rangeCollider.get()) sphere->setRadius(r->Attribute.ATR / 100.0f);
    if (engine::nav::NavMeshAgent* a = agent.get()) a->setSpeed(r->Attribute.SPD);
    setState(ActionType::idle);
    Attack_Countdown = 1;
    // A new soldier may now be chosen.
    if (const unitLinks::Group* own = unitLinks::groupOf(r->force)) goalIndex::grew(*own, gameObject());
    EventCenter::Broadcast(EventType::CreateSoldier, r->force);
}

void soldierControl::setActGoal() {
    const ActionType s = state();
    if (s == ActionType::init || s == ActionType::dide || s == ActionType::win) return;
    engine::GameObject* candidate = nullptr;
    const unitLinks::Group* group = aimGroup();
    if (!group || group->empty())
        candidate = aimLeader.get();
    else
        candidate = goalIndex::nearest(*group, gameObject().transform().position());
    if (!candidate) return;
    setState(ActionType::move);
    setAgentStop(false);
    engine::nav::NavMeshAgent* a = agent.get();
    if (a && a->enabled()) {
        a->setAvoidancePriority(50);
        setAgentGoal(candidate);
    }
}

bool soldierControl::keepsGoalOnNewEnemy() const {
    engine::GameObject* goal = actGoal.get();
    if (!goal) return false;
    auto* goalRole = goal->getComponent<roleProperties>();
    return !goalRole || goalRole->Attribute.OCC != "leader";
}

void soldierControl::FindNewEnemy(const int& otherFoce) {
    // Soldiers still growing in have no goal, so every announcement reaches
    // them: their state settles it before the record is looked up.
    if (state() == ActionType::init) return;
    roleProperties* r = role.get();
    if (!r || otherFoce == r->force) return;
    if (keepsGoalOnNewEnemy()) {
        passByNewEnemies(true); // told late, see goalChanged
        return;
    }
    setActGoal();
}

void soldierControl::goalChanged() {
    // Most soldiers are fighting another soldier at any time, and then ignore
    // every announcement of a new enemy: the bus need not call them until
    // their goal is dropped or becomes a leader. A goal is destroyed only
    // after its death, which drops it here first (GoalDead).
    // A soldier that may re-target must hear the next announcement, so the
    // bus is told at once. That it keeps its goal is told only when an
    // announcement reaches it: a soldier drops its goal after each blow and
    // mostly takes it again straight away, and the bus need not hear of
    // both each time.
    if (!keepsGoalOnNewEnemy()) passByNewEnemies(false);
}

void soldierControl::passByNewEnemies(bool keeps) {
    if (keeps == passedByNewEnemies_) return;
    passedByNewEnemies_ = keeps;
    EventCenter::PassByAll<int>(EventType::CreateSoldier, this, &soldierControl::FindNewEnemy, keeps);
}

void soldierControl::update() {
    actionControl::update();
    if (!actGoal) setActGoal();
}
