/*
 * Answers ray and sphere queries by walking the whole collider list, without the grid PhysicsWorld
 * builds, so the cost grows with the number of live colliders. Both walks filter through eligible
 * first and only then build a collider's world shape. Nothing is kept between calls.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace engine {
namespace {

// Colliders a query may find: taking part, on a masked layer, and triggers
// only when asked for.
bool eligible(const Collider* c, std::uint32_t mask, QueryTriggers triggers) {
    // Destroyed colliders leave null holes until the next compaction, and queries do not compact,
    // so null is tested first.
    if (!c || !c->simulated()) return false;
    if (c->isTrigger() && triggers == QueryTriggers::Ignore) return false;
    // A layer outside 0..31 gives an empty bit here, so it fails even against kAllLayers.
    return (layerMask(c->layer()) & mask) != 0;
}

} // namespace

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, std::uint32_t mask,
                                           QueryTriggers triggers) {
    const float len = glm::length(ray.direction);
    // The negated comparisons also turn away NaN; an infinite maxDistance passes.
    if (!(len > 1e-12f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return std::nullopt;
    // With a unit direction, the t found below is a distance in world units.
    const glm::vec3 dir = ray.direction / len;
    std::optional<RaycastHit> best;
    const physics::ColliderList all = physics::allColliders();
    for (std::size_t i = 0; i < all.size; ++i) {
        Collider* c = all.data[i];
        if (!eligible(c, mask, triggers)) continue;
        // Each hit shortens the ray for the colliders after it.
        const float limit = best ? best->distance : maxDistance;
        const auto t = physics::raycast(c->worldShape(), ray.origin, dir, limit);
        // At equal distance the earlier hit stays: after one at 5, another at 5 is dropped.
        if (!t || (best && *t >= best->distance)) continue;
        best = RaycastHit{ray.origin + dir * *t, *t, c, &c->gameObject()};
    }
    return best;
}

std::optional<RaycastHit> Physics::raycastFromScreen(const Camera& camera, const glm::vec2& screenPoint,
                                                     float maxDistance, std::uint32_t mask,
                                                     QueryTriggers triggers) {
    return raycast(camera.screenPointToRay(screenPoint), maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const glm::vec3& centre, float radius, std::uint32_t mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(centre, radius, out, mask, triggers);
    return out;
}

void Physics::overlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                            std::uint32_t mask, QueryTriggers triggers) {
    // Cleared before the radius check, so a negative or NaN radius leaves an empty list, not old
    // results.
    out.clear();
    if (!(radius >= 0.0f)) return;
    const physics::WorldShape query = physics::WorldShape::sphere(centre, radius);
    const physics::Aabb queryBox = physics::boundsOf(query);
    const physics::ColliderList all = physics::allColliders();
    for (std::size_t i = 0; i < all.size; ++i) {
        Collider* c = all.data[i];
        if (!eligible(c, mask, triggers)) continue;
        const physics::WorldShape shape = c->worldShape();
        // The cheap box test spares most distant colliders the exact shape test.
        if (queryBox.overlaps(physics::boundsOf(shape)) && physics::overlaps(query, shape)) out.push_back(c);
    }
}

} // namespace engine
