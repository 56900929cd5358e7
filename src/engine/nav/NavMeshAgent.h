// The path-following agent component. While it is enabled on an active object
// it stands in the navigation system's crowd, placed at its object's position
// snapped onto the mesh; switching it off (or deactivating the object) takes it
// out of the crowd and drops its path, switching it on again puts it back
// where its object now is. Each fixed step the navigation system moves it
// along its path, writes its position into the object's transform (height from
// the mesh) and turns the object toward where it walks. Moving the object by
// other means (a spawn position, a tween) moves the agent there too, at the
// next step.
//
// Settings may be changed at any time and take effect at the next step. With
// no mesh yet (the battle scene still loading) the agent waits, keeping its
// last destination, and joins the crowd as soon as a mesh is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/Crowd.h"

#include <glm/glm.hpp>

#include <cstddef>

namespace engine::nav {

class NavSystem;

class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Walks to the mesh point nearest to destination. False when the agent is
    // off, or no mesh point is near enough (the old destination is then kept);
    // also false, with the request kept for later, while there is no mesh yet.
    bool setDestination(const glm::vec3& destination);
    // The destination as asked for (the last one accepted).
    [[nodiscard]] const glm::vec3& destination() const noexcept { return destination_; }
    [[nodiscard]] bool hasDestination() const noexcept { return hasDestination_; }
    // Drops the destination; the agent brakes and stands.
    void resetPath();

    // Stop and go: a stopped agent stands at once and keeps its place (still
    // pushing and being pushed) with its path kept; releasing it walks on.
    [[nodiscard]] bool isStopped() const noexcept { return stopped_; }
    void setStopped(bool stopped);

    [[nodiscard]] float speed() const noexcept { return params_.speed; }
    void setSpeed(float metresPerSecond);
    [[nodiscard]] float acceleration() const noexcept { return params_.acceleration; }
    void setAcceleration(float metresPerSecondSquared);
    // Turning rate toward the walking direction, degrees per second.
    [[nodiscard]] float angularSpeed() const noexcept { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond) noexcept;
    [[nodiscard]] float radius() const noexcept { return params_.radius; }
    void setRadius(float radius);
    [[nodiscard]] float height() const noexcept { return params_.height; }
    void setHeight(float height);
    [[nodiscard]] float stoppingDistance() const noexcept { return params_.stoppingDistance; }
    void setStoppingDistance(float distance);
    // 0 to 99; lower numbers have the right of way (see Crowd.h).
    [[nodiscard]] int avoidancePriority() const noexcept { return params_.priority; }
    void setAvoidancePriority(int priority);
    [[nodiscard]] bool autoBraking() const noexcept { return params_.autoBraking; }
    void setAutoBraking(bool on);
    // Height of the object's origin above the mesh surface.
    [[nodiscard]] float baseOffset() const noexcept { return baseOffset_; }
    void setBaseOffset(float offset) noexcept { baseOffset_ = offset; }
    // Whether the system writes the position and the rotation of the object.
    [[nodiscard]] bool updatePosition() const noexcept { return updatePosition_; }
    void setUpdatePosition(bool on) noexcept { updatePosition_ = on; }
    [[nodiscard]] bool updateRotation() const noexcept { return updateRotation_; }
    void setUpdateRotation(bool on) noexcept { updateRotation_ = on; }

    // Standing in a crowd on a mesh.
    [[nodiscard]] bool isOnNavMesh() const noexcept;
    [[nodiscard]] glm::vec3 velocity() const;
    [[nodiscard]] glm::vec3 desiredVelocity() const;
    // The agent's own position in the crowd (the object's, before the next step).
    [[nodiscard]] glm::vec3 nextPosition() const;
    // Along the path: 0 without a destination, infinite while the path is
    // being searched.
    [[nodiscard]] float remainingDistance() const;
    [[nodiscard]] bool hasPath() const;
    [[nodiscard]] bool pathPending() const;
    [[nodiscard]] bool isPathPartial() const;
    // At its destination, or as close as the crowd around it lets it get.
    [[nodiscard]] bool hasArrived() const;

    // Moves the agent (and its object) at once to the mesh point nearest to
    // position; the destination is kept and planned again. False when the
    // agent is off or the point is too far from the mesh.
    bool warp(const glm::vec3& position);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavSystem;

    void pushParams();
    [[nodiscard]] Crowd* crowd() const noexcept;

    AgentParams params_;
    float angularSpeed_ = 120.0f;
    float baseOffset_ = 0.0f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    bool stopped_ = false;
    bool hasDestination_ = false;
    glm::vec3 destination_{0.0f};

    // Bookkeeping of the navigation system.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNoSlot; // in the system's list of enabled agents
    Crowd::AgentId crowdId_ = Crowd::kNoAgent;
    glm::vec3 written_{0.0f};       // position last written to the transform
    glm::vec3 lastPlacement_{0.0f}; // where it last failed to be placed
    bool placementFailed_ = false;
};

} // namespace engine::nav
