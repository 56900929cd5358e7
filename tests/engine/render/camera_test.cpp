// Camera math without any renderer: world to screen and back, rays through
// screen points, viewports, targets and the choice of the main camera.
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace engine;

namespace {

// Checks the projection math of Camera on a virtual screen of 450 x 800, whose centre (225, 400)
// appears as a plain number in the expectations. The fixture places cameras and measures how far a
// point lies from a ray. One derived fixture sends world points to the screen and back under
// several projections. The other applies a change to a camera that has already projected and
// compares it with a new camera given the same change. The screen size is global, so it is reset
// on both sides of a test.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Display::reset(); } // a 450 x 800 virtual screen
    void TearDown() override { platform::Display::reset(); }

    // The position has to be set before lookAt, which works out the direction from where the
    // object stands at that moment. The component belongs to its object, so the returned pointer
    // is good for as long as the object lives.
    Camera* camera(const glm::vec3& position, const glm::vec3& target, const std::string& name = "Camera") {
        GameObject* o = GameObject::create(name);
        o->transform().setPosition(position);
        o->transform().lookAt(target);
        return o->addComponent<Camera>();
    }

    // Takes away the part of d that runs along the ray and measures what is left, which is right
    // only for a direction of length 1. It measures to the whole line: a point behind the origin
    // can also give 0, so a test that cares about the side must check the sign itself.
    static float distanceToRay(const Ray& r, const glm::vec3& p) {
        const glm::vec3 d = p - r.origin;
        return glm::length(d - r.direction * glm::dot(d, r.direction));
    }

    // As a fixture member it is made anew for each test, before SetUp, and goes after TearDown.
    testsupport::TestEngine t;
};

TEST_F(CameraTest, PointsAheadMapToTheCentreWithTheirDistance) {
    Camera* cam = camera({0, 10, -10}, {0, 0, 0});
    const glm::vec3 s = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(s.x, 225.0f, 1e-3f);
    EXPECT_NEAR(s.y, 400.0f, 1e-3f);
    // From (0, 10, -10) to the origin is sqrt(10 * 10 + 10 * 10), about 14.14. The point lies on
    // the view axis, so depth and straight distance agree here.
    EXPECT_NEAR(s.z, std::sqrt(200.0f), 1e-3f);
    // Behind the camera the distance is negative.
    EXPECT_LT(cam->worldToScreenPoint({0, 20, -20}).z, 0.0f);
}

TEST_F(CameraTest, RightAndUpOfTheCameraAreRightAndUpOnScreen) {
    Camera* cam = camera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 centre = cam->worldToScreenPoint({0, 0, 0});
    EXPECT_GT(cam->worldToScreenPoint({1, 0, 0}).x, centre.x); // +x is to the right looking down +z
    EXPECT_GT(cam->worldToScreenPoint({0, 1, 0}).y, centre.y); // origin at the bottom, y up
}

struct ProjectionCase {
    const char* name;
    bool orthographic;
    // Left, bottom, width and height as fractions of the screen: {0.5, 0, 0.5, 1} is the right
    // half.
    glm::vec4 rect;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(CameraRoundTrip, ScreenPointsGoBackToTheSameWorldPoint) {
    // The camera aims at (0, 0, 2), which is none of the points below, so no point gets by on the
    // screen centre alone.
    Camera* cam = camera({3, 12, -9}, {0, 0, 2});
    cam->setOrthographic(GetParam().orthographic);
    cam->setOrthographicSize(6.0f);
    cam->setRect(GetParam().rect);
    for (const glm::vec3 p :
         {glm::vec3(0, 0, 0), glm::vec3(4, 0, 7), glm::vec3(-5, 1.5f, -2), glm::vec3(2, 3, 10)}) {
        const glm::vec3 s = cam->worldToScreenPoint(p);
        // A screen position alone stands for a whole ray; s.z carries the distance that picks the
        // one point on it.
        const glm::vec3 back = cam->screenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << GetParam().name << " point " << p.x << "," << p.z;
        // The ray through that screen point passes through the point.
        EXPECT_NEAR(distanceToRay(cam->screenPointToRay(glm::vec2(s)), p), 0.0f, 1e-3f) << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraRoundTrip,
                         ::testing::Values(ProjectionCase{"perspective", false, {0, 0, 1, 1}},
                                           ProjectionCase{"orthographic", true, {0, 0, 1, 1}},
                                           ProjectionCase{"right half", false, {0.5f, 0, 0.5f, 1}}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and "right half" has a space. The index keeps them apart:
                             // Persp0, Ortho1, Persp2.
                             return std::string(info.param.orthographic ? "Ortho" : "Persp") +
                                    std::to_string(info.index);
                         });

TEST_F(CameraTest, RayThroughTheScreenCentreHitsTheLookAtPoint) {
    const glm::vec3 target{1, 0, 3};
    Camera* cam = camera({0, 8, -6}, target);
    const Ray ray = cam->screenPointToRay({225.0f, 400.0f});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(distanceToRay(ray, target), 0.0f, 1e-3f);
    EXPECT_GT(glm::dot(ray.direction, target - ray.origin), 0.0f); // towards it, not away
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - cam->transform().position(), cam->transform().forward()),
                cam->nearClip(), 1e-4f);
    // Where it meets the ground (y = 0) is the target.
    const float d = -ray.origin.y / ray.direction.y;
    // d solves origin.y + d * direction.y = 0. The camera stands above the ground and looks down,
    // so direction.y is negative and d comes out positive.
    EXPECT_NEAR(glm::distance(ray.point(d), target), 0.0f, 1e-3f);
}

TEST_F(CameraTest, TheViewportIsAPartOfTheScreen) {
    Camera* cam = camera({0, 0, -10}, {0, 0, 0});
    cam->setRect({0.5f, 0.25f, 0.5f, 0.5f});
    // From 450 x 800: left 0.5 * 450 = 225, bottom 0.25 * 800 = 200, width 225, height 0.5 * 800 =
    // 400.
    EXPECT_EQ(cam->pixelRect(), glm::vec4(225, 200, 225, 400));
    const glm::vec3 s = cam->worldToScreenPoint({0, 0, 0});
    // Screen points count from the corner of the screen, not of the viewport: the viewport's
    // centre is 225 + 225 / 2 = 337.5 across and 200 + 400 / 2 = 400 up.
    EXPECT_NEAR(s.x, 337.5f, 1e-3f);
    EXPECT_NEAR(s.y, 400.0f, 1e-3f);
    EXPECT_NEAR(cam->aspect(), 225.0f / 400.0f, 1e-6f);
}

TEST_F(CameraTest, FollowsTheScreenSizeAndItsTargetTexture) {
    Camera* cam = camera({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(cam->targetSize(), glm::ivec2(450, 800));
    // Nothing is called on the camera here; it must notice the new screen size by itself.
    platform::Display::setVirtualSize(1080, 1920);
    EXPECT_EQ(cam->targetSize(), glm::ivec2(1080, 1920));
    EXPECT_NEAR(cam->worldToScreenPoint({0, 0, 0}).x, 540.0f, 1e-3f);
    // A target texture takes the place of the screen size, and the aspect becomes 256 / 128 = 2.
    cam->setTargetTexture(RenderTexture::create(256, 128));
    EXPECT_EQ(cam->targetSize(), glm::ivec2(256, 128));
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, WiderFieldOfViewBringsPointsTowardTheCentre) {
    Camera* cam = camera({0, 0, -10}, {0, 0, 0});
    cam->setFieldOfView(30.0f);
    const float narrow = cam->worldToScreenPoint({0, 2, 0}).y;
    cam->setFieldOfView(90.0f);
    const float wide = cam->worldToScreenPoint({0, 2, 0}).y;
    EXPECT_GT(narrow, wide);
    // Being lower than the narrow view is not enough: a point flipped below the centre would pass
    // that check too.
    EXPECT_GT(wide, 400.0f);
}

// One running sequence, where each check builds on the state left by the steps before it. A camera
// picked with setAsMain wins while it is enabled; otherwise the answer falls back to a usable
// camera that draws to the screen, or to null when there is none.
TEST_F(CameraTest, MainIsTheChosenCameraWhileItIsEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* texCam = camera({0, 0, 0}, {0, 0, 1}, "ModelView");
    texCam->setTargetTexture(RenderTexture::create(64, 64));
    EXPECT_EQ(Camera::main(), nullptr); // a camera drawing into a texture is never the fallback
    Camera* first = camera({0, 0, 0}, {0, 0, 1}, "First");
    Camera* second = camera({0, 0, 0}, {0, 0, 1}, "Second");
    EXPECT_EQ(Camera::main(), first);
    second->setAsMain();
    EXPECT_EQ(Camera::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // The choice outlives being disabled: second is main again without another setAsMain.
    second->setEnabled(true);
    EXPECT_EQ(Camera::main(), second);
    // No frame runs between this and the next check, so a destroyed camera must stop being main at
    // once.
    destroy(&second->gameObject());
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// The camera keeps its matrices between calls; after any change to what they
// come from, a camera that has projected before must give exactly what a
// camera set up the same way for the first time gives.
struct ChangeCase {
    const char* name;
    // Runs twice in a test, once per camera. A case that touches shared state, such as the screen
    // size, must therefore set a fixed value and not add to the current one.
    std::function<void(Camera&)> change;
    // GoogleTest finds this by its name and prints the case by its label instead of dumping the
    // bytes of the struct.
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class CameraKeptMatrices : public CameraTest, public ::testing::WithParamInterface<ChangeCase> {
protected:
    // A camera under a rig, as the studio views have.
    Camera* rigged(const std::string& name) {
        GameObject* rig = GameObject::create(name + "Rig");
        rig->transform().setPosition({1, 2, 3});
        GameObject* o = GameObject::create(name, rig);
        // Under the unturned rig this is (1, 10, -9) in the world. The rig is placed first and
        // lookAt comes last, so the aim is taken from the final place.
        o->transform().setLocalPosition({0, 8, -12});
        o->transform().lookAt({0, 0, 0});
        return o->addComponent<Camera>();
    }
    // Compares exactly, without a tolerance: the same inputs through the same arithmetic give the
    // same bits, and a tolerance could let slightly stale matrices pass. Both cameras are const
    // here, so any refresh has to happen inside the const methods.
    static void expectSame(const Camera& used, const Camera& fresh) {
        for (const glm::vec3& p : {glm::vec3(0, 0, 0), glm::vec3(3, 1, -2), glm::vec3(-4, 0, 5)}) {
            const glm::vec3 a = used.worldToScreenPoint(p);
            const glm::vec3 b = fresh.worldToScreenPoint(p);
            EXPECT_EQ(a, b) << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
        }
        EXPECT_EQ(used.pixelRect(), fresh.pixelRect());
        EXPECT_EQ(used.viewProjectionMatrix(), fresh.viewProjectionMatrix());
        EXPECT_EQ(used.screenPointToRay({100, 300}).direction, fresh.screenPointToRay({100, 300}).direction);
    }
};

TEST_P(CameraKeptMatrices, FollowChangesOfWhatTheyComeFrom) {
    Camera* used = rigged("Used");
    const glm::vec3 probe{3, 1, -2};
    const glm::vec3 before = used->worldToScreenPoint(probe); // keeps the matrices of before
    const glm::mat4 matrixBefore = used->viewProjectionMatrix();
    GetParam().change(*used);
    // Made only after the change, so this camera has never projected from the earlier state of the
    // one under test.
    Camera* fresh = rigged("Fresh");
    GetParam().change(*fresh);
    expectSame(*used, *fresh);
    // The change really changed the picture (near and far only the depth):
    // the kept matrices would not do.
    EXPECT_TRUE(used->worldToScreenPoint(probe) != before || used->viewProjectionMatrix() != matrixBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CameraKeptMatrices,
    ::testing::Values(ChangeCase{"Moved",
                                 [](Camera& c) {
                                     c.transform().setLocalPosition({2, 9, -11});
                                 }},
                      ChangeCase{"Turned",
                                 [](Camera& c) {
                                     c.transform().lookAt({1, 0, 2});
                                 }},
                      ChangeCase{"RigMoved",
                                 [](Camera& c) {
                                     // Only the parent moves. The camera's own local transform
                                     // stays as it was, so watching that alone would miss this
                                     // change.
                                     c.gameObject().parent()->transform().setPosition({-3, 2, 0});
                                 }},
                      ChangeCase{"RigTurned",
                                 [](Camera& c) {
                                     c.gameObject().parent()->transform().setEulerAngles({0, 30, 0});
                                 }},
                      ChangeCase{"FieldOfView", [](Camera& c) { c.setFieldOfView(35.0f); }},
                      ChangeCase{"NearAndFar",
                                 [](Camera& c) {
                                     c.setNearClip(2.0f);
                                     c.setFarClip(40.0f);
                                 }},
                      ChangeCase{"Orthographic", [](Camera& c) { c.setOrthographic(true); }},
                      ChangeCase{"OrthographicSize",
                                 [](Camera& c) {
                                     // Goes orthographic and projects once before the size
                                     // changes. Otherwise the switch of projection would force new
                                     // matrices anyway and hide a size change that went unnoticed.
                                     c.setOrthographic(true);
                                     (void)c.viewProjectionMatrix();
                                     c.setOrthographicSize(9.0f);
                                 }},
                      ChangeCase{"Viewport",
                                 [](Camera& c) {
                                     // Screen y counts from the bottom, so this is the upper half;
                                     // the aspect changes from 450 / 800 to 450 / 400 along with
                                     // the offset.
                                     c.setRect({0.0f, 0.5f, 1.0f, 0.5f});
                                 }},
                      ChangeCase{"ScreenSize", [](Camera&) { platform::Display::setVirtualSize(1000, 800); }},
                      ChangeCase{"TargetTexture",
                                 [](Camera& c) { c.setTargetTexture(RenderTexture::create(256, 128)); }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

} // namespace
