#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Every live collider, in creation order. Destruction leaves a hole (nullptr)
// so that indices held during a walk never shift; compact() closes them.
struct ColliderRegistry {
    std::vector<Collider*> list;
    std::size_t holes = 0;
    std::uint32_t nextSerial = 1;

    static ColliderRegistry& get() {
        static ColliderRegistry r;
        return r;
    }

    void add(Collider& c) {
        c.serial_ = nextSerial++;
        c.slot_ = list.size();
        list.push_back(&c);
    }

    void remove(Collider& c) {
        if (c.slot_ < list.size() && list[c.slot_] == &c) {
            list[c.slot_] = nullptr;
            ++holes;
        }
    }

    void compact() {
        if (holes == 0) return;
        std::size_t out = 0;
        for (Collider* c : list)
            if (c) {
                c->slot_ = out;
                list[out++] = c;
            }
        list.resize(out);
        holes = 0;
    }
};

Collider::Collider(physics::ShapeKind kind) : kind_(kind) {
    ColliderRegistry::get().add(*this);
}

Collider::~Collider() {
    ColliderRegistry::get().remove(*this);
}

int Collider::layer() const noexcept {
    return gameObject().layer();
}

void Collider::onEnable() {
    simulated_ = true;
    ++activation_;
}

void Collider::onDisable() {
    simulated_ = false;
    ++switchOffs_;
}

namespace {

float maxAbs(const glm::vec3& v) noexcept {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

} // namespace

physics::WorldShape SphereCollider::worldShape() const {
    const physics::Pose p = physics::poseOf(gameObject(), centre_, false);
    return physics::WorldShape::sphere(p.point, std::max(0.0f, radius_) * maxAbs(p.scale));
}

physics::WorldShape CapsuleCollider::worldShape() const {
    const physics::Pose p = physics::poseOf(gameObject(), centre_, false);
    const float r = std::max(0.0f, radius_) * std::max(std::abs(p.scale.x), std::abs(p.scale.z));
    const float halfHeight = std::max(0.0f, height_) * 0.5f * std::abs(p.scale.y);
    return physics::WorldShape::capsule(p.point, r, std::max(0.0f, halfHeight - r));
}

physics::WorldShape BoxCollider::worldShape() const {
    const physics::Pose p = physics::poseOf(gameObject(), centre_);
    const glm::vec3 half = glm::max(size_, glm::vec3(0.0f)) * 0.5f * glm::abs(p.scale);
    return physics::WorldShape::box(p.point, half, glm::mat3_cast(p.rotation));
}

namespace physics {

ColliderList allColliders() noexcept {
    const auto& list = ColliderRegistry::get().list;
    return {list.data(), list.size()};
}

void compactColliders() {
    ColliderRegistry::get().compact();
}

Pose poseOf(const GameObject& object, const glm::vec3& localPoint, bool withRotation) {
    // Applies each transform of the chain to the point in turn (exact, like
    // Transform::transformPoint, without building matrices), and gathers the
    // rotation and scale the way Transform::rotation and lossyScale do.
    Pose pose;
    pose.point = localPoint;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const Transform& t = o->transform();
        const glm::quat& q = t.localRotation();
        const glm::vec3 scaled = t.localScale() * pose.point;
        // Most levels are not turned (a range sphere under its unit, the
        // frame of all units): the rotation would give the point back as it
        // is, so its arithmetic is skipped.
        const bool turned = q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f;
        pose.point = t.localPosition() + (turned ? q * scaled : scaled);
        if (withRotation) pose.rotation = t.localRotation() * pose.rotation;
        pose.scale *= t.localScale();
        if (o != &object) ++pose.depth;
    }
    return pose;
}

} // namespace physics
} // namespace engine
