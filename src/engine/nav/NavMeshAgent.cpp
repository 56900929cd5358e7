/*
 * Gives a game object a place in the navigation crowd and passes its goals and movement settings
 * on to it. Enabling registers the agent with NavSystem and disabling removes it; slot_ tells
 * whether it is registered, crowdId_ whether it has a place in the crowd. Settings and the
 * destination are stored here too, so they can be set before the agent is in a crowd. Queries ask
 * the crowd when there is one and otherwise answer from the stored state.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <limits>

namespace engine::nav {

// Covers an agent destroyed while it is still registered.
NavMeshAgent::~NavMeshAgent() {
    if (slot_ != kNoSlot) NavSystem::remove(*this);
}

void NavMeshAgent::onEnable() {
    NavSystem::add(*this);
}

void NavMeshAgent::onDisable() {
    NavSystem::remove(*this);
    // A goal does not survive disabling and must be set again afterwards; the settings and the
    // stopped flag are kept.
    hasDestination_ = false;
}

// Every use of the crowd goes through this lookup, so a null result is the one sign that the agent
// has no place in it.
Crowd* NavMeshAgent::crowd() const noexcept {
    if (crowdId_ == Crowd::kNoAgent) return nullptr;
    NavSystem* s = NavSystem::current();
    return s ? s->crowd() : nullptr;
}

void NavMeshAgent::pushParams() {
    if (Crowd* c = crowd()) c->setParams(crowdId_, params_);
}

// True means the crowd holds the goal. False covers an agent that is off, a goal the crowd
// refused, and one merely stored for later, which pathPending reports as pending.
bool NavMeshAgent::setDestination(const glm::vec3& destination) {
    if (slot_ == kNoSlot) return false; // off
    if (Crowd* c = crowd()) {
        // While the agent has a destination the crowd holds that same one
        // (it only ever has it from here), so the goal sent again unchanged,
        // as units do every frame, needs no word with the crowd.
        if (hasDestination_ && destination == destination_) return true;
        // On refusal the previous destination and its flag stay as they were.
        if (!c->setDestination(crowdId_, destination)) return false;
        destination_ = destination;
        hasDestination_ = true;
        return true;
    }
    destination_ = destination; // kept until the agent is on a mesh
    hasDestination_ = true;
    return false;
}

void NavMeshAgent::resetPath() {
    // Also forgets a goal still waiting for a crowd, and makes setDestination send the same point
    // again instead of skipping it.
    hasDestination_ = false;
    if (Crowd* c = crowd()) c->resetPath(crowdId_);
}

void NavMeshAgent::setStopped(bool stopped) {
    // The crowd always has the agent's own flag (it gets it on joining), so
    // setting it again as it is, as fighting units do every step, changes nothing.
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (Crowd* c = crowd()) c->setStopped(crowdId_, stopped);
}

void NavMeshAgent::setSpeed(float v) {
    params_.speed = std::max(v, 0.0f);
    pushParams();
}

void NavMeshAgent::setAcceleration(float a) {
    params_.acceleration = std::max(a, 0.0f);
    pushParams();
}

// Not part of params_, so there is nothing to push to the crowd.
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) noexcept {
    angularSpeed_ = std::max(degreesPerSecond, 0.0f);
}

void NavMeshAgent::setRadius(float r) {
    // The radius stays above zero, at least 0.01.
    params_.radius = std::max(r, 0.01f);
    pushParams();
}

void NavMeshAgent::setHeight(float h) {
    params_.height = std::max(h, 0.01f);
    pushParams();
}

void NavMeshAgent::setStoppingDistance(float d) {
    params_.stoppingDistance = std::max(d, 0.0f);
    pushParams();
}

void NavMeshAgent::setAvoidancePriority(int priority) {
    // Out-of-range values are clamped, so 120 becomes 99.
    params_.priority = std::clamp(priority, 0, 99);
    pushParams();
}

void NavMeshAgent::setAutoBraking(bool on) {
    params_.autoBraking = on;
    pushParams();
}

bool NavMeshAgent::isOnNavMesh() const noexcept {
    return crowd() != nullptr;
}

glm::vec3 NavMeshAgent::velocity() const {
    const Crowd* c = crowd();
    return c ? c->velocity(crowdId_) : glm::vec3(0.0f);
}

glm::vec3 NavMeshAgent::desiredVelocity() const {
    const Crowd* c = crowd();
    return c ? c->desiredVelocity(crowdId_) : glm::vec3(0.0f);
}

// The crowd's position lacks baseOffset_, so it is added here: crowd height 0 with an offset of 1
// gives 1. The transform's own position is returned without adding it.
glm::vec3 NavMeshAgent::nextPosition() const {
    const Crowd* c = crowd();
    return c ? c->position(crowdId_) + glm::vec3(0.0f, baseOffset_, 0.0f)
             : gameObject().transform().position();
}

// Infinity stands for a distance not known yet, so a waiting agent does not look as if it were
// close. Zero also means no path at all; hasArrived tells the two apart.
float NavMeshAgent::remainingDistance() const {
    const Crowd* c = crowd();
    if (!c) return hasDestination_ ? std::numeric_limits<float>::infinity() : 0.0f;
    switch (c->pathState(crowdId_)) {
    case PathState::None:
        return 0.0f;
    case PathState::Pending:
        return std::numeric_limits<float>::infinity();
    default:
        return c->remainingDistance(crowdId_);
    }
}

bool NavMeshAgent::hasPath() const {
    const Crowd* c = crowd();
    return c && c->pathState(crowdId_) == PathState::Ready;
}

bool NavMeshAgent::pathPending() const {
    const Crowd* c = crowd();
    // A stored goal counts as pending only while the agent is registered.
    if (!c) return hasDestination_ && slot_ != kNoSlot;
    return c->pathState(crowdId_) == PathState::Pending;
}

bool NavMeshAgent::isPathPartial() const {
    const Crowd* c = crowd();
    return c && c->isPathPartial(crowdId_);
}

bool NavMeshAgent::hasArrived() const {
    const Crowd* c = crowd();
    return c && c->pathState(crowdId_) == PathState::Ready && c->hasArrived(crowdId_);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    Crowd* c = crowd();
    // Takes the offset off again, the reverse of nextPosition. If the crowd refuses, the transform
    // is left untouched.
    if (!c || !c->warp(crowdId_, position - glm::vec3(0.0f, baseOffset_, 0.0f))) return false;
    if (updatePosition_) {
        // Read back from the crowd rather than taken from the argument, so the transform matches
        // where the crowd actually put the agent.
        written_ = c->position(crowdId_) + glm::vec3(0.0f, baseOffset_, 0.0f);
        gameObject().transform().setPosition(written_);
    }
    return true;
}

} // namespace engine::nav
