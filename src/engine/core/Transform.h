// Position, rotation and scale of a scene object relative to its parent, and
// the world-space values derived from the parent chain. y is up; the battle
// field is the x-z plane.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    [[nodiscard]] const glm::vec3& localPosition() const noexcept { return localPosition_; }
    [[nodiscard]] const glm::quat& localRotation() const noexcept { return localRotation_; }
    [[nodiscard]] const glm::vec3& localScale() const noexcept { return localScale_; }
    void setLocalPosition(const glm::vec3& p) noexcept {
        localPosition_ = p;
        markMoved();
    }
    void setLocalRotation(const glm::quat& q) noexcept {
        localRotation_ = glm::normalize(q);
        markMoved();
    }
    void setLocalScale(const glm::vec3& s) noexcept {
        localScale_ = s;
        markMoved();
    }
    // Euler angles in degrees (x, y, z), applied in the order z, x, y.
    [[nodiscard]] glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World-space values, through the parent chain.
    [[nodiscard]] glm::mat4 localToWorldMatrix() const;
    [[nodiscard]] glm::mat4 worldToLocalMatrix() const;
    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;
    [[nodiscard]] glm::vec3 lossyScale() const;
    [[nodiscard]] glm::vec3 eulerAngles() const;
    void setPosition(const glm::vec3& world);
    void setRotation(const glm::quat& world);
    void setEulerAngles(const glm::vec3& degrees);

    [[nodiscard]] glm::vec3 forward() const; // +z of the object in world space
    [[nodiscard]] glm::vec3 right() const;   // +x
    [[nodiscard]] glm::vec3 up() const;      // +y
    // Turns the object so that its forward axis points at the world point.
    void lookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    // The world rotation rotation() would give after lookAt(worldPoint,
    // worldUp), bit for bit, without turning the object (for tweens that
    // turn it there over time).
    [[nodiscard]] glm::quat lookAtRotation(const glm::vec3& worldPoint,
                                           const glm::vec3& worldUp = {0, 1, 0}) const;

    [[nodiscard]] glm::vec3 transformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 inverseTransformPoint(const glm::vec3& world) const;

    [[nodiscard]] GameObject& gameObject() const noexcept { return owner_; }

    // This transform's own values or its parent link changed: the world
    // matrices kept for it and for everything under it are stale.
    void markMoved() noexcept { changed_ = ++epoch_; }

private:
    // The kept world matrix, worked out again only when this transform or an
    // ancestor changed since it was last known right. A battle step reads the
    // world positions of units and bones many times while most of them stay
    // put, and other objects' changes must not cost them their matrices.
    const glm::mat4& world() const;
    [[nodiscard]] bool chainChangedSince(std::uint64_t epoch) const noexcept;
    void rebuildWorld() const;

    GameObject& owner_;
    // Counts changes to every transform and parent link; a matrix known right
    // in the present count needs no look up its chain.
    static inline std::uint64_t epoch_ = 1;
    mutable std::uint64_t worldEpoch_ = 0; // the count world_ was last known right at
    mutable glm::mat4 world_{1.0f};
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The count at this transform's last change: beside the local values,
    // which are written with it, rather than a cache line away.
    std::uint64_t changed_ = 1;
};

// Layout rectangle of an interface element, relative to its parent's rectangle.
// Anchors and pivot are fractions of the parent's (anchors) and own (pivot)
// size; the anchored position is the pivot's offset from the anchor point.
struct RectTransform {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
};

} // namespace engine
