// Queries on the current transforms: rays (from the camera to the ground on
// layer 8, layer masks, the distance limit, the nearest of several hits) and
// the colliders overlapping a sphere (area hits).
#include "PhysicsTestSupport.h"

#include "engine/physics/Physics.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr int kGroundLayer = 8;

class Queries : public physicstest::PhysicsFixture {
protected:
    void SetUp() override { platform::Display::reset(); } // a 450 x 800 virtual screen
    void TearDown() override { platform::Display::reset(); }

    // The battle ground: a wide flat box on layer 8 whose top face is y = 0.
    GameObject* ground() {
        GameObject* g = GameObject::create("PlaneGround");
        g->setLayer(kGroundLayer);
        g->transform().setPosition({0, -0.05f, 0});
        g->addComponent<BoxCollider>(glm::vec3(60, 0.1f, 60));
        return g;
    }

    GameObject* ball(const std::string& name, const glm::vec3& at, float radius, int layer = 0) {
        GameObject* o = GameObject::create(name);
        o->setLayer(layer);
        o->transform().setPosition(at);
        o->addComponent<SphereCollider>(radius);
        return o;
    }

    static std::vector<std::string> names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs)
            out.push_back(c->gameObject().name());
        return out;
    }
};

TEST_F(Queries, TheRayThroughTheScreenFindsTheGroundUnderThePointer) {
    ground();
    GameObject* camObject = GameObject::create("Main Camera");
    camObject->transform().setPosition({0, 10, -10});
    camObject->transform().lookAt({0, 0, 0});
    Camera* camera = camObject->addComponent<Camera>();

    const auto centre = Physics::raycastFromScreen(*camera, {225, 400}, 100, layerMask(kGroundLayer));
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->gameObject->name(), "PlaneGround");
    EXPECT_EQ(centre->collider, centre->gameObject->getComponent<BoxCollider>());
    EXPECT_NEAR(centre->point.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(centre->point.z, 0.0f, 1e-3f);
    EXPECT_NEAR(centre->distance, std::sqrt(200.0f) - camera->nearClip(), 1e-3f); // from the near plane

    // Any other screen point lands where the camera says that point is.
    const auto corner = Physics::raycastFromScreen(*camera, {400, 100}, 100, layerMask(kGroundLayer));
    ASSERT_TRUE(corner);
    const glm::vec3 back = camera->worldToScreenPoint(corner->point);
    EXPECT_NEAR(back.x, 400.0f, 0.05f);
    EXPECT_NEAR(back.y, 100.0f, 0.05f);
    EXPECT_NEAR(corner->point.y, 0.0f, 1e-4f);

    // At the top of the screen the ray meets the ground 15 degrees below the
    // horizon, about 38.6 units away: out of a 30-unit reach.
    EXPECT_FALSE(Physics::raycastFromScreen(*camera, {225, 800}, 30, layerMask(kGroundLayer)));
    const auto top = Physics::raycastFromScreen(*camera, {225, 800}, 100, layerMask(kGroundLayer));
    ASSERT_TRUE(top);
    EXPECT_NEAR(glm::distance(top->point, camObject->transform().position()),
                10.0f / std::sin(glm::radians(15.0f)), 1e-2f);
}

TEST_F(Queries, RaysSeeOnlyTheMaskedLayers) {
    ground();
    ball("Soldier", {0, 1, 0}, 0.5f, 0); // in the way, on another layer
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    const auto hit = Physics::raycast(down, 100, layerMask(kGroundLayer));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "PlaneGround");
    EXPECT_EQ(Physics::raycast(down, 100)->gameObject->name(), "Soldier");
    EXPECT_FALSE(Physics::raycast(down, 100, layerMask(3)));
    EXPECT_EQ(layerMask(8), 1u << 8);
    EXPECT_EQ(layerMask(32), 0u);
}

TEST_F(Queries, RaysStopAtTheirDistance) {
    ground();
    const Ray down{{2, 10, 3}, {0, -1, 0}};
    EXPECT_FALSE(Physics::raycast(down, 9.99f, layerMask(kGroundLayer)));
    const auto atLimit = Physics::raycast(down, 10.0f, layerMask(kGroundLayer));
    ASSERT_TRUE(atLimit);
    EXPECT_NEAR(atLimit->distance, 10.0f, 1e-4f);
    EXPECT_FALSE(Physics::raycast(down, -1.0f));
    EXPECT_FALSE(Physics::raycast(Ray{{0, 10, 0}, {0, 0, 0}}, 100)); // no direction
}

TEST_F(Queries, TheNearestHitWinsAndTiesGoToTheOlderCollider) {
    ground();
    ball("Far", {0, 0, 20}, 1.0f, kGroundLayer);
    ball("Near", {0, 0, 10}, 1.0f, kGroundLayer);
    GameObject* crate = GameObject::create("Crate");
    crate->setLayer(kGroundLayer);
    crate->transform().setPosition({0, 0, 15});
    crate->addComponent<BoxCollider>(glm::vec3(2, 2, 2));
    ball("NearTwin", {0, 0, 10}, 1.0f, kGroundLayer);

    const Ray ahead{{0, 0.5f, 0}, {0, 0, 1}};
    const auto hit = Physics::raycast(ahead, 100, layerMask(kGroundLayer));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Near");
    EXPECT_NEAR(hit->distance, 10.0f - std::sqrt(0.75f), 1e-4f);
    EXPECT_NEAR(hit->point.z, 10.0f - std::sqrt(0.75f), 1e-4f);

    // Switched off or deactivated colliders are not there.
    GameObject::create("x"); // keeps creation order honest for what follows
    auto* nearObj = hit->gameObject;
    nearObj->setActive(false);
    EXPECT_EQ(Physics::raycast(ahead, 100, layerMask(kGroundLayer))->gameObject->name(), "NearTwin");
    nearObj->setActive(true);
    nearObj->getComponent<SphereCollider>()->setEnabled(false);
    EXPECT_EQ(Physics::raycast(ahead, 100, layerMask(kGroundLayer))->gameObject->name(), "NearTwin");
}

TEST_F(Queries, TriggersAreSkippedUnlessAskedFor) {
    ground();
    sensor("Range", {0, 0, 0}, 3.0f);
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    EXPECT_EQ(Physics::raycast(down, 100)->gameObject->name(), "PlaneGround");
    EXPECT_EQ(Physics::raycast(down, 100, kAllLayers, QueryTriggers::Include)->gameObject->name(), "Range");
    EXPECT_THAT(names(Physics::overlapSphere({0, 0, 0}, 1)), ElementsAre("PlaneGround"));
    EXPECT_THAT(names(Physics::overlapSphere({0, 0, 0}, 1, kAllLayers, QueryTriggers::Include)),
                ElementsAre("PlaneGround", "Range"));
}

TEST_F(Queries, CollidersTakeTheirObjectsPlaceTurnAndSize) {
    // A crate turned a quarter of a right angle presents its edge.
    GameObject* crate = GameObject::create("Crate");
    crate->transform().setPosition({0, 0, 10});
    crate->transform().setEulerAngles({0, 45, 0});
    crate->addComponent<BoxCollider>(glm::vec3(2, 2, 2));
    auto hit = Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10 - std::sqrt(2.0f), 1e-4f);
    destroy(crate);

    // A unit standing at y = 0.1 with its body's centre 1 above its origin:
    // the top of a 2-high capsule is at 2.1, doubled in size by its parent.
    GameObject* frame = GameObject::create("soldierFrame");
    frame->transform().setLocalScale({2, 2, 2});
    GameObject* unit = GameObject::create("unit", frame);
    unit->transform().setLocalPosition({0, 0.05f, 0});
    unit->addComponent<CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0));
    hit = Physics::raycast(Ray{{0, 10, 0}, {0, -1, 0}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, unit);
    EXPECT_NEAR(hit->point.y, 4.1f, 1e-4f);
    hit = Physics::raycast(Ray{{-10, 2, 0}, {1, 0, 0}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -1.0f, 1e-4f); // radius 0.5, scaled by 2
    // Just below the axis (which runs from y = 1.1 to 3.1) the ray meets the round bottom.
    hit = Physics::raycast(Ray{{-10, 1, 0}, {1, 0, 0}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -std::sqrt(1.0f - 0.01f), 1e-4f);
}

TEST_F(Queries, RaysFollowObjectsMovedSinceTheLastStep) {
    GameObject* b = ball("Moved", {0, 0, 50}, 1.0f);
    world.step();
    b->transform().setPosition({0, 0, 5});
    const auto hit = Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
}

TEST_F(Queries, OverlapSphereFindsCapsulesPartlyInsideInCreationOrder) {
    // Area damage of radius 1.5 around the origin against unit capsules of
    // radius 0.5 and height 2 standing on the ground (centre at y = 1).
    body("Edge", {2.0f, 1, 0});             // touches the area: 2.0 = 1.5 + 0.5
    body("Outside", {2.01f, 1, 0});         // just beyond
    body("Inside", {0.2f, 1, 0.2f});        // fully inside
    body("Partly", {-1.2f, 1, -1.2f});      // centre outside the area, body partly in
    body("Tall", {0, 3.9f, 1.2f}, 0.5f, 6); // reaches down into the area from above
    body("Small", {1.75f, 1, 0}, 0.2f);     // 1.75 - 0.2 = 1.55: just outside
    body("Enemy", {0, 1, -1}, 0.5f)->setLayer(11);
    const std::vector<Collider*> hits = Physics::overlapSphere({0, 1, 0}, 1.5f, layerMask(0));
    EXPECT_THAT(names(hits), ElementsAre("Edge", "Inside", "Partly", "Tall"));
    EXPECT_THAT(names(Physics::overlapSphere({0, 1, 0}, 1.5f, layerMask(11))), ElementsAre("Enemy"));

    // The reusable form clears the list first.
    std::vector<Collider*> out{nullptr, nullptr};
    Physics::overlapSphere({0, 1, 0}, 1.5f, out, layerMask(11));
    EXPECT_THAT(names(out), ElementsAre("Enemy"));
    EXPECT_THAT(Physics::overlapSphere({0, 1, 0}, -1.0f), IsEmpty());
}

} // namespace
