// The world-space shapes colliders take each step, and the exact tests between
// them: whether two shapes overlap (touching counts), where a ray first enters
// a shape, and the bounds used by the broad phase.
//
// Spheres are round whatever their object's rotation; capsules always stand
// upright (their axis is the world's y, as unit bodies on the battle field
// do); boxes turn with their object.
#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine::physics {

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 centre{0.0f};
    // Sphere and capsule radius.
    float radius = 0.0f;
    // Capsule: half the distance between the centres of its two end caps (0
    // makes it a sphere).
    float halfSegment = 0.0f;
    // Box: its unit axes in world space and half its size along each.
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.0f};

    static WorldShape sphere(const glm::vec3& centre, float radius);
    static WorldShape capsule(const glm::vec3& centre, float radius, float halfSegment);
    static WorldShape box(const glm::vec3& centre, const glm::vec3& halfExtents,
                          const glm::mat3& axes = glm::mat3(1.0f));
};

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    [[nodiscard]] bool overlaps(const Aabb& o) const noexcept {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

[[nodiscard]] Aabb boundsOf(const WorldShape& shape) noexcept;

// True when two upright round shapes (spheres, or capsules: a radius around a
// vertical segment of half length h) share a point. Every test between
// spheres and capsules comes down to this one.
[[nodiscard]] inline bool roundsOverlap(const glm::vec3& a, float ra, float ha, const glm::vec3& b, float rb,
                                        float hb) noexcept {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    const float dy = std::max(0.0f, std::abs(a.y - b.y) - (ha + hb));
    const float r = ra + rb;
    return dx * dx + dy * dy + dz * dz <= r * r;
}

// True when the shapes share at least one point.
[[nodiscard]] bool overlaps(const WorldShape& a, const WorldShape& b) noexcept;

// Distance along the ray (direction of unit length) at which it enters the
// shape, when that is within maxDistance. A ray that starts inside the shape
// does not hit it.
[[nodiscard]] std::optional<float> raycast(const WorldShape& shape, const glm::vec3& origin,
                                           const glm::vec3& direction, float maxDistance) noexcept;

} // namespace engine::physics
