// Colliders: the shapes physics knows about. A collider sits on a scene object
// and follows its transform; physics never moves anything (the game and the
// navigation do), it only finds what overlaps and answers queries.
//
// A collider takes part while it is enabled and its object is active. Its
// layer is its object's layer. A trigger reports the colliders overlapping it
// (see PhysicsWorld); a collider that is not a trigger is a body: it is found
// by triggers and by queries, and never reports against another body.
//
// Sizes are in the object's space and scale with it: a sphere's radius by the
// largest of the object's world scale factors, a capsule's radius by the larger
// horizontal one and its height by the vertical one, a box by each axis.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Shapes.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool isTrigger() const noexcept { return trigger_; }
    void setTrigger(bool trigger) noexcept { trigger_ = trigger; }
    // The layer of the collider's object (0..31; any other value matches no mask).
    [[nodiscard]] int layer() const noexcept;

    // True while the collider takes part (enabled, on an active object, awake).
    [[nodiscard]] bool simulated() const noexcept { return simulated_; }
    // Colliders are ordered by creation; reports and query results follow it.
    [[nodiscard]] std::uint32_t creationIndex() const noexcept { return serial_; }
    // Counts the times the collider started taking part. A collider switched
    // off and on again between two steps starts its overlaps afresh.
    [[nodiscard]] std::uint32_t activation() const noexcept { return activation_; }

    // A number of the game's choosing carried with the collider, so that a
    // handler can sort the others it hears about without looking at their
    // objects (0 until set). Physics never reads it.
    [[nodiscard]] std::uint32_t userTag() const noexcept { return userTag_; }
    // This collider as one of a run of stays (see Component::onTriggerStays).
    [[nodiscard]] StayOther asStayOther() noexcept { return {this, &gameObject(), userTag_}; }
    void setUserTag(std::uint32_t tag) noexcept { userTag_ = tag; }

    // Which kind of shape it is, without a cast.
    [[nodiscard]] physics::ShapeKind kind() const noexcept { return kind_; }

    // The shape in world space, from the object's current transform.
    [[nodiscard]] virtual physics::WorldShape worldShape() const = 0;
    [[nodiscard]] physics::Aabb worldBounds() const { return physics::boundsOf(worldShape()); }

    void onEnable() final;
    void onDisable() final;

    // Counts the times any collider stopped taking part (disabled, its object
    // deactivated, or destroyed). While it stands still, every collider that
    // was taking part still is.
    [[nodiscard]] static std::uint64_t switchOffCount() noexcept { return switchOffs_; }

protected:
    explicit Collider(physics::ShapeKind kind);

private:
    friend struct ColliderRegistry;
    friend class PhysicsWorld;
    // The physics world's note of which components of the object hear
    // reports, kept from step to step while the object's components (and
    // what they ignore) stay the same.
    struct Receivers {
        std::vector<Component*> list;
        std::uint32_t componentsVersion = 0;
        bool valid = false;
        bool hearsStay = false;
    };
    Receivers receivers_;
    static inline std::uint64_t switchOffs_ = 0;
    physics::ShapeKind kind_;
    bool trigger_ = false;
    bool simulated_ = false;
    std::uint32_t serial_ = 0;
    std::uint32_t activation_ = 0;
    // The physics world's note of the step this collider last took part in,
    // and its activation then.
    std::uint64_t gatherSeen_ = 0;
    std::uint32_t activationSeen_ = 0;
    std::uint32_t userTag_ = 0;
    std::size_t slot_ = 0;
};

// A sphere around a point of the object. A range sensor is a trigger sphere.
class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(physics::ShapeKind::Sphere) {}
    explicit SphereCollider(float radius, const glm::vec3& centre = glm::vec3(0.0f))
        : Collider(physics::ShapeKind::Sphere), centre_(centre), radius_(radius) {}

    [[nodiscard]] const glm::vec3& centre() const noexcept { return centre_; }
    void setCentre(const glm::vec3& c) noexcept { centre_ = c; }
    [[nodiscard]] float radius() const noexcept { return radius_; }
    void setRadius(float r) noexcept { radius_ = r; }

    [[nodiscard]] physics::WorldShape worldShape() const override;

private:
    glm::vec3 centre_{0.0f};
    float radius_ = 0.5f;
};

// An upright capsule: a vertical segment swept by a radius. The height is the
// whole length, end caps included (never less than the diameter). Unit bodies.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(physics::ShapeKind::Capsule) {}
    CapsuleCollider(float radius, float height, const glm::vec3& centre = glm::vec3(0.0f))
        : Collider(physics::ShapeKind::Capsule), centre_(centre), radius_(radius), height_(height) {}

    [[nodiscard]] const glm::vec3& centre() const noexcept { return centre_; }
    void setCentre(const glm::vec3& c) noexcept { centre_ = c; }
    [[nodiscard]] float radius() const noexcept { return radius_; }
    void setRadius(float r) noexcept { radius_ = r; }
    [[nodiscard]] float height() const noexcept { return height_; }
    void setHeight(float h) noexcept { height_ = h; }

    [[nodiscard]] physics::WorldShape worldShape() const override;

private:
    glm::vec3 centre_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// A box that turns with its object: the ground (a wide, flat box) and obstacles.
class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(physics::ShapeKind::Box) {}
    explicit BoxCollider(const glm::vec3& size, const glm::vec3& centre = glm::vec3(0.0f))
        : Collider(physics::ShapeKind::Box), centre_(centre), size_(size) {}

    [[nodiscard]] const glm::vec3& centre() const noexcept { return centre_; }
    void setCentre(const glm::vec3& c) noexcept { centre_ = c; }
    [[nodiscard]] const glm::vec3& size() const noexcept { return size_; }
    void setSize(const glm::vec3& s) noexcept { size_ = s; }

    [[nodiscard]] physics::WorldShape worldShape() const override;

private:
    glm::vec3 centre_{0.0f};
    glm::vec3 size_{1.0f};
};

namespace physics {

// Every live collider in creation order; destroyed ones leave nullptr holes
// until the next compact(). Physics reads it; nothing else needs to.
struct ColliderList {
    Collider* const* data;
    std::size_t size;
};
[[nodiscard]] ColliderList allColliders() noexcept;
// Closes the holes (keeping the order). Never call it while walking the list.
void compactColliders();

// A point of an object's space in world space, with the object's world
// rotation and scale and its depth in the tree (0 at the root).
struct Pose {
    glm::vec3 point{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int depth = 0;
};
// The rotation is left as it is unless asked for.
[[nodiscard]] Pose poseOf(const GameObject& object, const glm::vec3& localPoint, bool withRotation = true);

} // namespace physics
} // namespace engine
