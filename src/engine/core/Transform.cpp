#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

namespace engine {
namespace {

glm::quat fromEulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // Applied z first, then x, then y, as a yaw-pitch-roll rotation.
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 toEulerDegrees(const glm::quat& q) {
    float x, y, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (d[i] < 0.0f) d[i] += 360.0f;
        if (d[i] >= 360.0f) d[i] -= 360.0f;
    }
    return d;
}

// The world rotation that points +z along dir; false when dir is too short to
// have a direction.
bool lookRotation(glm::vec3 dir, const glm::vec3& worldUp, glm::quat& out) {
    if (glm::dot(dir, dir) < 1e-12f) return false;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH looks down +z, the forward axis of our objects.
    out = glm::quatLookAtLH(dir, up);
    return true;
}

// The local rotation setRotation keeps for a world rotation, under a parent
// whose world rotation is parent.
glm::quat localUnder(const glm::quat& parent, const glm::quat& world) {
    return glm::normalize(glm::inverse(parent) * world);
}

} // namespace

glm::vec3 Transform::localEulerAngles() const { return toEulerDegrees(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = fromEulerDegrees(degrees);
    markMoved();
}

const glm::mat4& Transform::world() const {
    if (worldEpoch_ != epoch_) {
        if (chainChangedSince(worldEpoch_)) rebuildWorld();
        worldEpoch_ = epoch_;
    }
    return world_;
}

bool Transform::chainChangedSince(std::uint64_t epoch) const noexcept {
    for (const GameObject* o = &owner_; o; o = o->parent())
        if (o->transform().changed_ > epoch) return true;
    return false;
}

// The parent's matrix is brought up to date first, so a rebuild starts from
// the highest level that changed and keeps the levels above it.
void Transform::rebuildWorld() const {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    const GameObject* p = owner_.parent();
    world_ = p ? p->transform().world() * local : local;
}

glm::mat4 Transform::localToWorldMatrix() const { return world(); }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(world()); }

glm::vec3 Transform::position() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const { return toEulerDegrees(rotation()); }

void Transform::setPosition(const glm::vec3& world) {
    const GameObject* p = owner_.parent();
    localPosition_ = p ? p->transform().inverseTransformPoint(world) : world;
    markMoved();
}

void Transform::setRotation(const glm::quat& world) {
    const GameObject* p = owner_.parent();
    localRotation_ = p ? localUnder(p->transform().rotation(), world) : glm::normalize(world);
    markMoved();
}

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(fromEulerDegrees(degrees)); }

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::quat world;
    if (lookRotation(worldPoint - position(), worldUp, world)) setRotation(world);
}

glm::quat Transform::lookAtRotation(const glm::vec3& worldPoint, const glm::vec3& worldUp) const {
    glm::quat world;
    if (!lookRotation(worldPoint - position(), worldUp, world)) return rotation();
    // What setRotation stores and rotation() reads back.
    const GameObject* p = owner_.parent();
    if (!p) return glm::normalize(world);
    const glm::quat parent = p->transform().rotation();
    return parent * localUnder(parent, world);
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(world() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

} // namespace engine
