/*
 * Keeps one shared list of enabled obstacles and turns it into a navigation mesh on request.
 * Obstacles enter and leave the list as they are switched on and off; build() reads their
 * footprints at that moment and passes the finished mesh to the current NavSystem. An obstacle's
 * slot_ is its index in the list, so leaving needs no search.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"

#include <cmath>
#include <vector>

namespace engine::nav {
namespace {

// Enabled obstacles, in the order they were enabled (holes where removed).
std::vector<NavMeshObstacle*>& obstacles() {
    static std::vector<NavMeshObstacle*> list;
    return list;
}

} // namespace

NavMeshObstacle* NavMeshObstacle::addCylinder(GameObject& object, float radius, float height) {
    auto* o = object.addComponent<NavMeshObstacle>();
    o->kind = NavObstacleShape::Kind::Cylinder;
    o->radius = radius;
    o->height = height;
    return o;
}

NavMeshObstacle* NavMeshObstacle::addBox(GameObject& object, const glm::vec2& halfExtents, float height) {
    auto* o = object.addComponent<NavMeshObstacle>();
    o->kind = NavObstacleShape::Kind::Box;
    o->halfExtents = halfExtents;
    o->height = height;
    return o;
}

NavMeshObstacle::~NavMeshObstacle() {
    if (slot_ != kNoSlot) obstacles()[slot_] = nullptr;
}

void NavMeshObstacle::onEnable() {
    if (slot_ != kNoSlot) return;
    auto& list = obstacles();
    // Renumbering must follow the erase: with a stale slot_, onDisable() would clear another
    // obstacle's entry.
    if (list.size() >= 64) { // close the holes now and then
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->slot_ = i;
    }
    slot_ = list.size();
    list.push_back(this);
}

void NavMeshObstacle::onDisable() {
    if (slot_ == kNoSlot) return;
    obstacles()[slot_] = nullptr;
    slot_ = kNoSlot;
}

NavObstacleShape NavMeshObstacle::footprint() const {
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec3 forward = t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    NavObstacleShape s;
    s.kind = kind;
    s.base = t.transformPoint(center);
    s.height = height * std::abs(scale.y);
    // The larger horizontal factor keeps the cylinder round under uneven scale: radius 0.5 at
    // scale (2, 1, 3) gives 1.5.
    s.radius = radius * std::max(std::abs(scale.x), std::abs(scale.z));
    s.halfExtents = halfExtents * glm::vec2(std::abs(scale.x), std::abs(scale.z));
    // Yaw runs from +Z toward +X, so a forward of (1, 0, 0) gives 90 degrees.
    s.yawDegrees = glm::degrees(std::atan2(forward.x, forward.z));
    return s;
}

void NavMeshSurface::start() {
    if (buildOnStart) build();
}

bool NavMeshSurface::build() {
    // Works on a copy, so that building again does not add the same obstacles twice.
    NavGeometry all = geometry;
    const Scene* scene = gameObject().scene();
    for (NavMeshObstacle* o : obstacles())
        if (o && o->gameObject().scene() == scene) all.obstacles.push_back(o->footprint());
    std::shared_ptr<NavMesh> mesh = NavMesh::build(all, settings);
    if (!mesh) return false;
    mesh_ = std::move(mesh);
    if (NavSystem* s = NavSystem::current()) s->setNavMesh(mesh_);
    return true;
}

void NavMeshSurface::onDestroy() {
    if (!mesh_) return;
    // Another surface may have set its own mesh since; that one is left in place.
    if (NavSystem* s = NavSystem::current(); s && s->navMesh() == mesh_) s->setNavMesh(nullptr);
    mesh_.reset();
}

} // namespace engine::nav
