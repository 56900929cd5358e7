// The OpenGL renderer against a real context: draws small scenes and reads the
// pixels back. Runs where a display is available (xvfb-run -a), skips elsewhere.
// With LL_RENDER_SNAPSHOT set to a folder, the showcase scene is saved there as
// a PNG to look at.
#include "support/GlTestWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "support/TempDir.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

// Draws small scenes through Engine and GlRenderer into a real window and compares pixels and draw
// counters with what the scene should give. A test builds its scene with the camera and object
// helpers, runs a frame and then captures, so a change to the scene shows only after another
// frame. Screen points count y from the bottom while pictures count rows from the top, hence the
// kHeight - 1 - y in the lookups. The window holds the context the renderer needs, and the engine
// holds a plain pointer to the renderer, which fixes the order of setup and teardown.
constexpr int kWidth = 180;
constexpr int kHeight = 320;

const glm::vec4 kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 kGreen{0.0f, 1.0f, 0.0f, 1.0f};

class GlRender : public ::testing::Test {
protected:
    // The window comes first because the renderer needs a current context to be created. On a
    // machine without a display the skip leaves SetUp early, with renderer and engine still null;
    // GoogleTest then passes over the test body but still calls TearDown.
    void SetUp() override {
        platform::Display::reset();
        window = std::make_unique<rendertest::GlTestWindow>(kWidth, kHeight);
        if (!window->ok()) GTEST_SKIP() << "no OpenGL window here: " << window->why();
        renderer = GlRenderer::create();
        ASSERT_NE(renderer, nullptr);
        engine = std::make_unique<Engine>();
        engine->addSystem(renderer.get());
    }
    void TearDown() override {
        // The engine is null after a skip, hence the check. The renderer is taken out while both
        // still exist, because the engine was given only a plain pointer and does not own it.
        if (engine) engine->removeSystem(renderer.get());
        engine.reset(); // the scene goes before the renderer and the context
        renderer.reset();
        // The context goes last, since the renderer's GL objects can be deleted only while it
        // exists.
        window.reset();
        platform::Display::reset();
    }

    // A camera at position looking at target.
    Camera* camera(const glm::vec3& position, const glm::vec3& target, const glm::vec4& clear = kBlue) {
        GameObject* o = GameObject::create("Camera");
        o->transform().setPosition(position);
        o->transform().lookAt(target);
        Camera* c = o->addComponent<Camera>();
        c->setBackgroundColor(clear);
        return c;
    }

    // Takes shared pointers, so that many objects can use the very same mesh and material, which
    // is what lets the renderer join them into one draw.
    MeshRenderer* object(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                         const glm::vec3& position) {
        GameObject* o = GameObject::create("Thing");
        o->transform().setPosition(position);
        return o->addComponent<MeshRenderer>(mesh, mat);
    }

    // Advances the clock by the same fixed step every time, so trails and particles do not depend
    // on how fast the machine is.
    void frame() { engine->runFrame(Clock::kFixedDelta); }

    static glm::ivec4 rgba(const Picture& p, int x, int yFromTop) { return glm::ivec4(p.pixel(x, yFromTop)); }

    // Compares red, green and blue and leaves alpha out. The wanted colour is scaled to bytes and
    // rounded, so 0.5 becomes 128; the tolerance takes up the rounding differences between
    // drivers.
    static void expectNear(const glm::ivec4& got, const glm::vec4& want, int tolerance = 3) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], static_cast<int>(want[i] * 255.0f + 0.5f), tolerance) << "channel " << i;
    }

    std::unique_ptr<rendertest::GlTestWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Engine> engine;
};

TEST_F(GlRender, DrawsAColouredBoxOverTheClearColour) {
    camera({0, 0, -5}, {0, 0, 0});
    // Unlit, so the pixel is the material's colour itself and needs no light in the scene.
    object(MeshBuilder().box(glm::vec3(2.0f)).build(), Material::create(kRed, Shading::Unlit), {0, 0, 0});
    frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Picture shot = renderer->captureScreen();
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    expectNear(rgba(shot, kWidth / 2, kHeight / 2), kRed);
    expectNear(rgba(shot, 2, 2), kBlue);
    EXPECT_EQ(renderer->stats().meshDrawCalls, 1);
    // Six faces of two triangles. Faces turned away from the camera are counted too, as the GPU
    // drops them only after the draw is issued.
    EXPECT_EQ(renderer->stats().triangles, 12u);
}

TEST_F(GlRender, BackFacesAreCulledAndDepthDecidesWhatShows) {
    camera({0, 0, -5}, {0, 0, 0});
    // A red box in front of a bigger green one: red in the middle, green around it.
    object(MeshBuilder().box(glm::vec3(1.0f)).build(), Material::create(kRed, Shading::Unlit), {0, 0, -1});
    // This box reaches from z = -0.5 to 2.5 and the red one from -1.5 to -0.5. The green one is
    // also drawn from a later object, so depth and not creation order has to put red in front.
    object(MeshBuilder().box(glm::vec3(3.0f)).build(), Material::create(kGreen, Shading::Unlit), {0, 0, 1});
    frame();
    Picture shot = renderer->captureScreen();
    expectNear(rgba(shot, kWidth / 2, kHeight / 2), kRed);
    // Inside the big box nothing of it shows: its faces all point away.
    camera({0, 0, 1}, {0, 0, 10})->setDepth(1);
    // Both cameras draw now, and the new one, at depth 1, goes over the first. Blue in the middle
    // is its own clear colour: it wiped the red, and the green faces around it were culled.
    frame();
    shot = renderer->captureScreen();
    expectNear(rgba(shot, kWidth / 2, kHeight / 2), kBlue);
}

TEST_F(GlRender, InstancesOfOneMeshAndMaterialAreOneDrawCallEachInItsPlace) {
    camera({0, 0, -12}, {0, 0, 0});
    auto mesh = MeshBuilder().box(glm::vec3(0.3f)).build();
    auto mat = Material::create(kRed, Shading::Unlit);
    for (int i = 0; i < 100; ++i)
        object(mesh, mat, {(i % 10 - 4.5f) * 0.7f, (i / 10 - 4.5f) * 1.0f, 0});
    // Stands in a free spot: the nearest grid boxes are centred at x = 0.35 and y = 0.5 to either
    // side and reach only 0.15 from their centres.
    object(mesh, mat, {0, 0, 0})->setTint(kGreen); // a tint does not split the batch
    frame();
    EXPECT_EQ(renderer->stats().meshDrawCalls, 1);
    EXPECT_EQ(renderer->stats().meshInstances, 101);
    const Picture shot = renderer->captureScreen();
    // Two instances far apart, and a gap between two of them.
    const glm::vec3 a = Camera::main()->worldToScreenPoint({-3.15f, -4.5f, -0.15f});
    // The last box of the grid, i = 99: (9 - 4.5) * 0.7 = 3.15 across and 4.5 up. The z of -0.15
    // is its front face, half of the 0.3 edge.
    const glm::vec3 b = Camera::main()->worldToScreenPoint({3.15f, 4.5f, -0.15f});
    // Halfway between the first two boxes, at -3.15 and -2.45. Their sides end at -3.0 and -2.6,
    // so the background shows here.
    const glm::vec3 gap = Camera::main()->worldToScreenPoint({-2.8f, -4.5f, -0.15f});
    expectNear(rgba(shot, static_cast<int>(a.x), kHeight - 1 - static_cast<int>(a.y)), kRed);
    expectNear(rgba(shot, static_cast<int>(b.x), kHeight - 1 - static_cast<int>(b.y)), kRed);
    expectNear(rgba(shot, static_cast<int>(gap.x), kHeight - 1 - static_cast<int>(gap.y)), kBlue);
}

TEST_F(GlRender, LitFacesTowardTheLightAreBrighter) {
    camera({0, 0, -5}, {0, 0, 0});
    GameObject* sun = GameObject::create("Sun");
    sun->transform().lookAt({1, 0, 0}); // light travelling along +x: the -x face is lit
    // The ambient part keeps the face turned from the light above black, yet well below the lit
    // one.
    sun->addComponent<DirectionalLight>()->setAmbient(glm::vec3(0.2f));
    GameObject* box = GameObject::create("Box");
    box->transform().setEulerAngles({0, 45, 0}); // show the -x and the +z faces... turned toward the camera
    box->addComponent<MeshRenderer>(MeshBuilder().box(glm::vec3(2.0f)).build(),
                                    Material::create(glm::vec4(1.0f), Shading::Lit));
    frame();
    const Picture shot = renderer->captureScreen();
    // The box turned 45 degrees shows two faces: left of centre and right of it.
    const int left = rgba(shot, kWidth / 2 - 20, kHeight / 2).r;
    // The edge between the two faces runs down the middle of the picture, so 20 pixels to either
    // side land on different faces.
    const int right = rgba(shot, kWidth / 2 + 20, kHeight / 2).r;
    EXPECT_NE(left, right);
    // The visible faces point 45 degrees to the left and right of the camera. One meets the light
    // at 45 degrees, the other looks away from it and gets ambient only. Taking max and min leaves
    // open which side of the picture is the bright one.
    EXPECT_GT(std::max(left, right), 150);
    EXPECT_LT(std::min(left, right), 120);
}

TEST_F(GlRender, TransparentMaterialsBlendOverWhatIsBehind) {
    // Cleared to black instead of the usual blue, so blue in the result can come only from the
    // pane.
    camera({0, 0, -5}, {0, 0, 0}, glm::vec4(0, 0, 0, 1));
    object(MeshBuilder().box(glm::vec3(2.0f)).build(), Material::create(kRed, Shading::Unlit), {0, 0, 1});
    object(MeshBuilder().quad({1.0f, 1.0f}).build(),
           Material::create({0, 0, 1, 0.5f}, Shading::Unlit, BlendMode::Transparent), {0, 0, -1});
    frame();
    const Picture shot = renderer->captureScreen();
    // Half of the pane's blue over half of the red behind it. 0.5 has no exact byte value, so the
    // tolerance is a little wider.
    expectNear(rgba(shot, kWidth / 2, kHeight / 2), {0.5f, 0.0f, 0.5f, 1.0f}, 4);
}

TEST_F(GlRender, TexturesShowTheirTopRowAtTheTop) {
    camera({0, 0, -2}, {0, 0, 0});
    Picture pic(2, 2);
    pic.setPixel(0, 0, {255, 0, 0, 255}); // top row red
    pic.setPixel(1, 0, {255, 0, 0, 255});
    pic.setPixel(0, 1, {0, 255, 0, 255}); // bottom row green
    pic.setPixel(1, 1, {0, 255, 0, 255});
    auto tex = Texture::fromPicture(pic);
    // Keeps both halves a flat colour up to the middle; linear filtering would blend red into
    // green there.
    tex->setFilter(Texture::Filter::Nearest);
    auto mat = Material::create(glm::vec4(1.0f), Shading::Unlit);
    mat->setTexture(tex);
    object(MeshBuilder().quad({1.0f, 1.0f}).build(), mat, {0, 0, 0});
    frame();
    const Picture shot = renderer->captureScreen();
    // The quad reaches from -0.5 to 0.5, so 0.3 and -0.3 lie well inside the upper and lower row.
    const glm::vec3 top = Camera::main()->worldToScreenPoint({0, 0.3f, 0});
    const glm::vec3 bottom = Camera::main()->worldToScreenPoint({0, -0.3f, 0});
    expectNear(rgba(shot, static_cast<int>(top.x), kHeight - 1 - static_cast<int>(top.y)), kRed);
    expectNear(rgba(shot, static_cast<int>(bottom.x), kHeight - 1 - static_cast<int>(bottom.y)), kGreen);
}

TEST_F(GlRender, RenderTextureIsDrawnByItsCameraAndShownByTheSpriteBatch) {
    camera({0, 0, -5}, {0, 0, 0}, kBlue);
    // The model view: a green box in the upper half of a 64 x 64 picture on clear black.
    Camera* view = camera({100, 0, -5}, {100, 0, 0}, glm::vec4(0, 0, 0, 0));
    view->gameObject().setLayer(5);
    // Layer 5 is bit 5 of the mask, so this camera sees that layer and nothing else.
    view->setCullingMask(1u << 5);
    auto rt = RenderTexture::create(64, 64);
    view->setTargetTexture(rt);
    MeshRenderer* model = object(MeshBuilder().box({4.0f, 1.5f, 1.0f}).build(),
                                 Material::create(kGreen, Shading::Unlit), {100, 1.2f, 0});
    model->gameObject().setLayer(5);
    // Asked after the view got its texture: a camera that draws into a texture is not picked as
    // main, so this is the screen camera. Its mask is the exact opposite, every layer but 5.
    Camera::main()->setCullingMask(~(1u << 5));
    // The lambda refers to the local rt and runs later, inside frame, so rt must still be alive
    // then.
    renderer->addOverlay([&](SpriteBatch& batch) { batch.drawRect(rt.get(), {0, 0}, {64, 64}); });
    frame();
    EXPECT_EQ(Camera::main()->targetTexture(), nullptr);

    const Picture inside = renderer->captureTexture(*rt);
    ASSERT_EQ(inside.width, 64);
    expectNear(rgba(inside, 32, 12), kGreen);       // near the top
    EXPECT_EQ(rgba(inside, 32, 60), glm::ivec4(0)); // the bottom stays clear
    const Picture shot = renderer->captureScreen();
    // The 64 rows of the sprite start at row kHeight - 64 = 256, so its row 12 is row 268 of the
    // screen.
    expectNear(rgba(shot, 32, kHeight - 64 + 12), kGreen); // drawn at the bottom-left, upright
    expectNear(rgba(shot, 32, kHeight - 4), kBlue);        // clear alpha lets the screen show
    EXPECT_EQ(renderer->stats().cameras, 2);
    EXPECT_EQ(renderer->stats().spriteDrawCalls, 1);
}

TEST_F(GlRender, CustomShaderReadsNamedFloatParameters) {
    // Colours the part of the mesh below the fill line, drops the rest.
    registerMaterialShader("test/fill", R"(
uniform float _Fill;
void main() {
    if (vLocalPos.y + 0.5 > _Fill) discard;
    fragColor = uColor;
}
)");
    camera({0, 0, -3}, {0, 0, 0});
    auto mat = Material::create(kRed, Shading::Unlit);
    mat->setShader("test/fill");
    // Over the quad, vLocalPos.y + 0.5 runs from 0 to 1. At 0.25 the low point, -0.4 + 0.5 = 0.1,
    // is kept and the high one, 0.1 + 0.5 = 0.6, is dropped.
    mat->setFloat("_Fill", 0.25f);
    object(MeshBuilder().quad({1.0f, 1.0f}).build(), mat, {0, 0, 0});
    frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const glm::vec3 low = Camera::main()->worldToScreenPoint({0, -0.4f, 0});
    const glm::vec3 high = Camera::main()->worldToScreenPoint({0, 0.1f, 0});
    Picture shot = renderer->captureScreen();
    expectNear(rgba(shot, static_cast<int>(low.x), kHeight - 1 - static_cast<int>(low.y)), kRed);
    expectNear(rgba(shot, static_cast<int>(high.x), kHeight - 1 - static_cast<int>(high.y)), kBlue);
    // Now 0.6 is below the fill line as well. The new value must reach the shader at the next
    // frame without setting the shader again.
    mat->setFloat("_Fill", 0.9f);
    frame();
    shot = renderer->captureScreen();
    expectNear(rgba(shot, static_cast<int>(high.x), kHeight - 1 - static_cast<int>(high.y)), kRed);
}

TEST_F(GlRender, LinesWithAlphaAboveOneShowOpaque) {
    // Looking straight down leaves open how the view is turned about its axis. The line passes
    // under the camera, so the middle pixel lies on it whichever way that falls out.
    camera({0, 5, 0}, {0, 0, 0}, glm::vec4(0, 0, 0, 1));
    GameObject* o = GameObject::create("Line");
    auto* line = o->addComponent<LineRenderer>();
    line->setPositions({{-1, 0.1f, 0}, {1, 0.1f, 0}});
    line->setWidth(0.4f);
    line->setStartColor({1, 1, 0, 3.0f});
    line->setEndColor({1, 1, 0, 3.0f});
    frame();
    // Lines go through the effect geometry and have a counter of their own, apart from the mesh
    // draws.
    EXPECT_EQ(renderer->stats().effectDrawCalls, 1);
    const Picture shot = renderer->captureScreen();
    expectNear(rgba(shot, kWidth / 2, kHeight / 2), {1, 1, 0, 1});
}

TEST_F(GlRender, ScreenshotIsSavedAsPng) {
    camera({0, 0, -5}, {0, 0, 0});
    frame();
    testsupport::TempDir dir;
    ASSERT_TRUE(renderer->saveScreenshot(dir.file("shot.png")));
    // Loaded again from disk, because the returned true alone says nothing about the size or the
    // contents.
    auto back = Picture::load(dir.file("shot.png"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, kWidth);
    EXPECT_EQ(back->height, kHeight);
    expectNear(rgba(*back, 5, 5), kBlue);
}

TEST_F(GlRender, RenderResolutionDrawsIntoATargetOfThatSize) {
    // Half the window in each direction, so a capture taken from the window and not from the
    // target would have the wrong size.
    platform::Display::setResolution(90, 160);
    Camera* cam = camera({0, 0, -5}, {0, 0, 0});
    object(MeshBuilder().box(glm::vec3(2.0f)).build(), Material::create(kRed, Shading::Unlit), {0, 0, 0});
    frame();
    EXPECT_EQ(cam->targetSize(), glm::ivec2(90, 160));
    const Picture shot = renderer->captureScreen();
    EXPECT_EQ(shot.width, 90);
    EXPECT_EQ(shot.height, 160);
    expectNear(rgba(shot, 45, 80), kRed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A small battlefield of every kind of thing the renderer draws, to look at.
TEST_F(GlRender, ShowcaseScene) {
    // Drawn at the game's portrait size, then stretched over the small window.
    platform::Display::setResolution(450, 800);
    // The same numbers as the resolution set above; the overlay measures from them. The overlay
    // lambda refers to these locals, so it may run only while this test body does.
    const float W = 450, H = 800;
    Camera* cam = camera({0, 9, -11}, {0, 0, 1.5f}, {0.55f, 0.75f, 0.95f, 1});
    cam->setFieldOfView(50);
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, -30, 0});
    sun->addComponent<DirectionalLight>();

    object(MeshBuilder().plane({14, 20}, {0.45f, 0.7f, 0.35f, 1}).build(), Material::create(), {0, 0, 0});
    // Little soldiers: a body, a head and a helmet merged into one mesh per side.
    auto soldier = [](const glm::vec4& side) {
        // The colours sit in the vertices, so body, skin and helmet need no materials of their
        // own, and a whole soldier is one instance of one mesh.
        MeshBuilder b;
        b.capsule(0.3f, 1.1f, side, MeshBuilder::at({0, 0.55f, 0}));
        b.sphere(0.22f, {1.0f, 0.85f, 0.7f, 1}, MeshBuilder::at({0, 1.3f, 0}));
        b.cone(0.25f, 0.3f, side, MeshBuilder::at({0, 1.55f, 0}));
        b.box({0.1f, 0.1f, 0.7f}, {0.6f, 0.6f, 0.65f, 1}, MeshBuilder::at({0.32f, 0.7f, 0.25f}));
        return b.build();
    };
    auto blue = soldier({0.2f, 0.4f, 0.95f, 1});
    auto red = soldier({0.9f, 0.2f, 0.2f, 1});
    // Shared by both sides, the pillar and the crate. Batches still split by mesh, so the 24
    // soldiers cost two draws, one per side.
    auto mat = Material::create();
    for (int i = 0; i < 12; ++i) {
        // i % 6 is the column and i / 6, an integer division, the row: x runs from -3 to 3, with
        // rows at z = -2 and -3.2. The red rows stand at 4 and 5.2.
        object(blue, mat, {-3.0f + (i % 6) * 1.2f, 0, -2.0f - (i / 6) * 1.2f});
        MeshRenderer* r = object(red, mat, {-3.0f + (i % 6) * 1.2f, 0, 4.0f + (i / 6) * 1.2f});
        // The mesh holds its weapon toward +z, so the red side is turned round to face the blue
        // one.
        r->transform().setEulerAngles({0, 180, 0});
    }
    object(MeshBuilder().cylinder(0.6f, 2.0f, {0.8f, 0.75f, 0.6f, 1}).build(), mat, {-5, 1, 1});
    object(MeshBuilder().box({1.5f, 1.5f, 1.5f}, {0.6f, 0.45f, 0.3f, 1}).build(), mat, {5, 0.75f, 1});
    // A glassy dome in front of the red side.
    object(MeshBuilder().sphere(1.2f, glm::vec4(1), glm::mat4(1), 12, 8).build(),
           Material::create({0.5f, 0.9f, 1.0f, 0.45f}, Shading::Lit, BlendMode::Transparent), {2, 1.2f, 2});

    GameObject* lineObject = GameObject::create("Line");
    auto* line = lineObject->addComponent<LineRenderer>();
    line->setPositions({{-4, 0.1f, 0}, {-2, 0.1f, 0.8f}, {0, 0.1f, 0.2f}, {2, 0.1f, 1.0f}, {4, 0.1f, 0.5f}});
    line->setWidth(0.25f);
    line->setAlignment(LineRenderer::Alignment::Ground);
    line->setStartColor({1, 1, 1, 3});
    line->setEndColor({1, 0.9f, 0.2f, 0.3f});

    GameObject* arrow = GameObject::create("Arrow");
    arrow->transform().setPosition({-4.0f, 1.0f, -0.5f});
    auto* trail = arrow->addComponent<TrailRenderer>();
    trail->setTime(0.8f);
    trail->setStartWidth(0.25f);
    Gradient g;
    // Colour keys first, then alpha keys, each a value with its place from 0 to 1: blue all along,
    // with alpha fading from 0.7 to nothing.
    g.setKeys({{{0, 0, 1}, 0}, {{0, 0, 1}, 1}}, {{0.7f, 0}, {0.0f, 1}});
    trail->setColorGradient(g);

    GameObject* smoke = GameObject::create("Smoke");
    smoke->transform().setPosition({-2, 0.5f, 5});
    auto* ps = smoke->addComponent<ParticleSystem>();
    ps->settings().rateOverTime = 60;
    ps->settings().startLifetime = {0.8f, 1.4f};
    ps->settings().startSpeed = {1.0f, 2.5f};
    ps->settings().startSize = {0.3f, 0.6f};
    // A fixed seed gives the same puffs on each run, so saved pictures can be compared.
    ps->settings().seed = 7;
    ps->setStartColor({0.1f, 1.0f, 0.2f, 0.8f});
    GameObject* sparks = GameObject::create("Sparks");
    sparks->transform().setPosition({3, 1.5f, -1});
    auto* burst = sparks->addComponent<ParticleSystem>();
    burst->settings().shape = ParticleSystem::Shape::Sphere;
    // No steady flow: the sparks come from the single burst of 40 at time 0.
    burst->settings().rateOverTime = 0;
    burst->settings().bursts = {{0.0f, 40}};
    burst->settings().startSpeed = {2, 4};
    burst->settings().gravityModifier = 0.3f;
    burst->settings().seed = 3;
    auto additive = Material::create({1, 0.7f, 0.2f, 1}, Shading::Unlit, BlendMode::Additive);
    burst->setMaterial(additive);

    // Interface on top: a bar and a clipped panel.
    renderer->addOverlay([&](SpriteBatch& batch) {
        // Overlay y counts from the bottom, so H - 60 to H - 30 is near the top of the picture.
        // The green bar is drawn second to lie over this dark one, 4 units inside it at the left,
        // top and bottom.
        batch.drawRect(nullptr, {20, H - 60}, {W - 20, H - 30}, {0, 0, 0, 0.5f});
        batch.drawRect(nullptr, {24, H - 56}, {W * 0.6f, H - 34}, {0.2f, 0.9f, 0.3f, 1});
        batch.setClip({10, 10, 60, 30});
        batch.drawRect(nullptr, {0, 0}, {100, 100}, {1, 1, 1, 0.7f});
        // The clip stays in force until it is cleared, so anything drawn after the panel would be
        // cut as well.
        batch.clearClip();
    });

    for (int i = 0; i < 30; ++i) {
        // The trail grows from movement between frames, so the arrow is moved before each one.
        // Over 30 frames it goes from x = -4 to -4 + 29 * 0.25 = 3.25, rising from 1 to 1.58.
        arrow->transform().setPosition({-4.0f + i * 0.25f, 1.0f + 0.02f * i, -0.5f + i * 0.1f});
        frame();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const FrameStats& s = renderer->stats();
    EXPECT_EQ(s.meshDrawCalls, 6); // ground, two soldier meshes, pillar, crate, dome
    EXPECT_GT(s.particles, 20);
    const Picture shot = renderer->captureScreen();
    // Sky at the top, grass at the bottom.
    ASSERT_EQ(shot.width, 450);
    const glm::ivec4 sky = rgba(shot, 225, 2), grass = rgba(shot, 225, 797);
    // Compares channels with each other and not with fixed colours, since the light changes the
    // shade of the grass.
    EXPECT_GT(sky.b, sky.g);
    EXPECT_GT(grass.g, grass.b);
    // The clipped panel covers only its rectangle.
    EXPECT_GT(rgba(shot, 30, 800 - 20).r, 200);
    // This pixel is about 50 up from the bottom, inside the 100 x 100 rectangle but above the
    // clip, so the grass must show unchanged. Under the panel, white at 0.7 alone already gives
    // 178 of 255, and the grass beneath lifts it past 200.
    EXPECT_LT(rgba(shot, 30, 800 - 50).r, 200);
    if (const char* dir = std::getenv("LL_RENDER_SNAPSHOT")) shot.savePng(std::string(dir) + "/showcase.png");
}

} // namespace
