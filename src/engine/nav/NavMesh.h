// The navigation mesh: the walkable part of the battle ground, built once with
// Recast from the ground triangles and the footprints of the obstacles standing
// on it (leaders, rocks, walls), and queried with Detour. Obstacles are cut out
// of the walkable area and the border of every hole and of the ground is pulled
// in by the agent radius, so an agent's centre may go anywhere on the mesh.
//
//   engine::nav::NavGeometry ground;
//   ground.addGround({-15, -30}, {15, 30});
//   ground.addCylinder({0, 0, 25}, 1.0f);  // the enemy leader
//   auto mesh = engine::nav::NavMesh::build(ground);
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <optional>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::nav {

// Something agents cannot walk through, given by its footprint on the ground.
struct NavObstacleShape {
    enum class Kind { Cylinder, Box };
    Kind kind = Kind::Cylinder;
    glm::vec3 base{0.0f};              // centre of the footprint, on the ground
    float radius = 0.5f;               // cylinders
    glm::vec2 halfExtents{0.5f, 0.5f}; // boxes: half size along their own x and z
    float yawDegrees = 0.0f;           // boxes: turn about the vertical axis
    float height = 2.0f;
};

// What the mesh is built from: walkable triangles (wound counter-clockwise
// when seen from above) and obstacle footprints.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<std::array<int, 3>> triangles;
    std::vector<NavObstacleShape> obstacles;

    // A flat rectangle of ground between two x-z corners at height y.
    NavGeometry& addGround(const glm::vec2& minXZ, const glm::vec2& maxXZ, float y = 0.0f);
    NavGeometry& addCylinder(const glm::vec3& base, float radius, float height = 2.0f);
    NavGeometry& addBox(const glm::vec3& base, const glm::vec2& halfExtents, float yawDegrees = 0.0f,
                        float height = 2.0f);
};

// Recast's parameters in world units. The defaults suit a flat battle field of
// a few tens of metres with soldiers about 0.8 m wide.
struct NavMeshSettings {
    // Size of one voxel across and up. Smaller cells trace obstacles more
    // closely and cost build time (a 30 x 60 field at 0.15 is 200 x 400 cells).
    float cellSize = 0.15f;
    float cellHeight = 0.1f;
    // The agent the mesh is cut for: borders are pulled in by agentRadius;
    // places lower than agentHeight are not walkable.
    float agentRadius = 0.4f;
    float agentHeight = 2.0f;
    // Steps up to maxClimb and slopes up to maxSlopeDegrees are walkable.
    float maxClimb = 0.4f;
    float maxSlopeDegrees = 45.0f;
    // Islands smaller than minRegionSize x minRegionSize cells are dropped;
    // regions under mergeRegionSize squared are merged into their neighbours.
    int minRegionSize = 8;
    int mergeRegionSize = 20;
    // Longest border edge (world units) and how far a simplified border may
    // stray from the voxel outline (in cells).
    float maxEdgeLength = 12.0f;
    float maxEdgeError = 1.3f;
    int vertsPerPolygon = 6;
    // Height detail: sample spacing in cells and allowed error in cell
    // heights. 0: heights come from the polygons' corners alone, exact on flat
    // ground and much cheaper to query (every agent asks every step); raise it
    // for rolling ground.
    float detailSampleDistance = 0.0f;
    float detailSampleMaxError = 1.0f;
};

// A straightened path over the mesh: the corners from start to end.
struct NavPath {
    std::vector<glm::vec3> corners;
    // The end could not be reached; the path ends at the nearest reachable point.
    bool partial = false;
    [[nodiscard]] float length() const noexcept;
};

class NavMesh {
public:
    // How far from the mesh a point may lie and still be snapped onto it, per axis.
    static constexpr glm::vec3 kDefaultSnapExtents{2.0f, 2.0f, 2.0f};

    // Builds the mesh; nullptr (with a log line) when the geometry holds no
    // walkable ground or Recast fails.
    [[nodiscard]] static std::shared_ptr<NavMesh> build(const NavGeometry& geometry,
                                                        const NavMeshSettings& settings = {});

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    [[nodiscard]] const NavMeshSettings& settings() const noexcept { return settings_; }
    [[nodiscard]] int polygonCount() const noexcept { return polygonCount_; }
    [[nodiscard]] const glm::vec3& boundsMin() const noexcept { return boundsMin_; }
    [[nodiscard]] const glm::vec3& boundsMax() const noexcept { return boundsMax_; }

    // The point of the mesh nearest to p within the extents, or none.
    [[nodiscard]] std::optional<glm::vec3> nearestPoint(const glm::vec3& p,
                                                        const glm::vec3& extents = kDefaultSnapExtents) const;
    // True when p lies over the mesh (within half a metre of its surface).
    [[nodiscard]] bool isOnMesh(const glm::vec3& p) const;
    // The path between two points, each snapped onto the mesh first; no corners
    // when either point is too far from the mesh.
    [[nodiscard]] NavPath findPath(const glm::vec3& from, const glm::vec3& to) const;
    // Triangles of the mesh surface, three points each (for drawing it).
    [[nodiscard]] std::vector<glm::vec3> surfaceTriangles() const;

    // Detour access for the crowd.
    [[nodiscard]] const dtNavMesh& detour() const noexcept { return *mesh_; }
    [[nodiscard]] const dtQueryFilter& filter() const noexcept { return *filter_; }

private:
    NavMesh() = default;

    NavMeshSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr; // for the mesh's own queries above
    std::unique_ptr<dtQueryFilter> filter_;
    int polygonCount_ = 0;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

} // namespace engine::nav
