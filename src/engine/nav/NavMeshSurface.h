// Scene components that make the navigation mesh of a scene. A NavMeshObstacle
// marks its object as something agents walk around (a leader, a rock): its
// footprint, a cylinder or a box placed by the object's transform, is cut out
// of the mesh. A NavMeshSurface holds the walkable ground of the scene and
// builds the mesh when the scene starts (in start(), once every object of the
// scene is awake), from its ground and the enabled obstacles of its scene, and
// hands it to the navigation system; when the surface goes, so does the mesh.
// The mesh is built once: obstacles that move or appear later do not change it.
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <memory>

namespace engine::nav {

class NavMeshObstacle : public Component {
public:
    NavMeshObstacle() = default;
    // A cylinder standing on the object's origin.
    static NavMeshObstacle* addCylinder(GameObject& object, float radius, float height = 2.0f);
    // A box standing on the object's origin, turned with the object.
    static NavMeshObstacle* addBox(GameObject& object, const glm::vec2& halfExtents, float height = 2.0f);
    ~NavMeshObstacle() override;

    NavObstacleShape::Kind kind = NavObstacleShape::Kind::Cylinder;
    float radius = 0.5f;
    glm::vec2 halfExtents{0.5f, 0.5f};
    float height = 2.0f;
    glm::vec3 center{0.0f}; // offset of the footprint's centre in the object's space

    // The footprint where the object stands now (scaled and turned with it).
    [[nodiscard]] NavObstacleShape footprint() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class NavMeshSurface;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t slot_ = kNoSlot;
};

class NavMeshSurface : public Component {
public:
    NavMeshSurface() = default;
    NavMeshSurface(NavGeometry ground, const NavMeshSettings& settings = {})
        : geometry(std::move(ground)), settings(settings) {}

    NavGeometry geometry; // the ground, and obstacles beside the NavMeshObstacles
    NavMeshSettings settings;
    bool buildOnStart = true;

    // Builds the mesh now and sets it on the navigation system (if there is
    // one). False, with the old mesh kept, when the build fails.
    bool build();
    [[nodiscard]] const std::shared_ptr<NavMesh>& navMesh() const noexcept { return mesh_; }

protected:
    void start() override;
    void onDestroy() override;

private:
    std::shared_ptr<NavMesh> mesh_;
};

} // namespace engine::nav
