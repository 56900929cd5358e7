// The headless renderer: the registry the render components keep, the
// statistics of what would be drawn, overlays, captures and the rest of the
// renderer's frame without any GL.
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Runs the engine with a NullRenderer as one of its systems and reads back what a frame would have
// drawn. Each test builds objects through the fixture's helpers, advances frames with t.steps and
// then looks at the render registry, the frame statistics, the overlay calls or the captured
// pictures. Render components enter the registry when they are enabled, and the statistics
// describe the latest frame, so changes to the scene show in them only after another step. The
// shared meshes and materials matter for the counts, since draws are grouped by mesh and material.
class NullRendererTest : public ::testing::Test {
protected:
    // The display is reached through static calls and so is shared between tests. It is reset on
    // both sides, because the size checks below expect the state that a reset leaves.
    void SetUp() override {
        platform::Display::reset();
        t.engine.addSystem(&renderer);
    }
    void TearDown() override { platform::Display::reset(); }

    Camera* camera(const glm::vec3& position = {0, 10, -10}) {
        GameObject* o = GameObject::create("Camera");
        o->transform().setPosition(position);
        o->transform().lookAt({0, 0, 0});
        return o->addComponent<Camera>();
    }
    MeshRenderer* unit(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                       GameObject* parent = nullptr) {
        return GameObject::create("Unit", parent)->addComponent<MeshRenderer>(mesh, mat);
    }

    testsupport::TestEngine t;
    NullRenderer renderer;
    std::shared_ptr<Mesh> box = MeshBuilder().box(glm::vec3(1)).build();
    std::shared_ptr<Mesh> ball = MeshBuilder().sphere(0.5f).build();
    std::shared_ptr<Material> red = Material::create({1, 0, 0, 1});
    std::shared_ptr<Material> blue = Material::create({0, 0, 1, 1});
};

TEST_F(NullRendererTest, TheRegistryFollowsEnablingDisablingAndDestruction) {
    auto& list = render::registry().meshRenderers;
    // Reads the list afresh on each call, so every check sees the registry as it is at that
    // moment.
    const auto reg = [&] { return list.items(); };
    GameObject* squad = GameObject::create("Squad");
    MeshRenderer* a = unit(box, red, squad);
    MeshRenderer* b = unit(box, red, squad);
    EXPECT_EQ(reg(), (std::vector<MeshRenderer*>{a, b}));
    a->setEnabled(false);
    EXPECT_EQ(reg(), (std::vector<MeshRenderer*>{b}));
    squad->setActive(false);
    EXPECT_TRUE(reg().empty());
    // Only b returns: a was disabled on its own, and waking the parent does not undo that.
    squad->setActive(true);
    EXPECT_EQ(reg(), (std::vector<MeshRenderer*>{b}));
    // The list is checked without a step in between, so a destroyed object's renderer must leave
    // the registry at once.
    destroy(&b->gameObject());
    EXPECT_TRUE(reg().empty());
    // Objects built inside a construction join once they wake.
    t.engine.beginConstruction();
    MeshRenderer* c = unit(box, red);
    EXPECT_TRUE(reg().empty());
    t.engine.endConstruction();
    EXPECT_EQ(reg(), (std::vector<MeshRenderer*>{c}));
}

TEST_F(NullRendererTest, TheRegistryKeepsEnablingOrderWhileRenderersComeAndGo) {
    // Taking renderers out leaves holes that are closed later; the list read
    // must always be the enabled ones in the order they were enabled.
    auto& list = render::registry().meshRenderers;
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 6; ++i)
        r.push_back(unit(box, red));
    r[1]->setEnabled(false);
    r[4]->setEnabled(false);
    r[1]->setEnabled(true); // back at the end
    // Starting from 0 1 2 3 4 5, taking out 1 and 4 leaves 0 2 3 5, and enabling 1 again puts it
    // last rather than back in its old place.
    EXPECT_EQ(list.items(), (std::vector<MeshRenderer*>{r[0], r[2], r[3], r[5], r[1]}));
    // More holes than renderers left: closed at once, and still in order.
    for (MeshRenderer* m : {r[0], r[2], r[3], r[5]})
        m->setEnabled(false);
    // Only r[1] is left at this point, so enabling r[4] and then r[2] gives 1 4 2, whatever places
    // they held before.
    r[4]->setEnabled(true);
    r[2]->setEnabled(true);
    r[2]->setEnabled(true); // enabling twice lists it once
    EXPECT_EQ(list.items(), (std::vector<MeshRenderer*>{r[1], r[4], r[2]}));
}

TEST_F(NullRendererTest, StatisticsCountWhatWouldBeDrawn) {
    camera();
    // Odd numbers are boxes and even ones balls. Every fifth is blue, which falls on both kinds in
    // turn (0 a ball, 5 a box), so each mesh comes in both colours: 20 red and 5 blue of each.
    for (int i = 0; i < 50; ++i)
        unit(i % 2 ? box : ball, i % 5 == 0 ? blue : red);
    t.steps(1);
    const FrameStats& s = renderer.stats();
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.meshDrawCalls, 4); // box/red, box/blue, ball/red, ball/blue
    EXPECT_EQ(s.meshInstances, 50);
    EXPECT_EQ(s.objects, 50);
    // 25 boxes, 25 balls.
    EXPECT_EQ(s.triangles, 25u * 12 + 25u * 80);
    EXPECT_EQ(s.drawCalls, 4);
}

TEST_F(NullRendererTest, SwappingAMaterialMovesTheRendererToAnotherBatch) {
    camera();
    MeshRenderer* a = unit(box, red);
    unit(box, red);
    t.steps(1);
    EXPECT_EQ(renderer.stats().meshDrawCalls, 1);
    // The two boxes shared one batch; with different materials they need two, although the mesh is
    // still the same.
    a->setMaterial(blue);
    t.steps(1);
    EXPECT_EQ(renderer.stats().meshDrawCalls, 2);
    a->setTint({1, 1, 1, 0.5f}); // a tint alone does not split batches
    // The tint from the line above stays set while the material goes back to red, so the single
    // batch counted next holds two differently tinted boxes.
    a->setMaterial(red);
    t.steps(1);
    EXPECT_EQ(renderer.stats().meshDrawCalls, 1);
}

TEST_F(NullRendererTest, EffectsAreCountedAndBatchedByMaterial) {
    camera();
    auto* line = GameObject::create("Line")->addComponent<LineRenderer>();
    line->setPositions({{0, 0, 0}, {1, 0, 0}, {2, 0, 1}});
    GameObject::create("Dot")->addComponent<LineRenderer>()->setPositionCount(1); // too short to draw
    GameObject* arrow = GameObject::create("Arrow");
    // One second outlasts the five short steps below, so no part of the trail fades before it is
    // counted.
    arrow->addComponent<TrailRenderer>()->setTime(1.0f);
    auto* ps = GameObject::create("Smoke")->addComponent<ParticleSystem>();
    ps->settings().rateOverTime = 0.0f;
    // With the rate at 0 this burst is the only source of particles, and the 10 s lifetime keeps
    // all 12 alive until the count.
    ps->settings().bursts = {{0.0f, 12}};
    ps->settings().startLifetime = 10.0f;
    for (int i = 0; i < 5; ++i) {
        // Every step puts the arrow somewhere new, the first by lifting it to y = 1, so the trail
        // gains one segment per step.
        arrow->transform().setPosition({i * 0.5f, 1, 0});
        t.steps(1);
    }
    const FrameStats& s = renderer.stats();
    EXPECT_EQ(s.particles, 12);
    EXPECT_EQ(s.objects, 3);         // the line, the trail, the particles
    EXPECT_EQ(s.effectDrawCalls, 2); // strips share the default material; particles are soft dots
    // Each segment and each particle is two triangles: 4 + 10 + 24 = 38. The one-point line adds
    // neither triangles nor an object.
    EXPECT_EQ(s.triangles, 2u * 2 + 2u * 5 + 2u * 12); // 2 + 5 segments, 12 squares
}

TEST_F(NullRendererTest, CamerasDrawOnlyTheLayersInTheirMask) {
    Camera* main = camera();
    Camera* view = camera({50, 0, -5});
    view->setTargetTexture(RenderTexture::create(128, 128));
    // The masks are complements: this camera sees layer 5 alone and the main one everything else.
    // Each object is therefore drawn by one camera, and the totals add up over both: 12 for the
    // box and 80 for the ball.
    view->setCullingMask(1u << 5);
    main->setCullingMask(~(1u << 5));
    unit(box, red);
    unit(ball, red)->gameObject().setLayer(5);
    t.steps(1);
    const FrameStats& s = renderer.stats();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_EQ(s.meshDrawCalls, 2);
    EXPECT_EQ(s.triangles, 12u + 80u);
}

TEST_F(NullRendererTest, NothingIsDrawnWithoutACameraOrWithStatisticsOff) {
    unit(box, red);
    t.steps(1);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    camera();
    // There is a camera and a box by now, so a zero after this step comes from the switch and not
    // from an empty scene.
    renderer.setStatisticsEnabled(false);
    t.steps(1);
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    renderer.setStatisticsEnabled(true);
    t.steps(1);
    EXPECT_EQ(renderer.stats().drawCalls, 1);
}

TEST_F(NullRendererTest, OverlaysRunInOrderAfterTheSceneAndCanBeRemoved) {
    std::vector<std::string> calls;
    // Declared ahead of the overlay and captured by reference, because the id exists only once
    // addOverlay has returned, which is after the lambda was made.
    int selfRemoving = 0;
    renderer.addOverlay(
        [&](SpriteBatch& b) {
            calls.push_back("hud");
            b.drawRect(nullptr, {0, 0}, {10, 10});
        },
        10);
    renderer.addOverlay(
        [&](SpriteBatch& b) {
            calls.push_back("back");
            EXPECT_TRUE(b.drawing());
            EXPECT_EQ(b.targetSize(), glm::ivec2(450, 800));
        },
        -5);
    selfRemoving = renderer.addOverlay(
        [&](SpriteBatch&) {
            calls.push_back("once");
            // Removes an overlay while the overlays are being run, so the loop that calls them has
            // to cope with the list changing under it.
            renderer.removeOverlay(selfRemoving);
        },
        10);
    t.steps(2);
    // Lower numbers run first, and the two overlays at 10 keep the order they were added in. The
    // second frame lacks "once", which took itself out during the first.
    EXPECT_EQ(calls, (std::vector<std::string>{"back", "hud", "once", "back", "hud"}));
    // Counts for the second frame alone: the one rectangle hud draws is one sprite draw call and
    // two triangles. No camera exists here, so overlays do not depend on one.
    EXPECT_EQ(renderer.stats().spriteDrawCalls, 1);
    EXPECT_EQ(renderer.stats().triangles, 2u);
}

TEST_F(NullRendererTest, CapturesHaveTheScreenSizeAndTheClearColour) {
    camera()->setBackgroundColor({0, 0, 1, 1});
    t.steps(1);
    const Picture whole = renderer.captureScreen();
    EXPECT_EQ(whole.width, 450);
    EXPECT_EQ(whole.height, 800);
    EXPECT_EQ(whole.pixel(10, 10), glm::u8vec4(0, 0, 255, 255));
    // Sizes are truncated and the rectangle is cut to the screen.
    const Picture part = renderer.captureScreen({400.0f, 700.0f, 99.9f, 50.5f});
    // The width 99.9 is truncated to 99 and then cut to the 450 - 400 = 50 pixels left on the
    // screen. The height 50.5 becomes 50, which fits in the 100 rows left.
    EXPECT_EQ(part.width, 50);
    EXPECT_EQ(part.height, 50);
    // Starts at x = 500, beyond the 450 pixel width, so nothing remains after cutting.
    EXPECT_TRUE(renderer.captureScreen({500, 0, 10, 10}).empty());
    auto rt = RenderTexture::create(32, 16);
    const Picture texture = renderer.captureTexture(*rt);
    EXPECT_EQ(texture.width, 32);
    EXPECT_EQ(texture.height, 16);
}

TEST_F(NullRendererTest, EndOfFrameCapturesRunOnceAfterTheFrame) {
    camera();
    int calls = 0;
    renderer.captureAtEndOfFrame(
        [&](Picture p) {
            ++calls;
            EXPECT_EQ(p.width, 100);
        },
        glm::vec4(0, 0, 100, 100));
    // The request is only queued; the callback runs when the next frame ends and is then dropped,
    // so the second step leaves the count at 1.
    EXPECT_EQ(calls, 0);
    t.steps(1);
    EXPECT_EQ(calls, 1);
    t.steps(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(NullRendererTest, KnowsItIsCurrentAndCountsLightingRefreshes) {
    EXPECT_EQ(Renderer::current(), &renderer);
    EXPECT_TRUE(renderer.headless());
    renderer.refreshEnvironmentLighting();
    EXPECT_EQ(renderer.environmentRefreshes(), 1);
    {
        NullRenderer other;
        // A newly built renderer becomes the current one, and its destruction at the end of this
        // block hands that role back to the fixture's.
        EXPECT_EQ(Renderer::current(), &other);
    }
    EXPECT_EQ(Renderer::current(), &renderer);
}

} // namespace
