#include "NavTestSupport.h"

#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace nav_test {
namespace {

using engine::nav::NavMeshSettings;

float surfaceArea(const NavMesh& mesh) {
    const auto tris = mesh.surfaceTriangles();
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
        area += 0.5f * glm::length(glm::cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i]));
    return area;
}

TEST(NavMeshBuild, CutsObstaclesOutAndPullsBordersInByTheAgentRadius) {
    NavGeometry g = field();
    g.addCylinder({0.0f, 0.0f, 20.0f}, 1.0f);              // a leader
    g.addBox({5.0f, 0.0f, 0.0f}, {2.0f, 1.0f});            // a rock 4 x 2
    g.addBox({-6.0f, 0.0f, -10.0f}, {3.0f, 0.25f}, 45.0f); // a wall turned by 45 degrees
    auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const float r = mesh->settings().agentRadius;
    EXPECT_GT(mesh->polygonCount(), 0);

    EXPECT_TRUE(mesh->isOnMesh({0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(mesh->isOnMesh({-14.0f, 0.0f, 29.0f}));
    // Inside the obstacles, and in the band of one agent radius around them
    // and along the edge of the field.
    EXPECT_FALSE(mesh->isOnMesh({0.0f, 0.0f, 20.0f}));
    EXPECT_FALSE(mesh->isOnMesh({0.0f, 0.0f, 20.0f + 1.0f + r * 0.5f}));
    EXPECT_TRUE(mesh->isOnMesh({0.0f, 0.0f, 20.0f + 1.0f + r + 0.3f}));
    EXPECT_FALSE(mesh->isOnMesh({5.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(mesh->isOnMesh({6.9f, 0.0f, 0.0f}));
    EXPECT_TRUE(mesh->isOnMesh({5.0f, 0.0f, 1.0f + r + 0.3f}));
    EXPECT_FALSE(mesh->isOnMesh({14.9f, 0.0f, 0.0f}));
    // The turned wall runs from (-6 - 2.1, -10 + 2.1) to (-6 + 2.1, -10 - 2.1).
    EXPECT_FALSE(mesh->isOnMesh({-7.5f, 0.0f, -8.5f}));
    EXPECT_FALSE(mesh->isOnMesh({-4.5f, 0.0f, -11.5f}));
    EXPECT_TRUE(mesh->isOnMesh({-7.5f, 0.0f, -11.5f}));

    // The holes, each grown by the agent radius (rounded up to whole cells),
    // take their area out of the surface.
    auto bare = buildMesh(field());
    ASSERT_TRUE(bare);
    const float e = std::ceil(r / mesh->settings().cellSize) * mesh->settings().cellSize;
    const float leader = std::numbers::pi_v<float> * (1.0f + e) * (1.0f + e);
    const float rock = (4.0f + 2 * e) * (2.0f + 2 * e);
    const float wall = (6.0f + 2 * e) * (0.5f + 2 * e);
    const float holes = leader + rock + wall;
    EXPECT_NEAR(surfaceArea(*bare) - surfaceArea(*mesh), holes, 0.15f * holes);
    // The surface lies on the ground.
    for (const glm::vec3& v : mesh->surfaceTriangles())
        ASSERT_NEAR(v.y, 0.0f, 0.02f);
}

TEST(NavMeshBuild, SnapsPointsInsideAHoleToItsRim) {
    NavGeometry g = field();
    g.addCylinder({0.0f, 0.0f, 0.0f}, 1.0f);
    auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const float r = mesh->settings().agentRadius;
    const auto p = mesh->nearestPoint({0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(flatDistance(*p, {0, 0, 0}), 1.0f + r, 0.2f);
    EXPECT_NEAR(p->y, 0.0f, 0.15f);
    // Nothing near enough: no point.
    EXPECT_FALSE(mesh->nearestPoint({0.0f, 0.0f, 80.0f}).has_value());
}

TEST(NavMeshBuild, BadInputIsRefusedWithALogLine) {
    testsupport::LogCapture log;
    EXPECT_EQ(NavMesh::build(NavGeometry{}), nullptr);
    NavGeometry broken = field();
    broken.triangles.push_back({0, 1, 99});
    EXPECT_EQ(NavMesh::build(broken), nullptr);
    NavMeshSettings bad;
    bad.cellSize = 0.0f;
    EXPECT_EQ(NavMesh::build(field(), bad), nullptr);
    // Everything covered by an obstacle: nothing to walk on.
    NavGeometry covered = field();
    covered.addBox({0.0f, 0.0f, 0.0f}, {20.0f, 40.0f});
    EXPECT_EQ(NavMesh::build(covered), nullptr);
    const auto lines = std::count_if(log.lines().begin(), log.lines().end(),
                                     [](const std::string& l) { return l.starts_with("navigation mesh: "); });
    EXPECT_GE(lines, 4);
}

TEST(NavMeshPath, GoesAroundAWallThroughItsGap) {
    // A wall across the field from x = -15 to x = 9, leaving a gap on the +x side.
    NavGeometry g = field();
    g.addBox({-3.0f, 0.0f, 0.0f}, {12.0f, 0.5f});
    auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const glm::vec3 from{-10.0f, 0.0f, -10.0f}, to{-10.0f, 0.0f, 10.0f};
    const auto path = mesh->findPath(from, to);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_FALSE(path.partial);
    EXPECT_NEAR(flatDistance(path.corners.front(), from), 0.0f, 0.05f);
    EXPECT_NEAR(flatDistance(path.corners.back(), to), 0.0f, 0.05f);
    // It turns at the end of the wall, clear of it by about the agent radius.
    bool throughGap = false;
    for (const auto& c : path.corners)
        if (c.x > 9.0f && std::abs(c.z) < 1.5f) throughGap = true;
    EXPECT_TRUE(throughGap);
    EXPECT_GT(path.length(), 2.0f * std::hypot(19.0f, 10.0f) - 0.5f);
    // No leg cuts through the wall.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        for (float t = 0.0f; t <= 1.0f; t += 0.02f) {
            const glm::vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
            EXPECT_FALSE(p.x < 9.0f + 0.2f && std::abs(p.z) < 0.5f + 0.2f)
                << "leg " << i << " at " << p.x << ", " << p.z;
        }
}

TEST(NavMeshPath, EndsAtTheNearestReachablePointWhenWalledOff) {
    // A closed pen of four walls around (0, 10).
    NavGeometry g = field();
    g.addBox({0.0f, 0.0f, 6.0f}, {4.5f, 0.5f});
    g.addBox({0.0f, 0.0f, 14.0f}, {4.5f, 0.5f});
    g.addBox({-4.0f, 0.0f, 10.0f}, {0.5f, 4.5f});
    g.addBox({4.0f, 0.0f, 10.0f}, {0.5f, 4.5f});
    auto mesh = buildMesh(g);
    ASSERT_TRUE(mesh);
    const auto path = mesh->findPath({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 10.0f});
    ASSERT_FALSE(path.corners.empty());
    EXPECT_TRUE(path.partial);
    // It ends outside the pen, against its wall nearest to the goal.
    const glm::vec3 end = path.corners.back();
    EXPECT_TRUE(std::abs(end.x) > 4.5f || end.z < 5.5f || end.z > 14.5f) << end.x << ", " << end.z;
    EXPECT_LT(flatDistance(end, {0.0f, 0.0f, 10.0f}), 5.5f);
}

} // namespace
} // namespace nav_test
