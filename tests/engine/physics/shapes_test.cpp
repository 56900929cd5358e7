// Exact shape tests: overlaps of every shape combination (touching counts), ray
// entry distances, and bounds of turned boxes.
#include "engine/physics/Shapes.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace engine::physics;

namespace {

// The axis is normalised here because angleAxis needs a unit vector, so callers may pass one of
// any length. The matrix turns a box's local axes into world axes: 45 degrees about y carries
// local x to (0.707, 0, -0.707).
glm::mat3 turned(float degrees, const glm::vec3& axis) {
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

// One row of the overlap table, run as a test of its own.
struct OverlapCase {
    // Ends up as part of the gtest test name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    // In the rows, a capsule is given as centre, radius and half the distance between its cap
    // centres; a box as centre, half extents and an optional turn.
    WorldShape a;
    WorldShape b;
    bool expected;
};

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {};

// Each row is asked both ways round, so a single entry such as sphere against box also covers box
// against sphere.
TEST_P(ShapeOverlap, MatchesTheGeometry) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(overlaps(c.a, c.b), c.expected);
    EXPECT_EQ(overlaps(c.b, c.a), c.expected) << "the test must not depend on the order";
}

// A capsule of radius 0.5 standing at the origin, its caps' centres at y = +-0.5
// (height 2).
const WorldShape kBody = WorldShape::capsule({0, 0, 0}, 0.5f, 0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"SpheresTouching", WorldShape::sphere({0, 0, 0}, 1), WorldShape::sphere({3, 0, 0}, 2),
                    true},
        OverlapCase{"SpheresApart", WorldShape::sphere({0, 0, 0}, 1), WorldShape::sphere({3.01f, 0, 0}, 2),
                    false},
        OverlapCase{"ZeroSphereInsideCapsule", WorldShape::sphere({0.2f, 0.9f, 0}, 0), kBody, true},
        OverlapCase{"ZeroSphereOutsideCapsule", WorldShape::sphere({0.6f, 0, 0}, 0), kBody, false},
        OverlapCase{"SphereAtCapsuleSide", WorldShape::sphere({1.5f, 0.4f, 0}, 1), kBody, true},
        OverlapCase{"SphereBesideCapsuleSide", WorldShape::sphere({1.6f, 0.4f, 0}, 1), kBody, false},
        // Above the top cap the gap is measured to the cap's centre (0, 0.5, 0).
        OverlapCase{"SphereOnTopCap", WorldShape::sphere({0, 2.5f, 0}, 1.5f), kBody, true},
        OverlapCase{"SphereAboveTopCap", WorldShape::sphere({0.8f, 2.0f, 0.6f}, 0.9f), kBody, false},
        OverlapCase{"CapsulesSideBySide", kBody, WorldShape::capsule({1, 0.3f, 0}, 0.5f, 0.5f), true},
        OverlapCase{"CapsulesStacked", kBody, WorldShape::capsule({0, 2, 0}, 0.5f, 0.5f), true},
        OverlapCase{"CapsulesStackedApart", kBody, WorldShape::capsule({0, 2.01f, 0}, 0.5f, 0.5f), false},
        OverlapCase{"CapsulesDiagonalApart", kBody, WorldShape::capsule({0.8f, 1.8f, 0}, 0.5f, 0.5f), false},
        OverlapCase{"SphereOnBoxFace", WorldShape::sphere({0, 2, 0}, 1),
                    WorldShape::box({0, 0, 0}, {1, 1, 1}), true},
        OverlapCase{"SphereNearBoxCorner", WorldShape::sphere({1.6f, 1.6f, 1.6f}, 1),
                    WorldShape::box({0, 0, 0}, {1, 1, 1}), false},
        OverlapCase{"SphereNearTurnedBox", WorldShape::sphere({1.6f, 0, 0}, 0.5f),
                    WorldShape::box({0, 0, 0}, {1, 1, 1}, turned(45, {0, 1, 0})), true},
        OverlapCase{"CapsuleStandingOnGround", kBody, WorldShape::box({0, -1.5f, 0}, {50, 0.5f, 50}), true},
        OverlapCase{"CapsuleAboveGround", kBody, WorldShape::box({0, -1.51f, 0}, {50, 0.5f, 50}), false},
        OverlapCase{"CapsuleBesideYawedBox", WorldShape::capsule({2.2f, 3, 0}, 0.5f, 0.5f),
                    WorldShape::box({0, 0, 0}, {1, 3, 1}, turned(45, {0, 1, 0})), false},
        OverlapCase{"CapsuleTouchingYawedBox", WorldShape::capsule({1.9f, 3, 0}, 0.5f, 0.5f),
                    WorldShape::box({0, 0, 0}, {1, 3, 1}, turned(45, {0, 1, 0})), true},
        // A box tilted about z is a diamond whose side edge (at x = 1, y = 0)
        // is nearest to the capsule only at the capsule's middle height.
        OverlapCase{"CapsuleTouchingTiltedBoxEdge", WorldShape::capsule({1.45f, 0, 0}, 0.5f, 1),
                    WorldShape::box({0, 0, 0}, {std::sqrt(2.0f) * 0.5f, std::sqrt(2.0f) * 0.5f, 1},
                                    turned(45, {0, 0, 1})),
                    true},
        OverlapCase{"CapsuleMissingTiltedBoxEdge", WorldShape::capsule({1.55f, 0, 0}, 0.5f, 1),
                    WorldShape::box({0, 0, 0}, {std::sqrt(2.0f) * 0.5f, std::sqrt(2.0f) * 0.5f, 1},
                                    turned(45, {0, 0, 1})),
                    false},
        OverlapCase{"BoxesTouchingFaces", WorldShape::box({0, 0, 0}, {1, 1, 1}),
                    WorldShape::box({2, 0, 0}, {1, 1, 1}), true},
        // Two diamonds, edge over crossed edge: no face axis separates them,
        // only the cross product of the two edges (the vertical).
        OverlapCase{"BoxesSeparatedByEdgeAxis", WorldShape::box({0, 0, 0}, {1, 1, 1}, turned(45, {0, 0, 1})),
                    WorldShape::box({0, 2.9f, 0}, {1, 1, 1}, turned(45, {1, 0, 0})), false},
        OverlapCase{"BoxesCrossedEdgesOverlapping",
                    WorldShape::box({0, 0, 0}, {1, 1, 1}, turned(45, {0, 0, 1})),
                    WorldShape::box({0, 2.75f, 0}, {1, 1, 1}, turned(45, {1, 0, 0})), true},
        OverlapCase{"BoxesCornerIntoFace", WorldShape::box({0, 0, 0}, {1, 1, 1}),
                    WorldShape::box({2.3f, 0, 0}, {1, 1, 1}, turned(45, {0, 1, 0})), true}),
    [](const ::testing::TestParamInfo<OverlapCase>& i) { return std::string(i.param.name); });

// One row of the ray table. The direction may have any length but zero, since the test normalises
// it.
struct RayCase {
    const char* name;
    WorldShape shape;
    glm::vec3 origin;
    glm::vec3 direction;
    // Measured in world units along the normalised direction; an entry at exactly this distance
    // still counts.
    float maxDistance;
    // Distance from the origin to the point of entry, or nullopt where the ray must report no hit.
    std::optional<float> expected;
};

class ShapeRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(ShapeRay, EntersAtTheExpectedDistance) {
    const RayCase& c = GetParam();
    // Normalising makes the returned distance comparable with plain lengths: the direction (0, -1,
    // 1) is sqrt(2) long and would otherwise scale every result.
    const auto t = raycast(c.shape, c.origin, glm::normalize(c.direction), c.maxDistance);
    // This has to be an ASSERT: it ends the test on a mismatch, so c.expected is known to hold a
    // value when it is read below.
    ASSERT_EQ(t.has_value(), c.expected.has_value());
    if (t) {
        EXPECT_NEAR(*t, *c.expected, 1e-4f);
    }
}

// The sides at x and z = +-50 matter too: GroundPastItsEdge starts at z = 45 and is at z = 55 by
// the time it has dropped to y = 0.
const WorldShape kGround = WorldShape::box({0, -0.5f, 0}, {50, 0.5f, 50}); // top face at y = 0
// With a half thickness of 0 a ray enters and leaves at the same distance, and that must still be
// a hit from above and from below.
const WorldShape kPlane = WorldShape::box({0, 0, 0}, {50, 0, 50});         // no thickness

// A ray starting inside a shape reports nothing, neither the start nor the way out. The slanted
// capsule ray aims straight at the top cap's centre (0, 0.5, 0), 5 * sqrt(2) = 7.07 away, so it
// enters one radius earlier at 6.57. The camera ray meets the ground at sqrt(200) = 14.14, which
// is why a reach of 14 finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeRay,
    ::testing::Values(
        RayCase{"SphereFront", WorldShape::sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 100, 4.0f},
        RayCase{"SphereMissedBeside",
                WorldShape::sphere({0, 0, 5}, 1),
                {1.01f, 0, 0},
                {0, 0, 1},
                100,
                std::nullopt},
        RayCase{"SphereBehind", WorldShape::sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, 100, std::nullopt},
        RayCase{
            "SphereFromInside", WorldShape::sphere({0, 0, 0}, 1), {0, 0, 0.5f}, {0, 0, 1}, 100, std::nullopt},
        RayCase{"SphereAtTheLimit", WorldShape::sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 4, 4.0f},
        RayCase{"SphereBeyondTheLimit",
                WorldShape::sphere({0, 0, 5}, 1),
                {0, 0, 0},
                {0, 0, 1},
                3.99f,
                std::nullopt},
        RayCase{"CapsuleSide", kBody, {-5, 0.3f, 0}, {1, 0, 0}, 100, 4.5f},
        RayCase{"CapsuleTopCapFromAbove", kBody, {0, 10, 0}, {0, -1, 0}, 100, 9.0f},
        RayCase{"CapsuleCapEdgeSlanted", kBody, {-5, 5.5f, 0}, {1, -1, 0}, 100, std::sqrt(2.0f) * 5 - 0.5f},
        RayCase{"CapsuleFromInside", kBody, {0, 0.8f, 0}, {1, 0, 0}, 100, std::nullopt},
        RayCase{"GroundFromTheCamera", kGround, {0, 10, -10}, {0, -1, 1}, 100, std::sqrt(200.0f)},
        RayCase{"GroundOutOfReach", kGround, {0, 10, -10}, {0, -1, 1}, 14, std::nullopt},
        RayCase{"GroundLookingUp", kGround, {0, 10, -10}, {0, 1, 1}, 100, std::nullopt},
        RayCase{"GroundPastItsEdge", kGround, {0, 10, 45}, {0, -1, 1}, 100, std::nullopt},
        RayCase{"FlatPlane", kPlane, {3, 4, 3}, {0, -1, 0}, 100, 4.0f},
        RayCase{"FlatPlaneFromBelow", kPlane, {3, -4, 3}, {0, 1, 0}, 100, 4.0f},
        RayCase{"FlatPlaneSkimmed", kPlane, {3, 1, 3}, {1, 0, 0}, 100, std::nullopt},
        RayCase{"TurnedBoxCorner",
                WorldShape::box({0, 0, 5}, {1, 1, 1}, turned(45, {0, 1, 0})),
                {0, 0, 0},
                {0, 0, 1},
                100,
                5 - std::sqrt(2.0f)}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST(ShapeBounds, CoverTurnedBoxesAndUprightCapsules) {
    // Turned 45 degrees about y, half extents of 1 in x and z each add cos 45 + sin 45 = 1.414 to
    // the bounds, while y keeps its 0.5 and tops out at 2 + 0.5 = 2.5.
    const Aabb b = boundsOf(WorldShape::box({1, 2, 3}, {1, 0.5f, 1}, turned(45, {0, 1, 0})));
    EXPECT_NEAR(b.max.x - 1, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.z - 3, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y, 2.5f, 1e-5f);
    const Aabb c = boundsOf(kBody);
    // Vertically the bounds take half the segment plus the radius, 0.5 + 0.5 = 1, and sideways the
    // radius alone. These sums are exact in floats, so they are compared without a tolerance.
    EXPECT_EQ(c.min, glm::vec3(-0.5f, -1.0f, -0.5f));
    EXPECT_EQ(c.max, glm::vec3(0.5f, 1.0f, 0.5f));
}

} // namespace
