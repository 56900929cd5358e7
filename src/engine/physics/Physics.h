// Physics queries, answered from the colliders' current transforms: the first
// collider a ray hits, a ray from the camera through a screen point (how a
// pointer finds the ground), and the colliders overlapping a sphere (area hits,
// collected before any damage is dealt).
//
// Layer masks are bit masks: layer 8 alone is layerMask(8), that is 1 << 8.
// Only colliders that take part (enabled, on an active object) are found.
// Triggers are left out unless asked for. Results name colliders by pointer:
// use them at once, and keep Refs, not pointers, across frames.
#pragma once

#include "engine/render/Ray.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Camera;
class Collider;
class GameObject;

[[nodiscard]] constexpr std::uint32_t layerMask(int layer) noexcept {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class QueryTriggers { Ignore, Include };

struct RaycastHit {
    glm::vec3 point{0.0f};
    float distance = 0.0f; // from the ray's origin
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

class Physics final {
public:
    Physics() = delete;

    // The nearest collider on the masked layers that the ray enters within
    // maxDistance (inclusive). Colliders the ray starts inside are not hit. Of
    // hits at the same distance, the collider made first wins.
    [[nodiscard]] static std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance,
                                                           std::uint32_t mask = kAllLayers,
                                                           QueryTriggers triggers = QueryTriggers::Ignore);
    // The same along the camera's ray through a screen point (pixels from the
    // bottom-left corner); the distance counts from the camera's near plane.
    [[nodiscard]] static std::optional<RaycastHit>
    raycastFromScreen(const Camera& camera, const glm::vec2& screenPoint, float maxDistance,
                      std::uint32_t mask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider on the masked layers that shares a point with the sphere,
    // in creation order.
    [[nodiscard]] static std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius,
                                                              std::uint32_t mask = kAllLayers,
                                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // The same into a list the caller keeps (cleared first), to reuse its memory.
    static void overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                              std::uint32_t mask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::Ignore);
};

} // namespace engine
