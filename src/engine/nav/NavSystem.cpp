#include "engine/nav/NavSystem.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/ParentFrame.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace engine::nav {
namespace {

NavSystem* gCurrent = nullptr;

// Enabled agents in the order they were enabled. A removed agent leaves a hole
// that is closed before the next pass.
struct Registry {
    std::vector<NavMeshAgent*> list;
    std::size_t holes = 0;
    std::size_t live = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

// An object moved from outside by more than this is followed by the agent.
constexpr float kMovedTolerance = 1e-3f;
// Slower than this the object keeps facing where it faced.
constexpr float kTurnMinSpeed = 0.01f;
// How many agents ahead the write-back prefetches one.
constexpr std::size_t kPrefetchAhead = 12;

// Asks for every cache line of the bytes from begin up to end.
void prefetchRange(const void* begin, const void* end) noexcept {
    constexpr std::uintptr_t kLine = 64;
    const auto last = reinterpret_cast<std::uintptr_t>(end) - 1;
    for (auto p = reinterpret_cast<std::uintptr_t>(begin) & ~(kLine - 1); p <= last; p += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(p));
}

} // namespace

NavSystem::NavSystem(Engine& engine, const CrowdSettings& settings) : engine_(engine), settings_(settings) {
    previous_ = gCurrent;
    gCurrent = this;
    engine_.addSystem(this);
}

NavSystem::~NavSystem() {
    engine_.removeSystem(this);
    for (NavMeshAgent* a : registry().list)
        if (a) a->crowdId_ = Crowd::kNoAgent;
    crowd_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

NavSystem* NavSystem::current() noexcept {
    return gCurrent;
}

std::size_t NavSystem::enabledAgentCount() noexcept {
    return registry().live;
}

void NavSystem::add(NavMeshAgent& agent) {
    Registry& r = registry();
    if (agent.slot_ == NavMeshAgent::kNoSlot) {
        if (r.holes * 2 > r.list.size()) {
            std::size_t out = 0;
            for (NavMeshAgent* a : r.list)
                if (a) {
                    a->slot_ = out;
                    r.list[out++] = a;
                }
            r.list.resize(out);
            r.holes = 0;
        }
        agent.slot_ = r.list.size();
        r.list.push_back(&agent);
        ++r.live;
    }
    agent.placementFailed_ = false;
    if (NavSystem* s = current()) s->place(agent);
}

void NavSystem::remove(NavMeshAgent& agent) {
    if (NavSystem* s = current()) s->unplace(agent);
    agent.crowdId_ = Crowd::kNoAgent;
    if (agent.slot_ == NavMeshAgent::kNoSlot) return;
    Registry& r = registry();
    r.list[agent.slot_] = nullptr;
    agent.slot_ = NavMeshAgent::kNoSlot;
    ++r.holes;
    --r.live;
}

void NavSystem::setNavMesh(std::shared_ptr<const NavMesh> mesh) {
    if (mesh == mesh_) return;
    for (NavMeshAgent* a : registry().list)
        if (a) a->crowdId_ = Crowd::kNoAgent;
    crowd_.reset();
    mesh_ = std::move(mesh);
    if (!mesh_) return;
    crowd_ = std::make_unique<Crowd>(mesh_, settings_);
    for (NavMeshAgent* a : registry().list)
        if (a) {
            a->placementFailed_ = false;
            place(*a);
        }
}

void NavSystem::place(NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdId_ != Crowd::kNoAgent) return;
    const glm::vec3 at = agent.transform().position() - glm::vec3(0.0f, agent.baseOffset_, 0.0f);
    const Crowd::AgentId id = crowd_->addAgent(at, agent.params_);
    if (id == Crowd::kNoAgent) {
        if (!agent.placementFailed_)
            log::write("navigation: agent \"" + agent.gameObject().name() +
                       (crowd_->agentCount() >= crowd_->settings().maxAgents
                            ? "\" does not fit, the crowd is full"
                            : "\" is not on the navigation mesh"));
        agent.placementFailed_ = true;
        agent.lastPlacement_ = at;
        return;
    }
    agent.placementFailed_ = false;
    agent.crowdId_ = id;
    crowd_->setStopped(id, agent.stopped_);
    if (agent.hasDestination_ && !crowd_->setDestination(id, agent.destination_))
        agent.hasDestination_ = false;
    if (agent.updatePosition_) {
        agent.written_ = crowd_->position(id) + glm::vec3(0.0f, agent.baseOffset_, 0.0f);
        agent.transform().setPosition(agent.written_);
    }
}

void NavSystem::unplace(NavMeshAgent& agent) {
    if (crowd_ && agent.crowdId_ != Crowd::kNoAgent) crowd_->removeAgent(agent.crowdId_);
    agent.crowdId_ = Crowd::kNoAgent;
}

void NavSystem::onFixedStep() {
    step(Clock::kFixedDelta);
}

void NavSystem::step(float dt) {
    if (!crowd_) return;
    Registry& r = registry();
    ParentFrame outside; // placing and warping here move agents' objects only
    for (NavMeshAgent* a : r.list) {
        if (!a) continue;
        if (a->crowdId_ == Crowd::kNoAgent) {
            // Not on the mesh: try again once its object has moved.
            const glm::vec3 at = a->transform().position() - glm::vec3(0.0f, a->baseOffset_, 0.0f);
            if (!a->placementFailed_ || glm::distance(at, a->lastPlacement_) > kMovedTolerance) place(*a);
            continue;
        }
        if (a->updatePosition_) {
            // As position works it out, with a still parent's matrix kept.
            const Transform& t = a->transform();
            const GameObject* parent = a->gameObject().parent();
            const glm::mat4* toWorld = parent ? outside.toWorld(*parent) : nullptr;
            const glm::vec3 p =
                toWorld ? glm::vec3(*toWorld * glm::vec4(t.localPosition(), 1.0f)) : t.position();
            if (glm::distance(p, a->written_) > kMovedTolerance) {
                crowd_->warp(a->crowdId_, p - glm::vec3(0.0f, a->baseOffset_, 0.0f));
                a->written_ = p;
            }
        }
    }
    crowd_->step(dt);
    // The crowd's step has pushed the agents out of the cache: ask a few
    // turns ahead for the next ones, so that their misses overlap. The
    // component comes first; half as many turns ahead, when it is in, what
    // the write-back reads through it: its object, the transform and the
    // crowd's record.
    const std::size_t n = r.list.size();
    ParentFrame frame;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kPrefetchAhead < n)
            if (const NavMeshAgent* next = r.list[i + kPrefetchAhead])
                prefetchRange(next, &next->written_ + 1);
        if (i + kPrefetchAhead / 2 < n)
            if (const NavMeshAgent* next = r.list[i + kPrefetchAhead / 2]) prefetchWriteBack(*next);
        NavMeshAgent* a = r.list[i];
        if (a && a->crowdId_ != Crowd::kNoAgent) writeBack(*a, dt, frame);
    }
}

void NavSystem::prefetchWriteBack(const NavMeshAgent& agent) const noexcept {
    if (agent.crowdId_ == Crowd::kNoAgent) return;
    const GameObject& object = agent.gameObject();
    const Transform& t = object.transform();
    // The parent link lies just past the object's first line; the transform
    // starts with its link back to the object.
    __builtin_prefetch(reinterpret_cast<const char*>(&object) + 64);
    __builtin_prefetch(&t);
    prefetchRange(&t.localPosition(), &t.localRotation() + 1);
    crowd_->prefetch(agent.crowdId_);
}

void NavSystem::writeBack(NavMeshAgent& agent, float dt, ParentFrame& frame) {
    Transform& t = agent.transform();
    const Crowd::AgentId id = agent.crowdId_;
    const GameObject* parent = agent.gameObject().parent();
    if (agent.updatePosition_) {
        agent.written_ = crowd_->position(id) + glm::vec3(0.0f, agent.baseOffset_, 0.0f);
        const glm::mat4* toLocal = parent ? frame.toLocal(*parent) : nullptr;
        if (toLocal) // as setPosition works it out, with the parent's matrix kept
            t.setLocalPosition(glm::vec3(*toLocal * glm::vec4(agent.written_, 1.0f)));
        else
            t.setPosition(agent.written_);
    }
    if (!agent.updateRotation_) return;
    const glm::vec3 v = crowd_->velocity(id);
    if (v.x * v.x + v.z * v.z < kTurnMinSpeed * kTurnMinSpeed) return;
    // Under a still parent, rotation and setRotation worked out as they do,
    // with the parent's rotation kept.
    const ParentFrame::Turn* under = parent ? frame.turn(*parent) : nullptr;
    const glm::quat rotation = under ? under->rotation * t.localRotation() : t.rotation();
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    const float current = std::atan2(forward.x, forward.z);
    const float wanted = std::atan2(v.x, v.z);
    float turn = wanted - current;
    const float pi = glm::pi<float>();
    while (turn > pi)
        turn -= 2.0f * pi;
    while (turn < -pi)
        turn += 2.0f * pi;
    const float maxTurn = glm::radians(agent.angularSpeed_) * dt;
    turn = glm::clamp(turn, -maxTurn, maxTurn);
    const glm::quat world = glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f));
    if (under)
        t.setLocalRotation(under->inverse * world);
    else
        t.setRotation(world);
}

} // namespace engine::nav
