// A contact sheet of the content kit, drawn by the OpenGL renderer: the nine
// soldiers in both side colours, the leaders, the projectiles and effects,
// the props, and the badge and card pictures. Runs where a display is there
// (xvfb-run -a -s "-screen 0 1080x1920x24"), skips elsewhere. The sheet is
// saved to $LL_MODELS_SNAPSHOT (a PNG path) when set. LL_SHOWCASE_STATE
// (idle, walk, attack, death, win) and LL_SHOWCASE_TIME (seconds into it)
// pose every model, to look at the clips.
#include "support/GlTestWindow.h"

#include "content/models/Effects.h"
#include "content/models/Leaders.h"
#include "content/models/ModelKit.h"
#include "content/models/Props.h"
#include "content/models/Soldiers.h"
#include "content/models/Textures.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;
namespace models = content::models;

namespace {

// Window size in pixels, which the layouts below add up to: the contact sheet has five rows of 300
// above a band of 420, the detail sheet five rows of 384, both 1920 high.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Cell {
    glm::vec4 rect; // pixels: x, y from the bottom, width, height
};

// Holds the window, renderer, engine and animation system of one test, built in that order and
// taken down in reverse. A test calls stage() for a cell, builds a model on it, and then calls
// frame() or places the camera itself before it starts the next stage.
class Showcase : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Display::reset();
        window = std::make_unique<rendertest::GlTestWindow>(kWidth, kHeight);
        // The skip leaves SetUp at once, so renderer, eng and animation stay null. gtest still
        // calls TearDown, which has to cope with that.
        if (!window->ok()) GTEST_SKIP() << "no OpenGL window here: " << window->why();
        renderer = GlRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng = std::make_unique<Engine>();
        // The engine gets a plain pointer; the fixture keeps ownership and must take the renderer
        // out again before destroying it.
        eng->addSystem(renderer.get());
        animation = std::make_unique<anim::AnimationSystem>(*eng);
        // The registry outlives a test, so it is cleared here to make this test build its own
        // textures.
        content::textures::clear();
    }
    void TearDown() override {
        // Textures are dropped first, while the window and renderer still exist.
        content::textures::clear();
        animation.reset();
        // Null when SetUp skipped. Otherwise the renderer leaves the engine before either of them
        // is destroyed.
        if (eng) eng->removeSystem(renderer.get());
        eng.reset();
        renderer.reset();
        // Goes after the renderer, so that the OpenGL window is there for as long as the renderer
        // is.
        window.reset();
        platform::Display::reset();
    }

    // A stage far from the others with its own camera looking at what is put on it.
    GameObject* stage(const glm::vec4& rect, const glm::vec4& sky, float groundRadius = 1.6f) {
        // All stages share one scene, at x = 0, 200, 400 and so on, which keeps a cell's model out
        // of its neighbours' close-up views.
        const glm::vec3 origin(static_cast<float>(stages_++) * 200.0f, 0.0f, 0.0f);
        GameObject* s = GameObject::create("Stage");
        s->transform().setPosition(origin);
        // A radius of 0 asks for a stage without ground, as the projectile cell does.
        if (groundRadius > 0.0f) {
            GameObject* g = GameObject::create("Ground", s);
            MeshBuilder b;
            b.cylinder(groundRadius, 0.1f, {0.55f, 0.82f, 0.42f, 1.0f}, MeshBuilder::at({0, -0.05f, 0}), 24);
            // The inner disc is slightly taller and set slightly higher than the outer one, so its
            // lighter top shows clearly instead of sharing a plane with it.
            b.cylinder(groundRadius * 0.96f, 0.102f, {0.62f, 0.88f, 0.48f, 1.0f},
                       MeshBuilder::at({0, -0.049f, 0}), 24);
            static auto ground = b.build();
            g->transform().setLocalScale(glm::vec3(groundRadius / 1.6f));
            g->addComponent<MeshRenderer>(ground, models::modelMaterial());
        }
        // Not made a child of the stage, so the stage's last child is still the model when frame()
        // looks for it.
        GameObject* camObj = GameObject::create("Camera");
        Camera* cam = camObj->addComponent<Camera>();
        // The camera takes fractions of the window, not pixels: x = 432 becomes 432 / 1080 = 0.4.
        cam->setRect({rect.x / kWidth, rect.y / kHeight, rect.z / kWidth, rect.w / kHeight});
        cam->setBackgroundColor(sky);
        cam->setFieldOfView(28.0f);
        cams_.push_back(cam);
        return s;
    }

    // Points the stage's camera at what stands on it, from the front and above.
    void frame(GameObject* s, float yawDeg = 25.0f, float pitchDeg = 18.0f, float zoom = 1.0f) {
        // Takes the camera of the latest stage, whatever s is, so this must be called before the
        // next stage() call.
        Camera* cam = cams_.back();
        // Frames the last thing put on the stage (not its ground).
        GameObject* subject = s->child(s->childCount() - 1);
        const Bounds b = models::modelBounds(subject);
        // Adds the bounds' centre to the subject's position, so the bounds are taken as relative
        // to the subject.
        const glm::vec3 centre = subject->transform().position() + b.center();
        const float radius = glm::length(b.size()) * 0.5f;
        // A sphere around the bounds just fits the view at radius / sin(half the field of view);
        // 0.82 moves closer than that. With radius 1 and 28 degrees this is 1 / 0.242 * 0.82,
        // about 3.4, and a zoom of 0.85 moves it back to about 4.
        const float dist = radius / std::sin(glm::radians(cam->fieldOfView() * 0.5f)) * 0.82f / zoom;
        const float yaw = glm::radians(yawDeg), pitch = glm::radians(pitchDeg);
        // A unit vector from the subject towards the camera: yaw 0 looks from +z, and a positive
        // pitch raises the camera.
        const glm::vec3 dir(std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                            std::cos(yaw) * std::cos(pitch));
        cam->transform().setPosition(centre + dir * dist);
        cam->transform().lookAt(centre);
    }

    // Leaves the model as it is when no state is set or it has no animator.
    void pose(GameObject* model) {
        const char* state = std::getenv("LL_SHOWCASE_STATE");
        if (!state || !*state) return;
        const char* t = std::getenv("LL_SHOWCASE_TIME");
        auto* a = model->getComponent<anim::Animator>();
        if (!a) return;
        const float len = a->controller()
                              ->states()[static_cast<std::size_t>(a->controller()->stateIndex(state))]
                              .clip->effectiveLength();
        // play() takes a fraction of the clip, so seconds are divided by its effective length: 0.3
        // s into a 1.2 s clip is 0.25. Without a time the clip is shown halfway through.
        a->play(state, t ? static_cast<float>(std::atof(t)) / len : 0.5f);
    }

    std::unique_ptr<rendertest::GlTestWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<Engine> eng;
    std::unique_ptr<anim::AnimationSystem> animation;
    // One camera for each stage, in the order they were made; the last is the one being set up.
    // The pointers do not own the cameras.
    std::vector<Camera*> cams_;
    // The soldiers and leaders of the contact sheet, collected so that pose() can be applied to
    // them just before the shot.
    std::vector<GameObject*> models_;
    int stages_ = 0;
};

// Builds the scene in two parts, because the effects must be caught early while the models have
// run for a while, then draws the pictures over it and takes the shot.
TEST_F(Showcase, DrawsTheWholeKit) {
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, 150, 0});
    sun->addComponent<DirectionalLight>();

    const glm::vec4 skyBlue{0.72f, 0.86f, 0.98f, 1.0f}, skyRed{0.99f, 0.86f, 0.80f, 1.0f};
    const float cw = kWidth / 5.0f, ch = 300.0f;
    // Two rows of soldiers per side: five, then four.
    for (int force = 0; force < 2; ++force) {
        for (int i = 0; i < models::kSoldierTypeCount; ++i) {
            // Side 0 takes rows 0 and 1, side 1 rows 2 and 3. For example, force 1 and i = 7 give
            // row 3, column 2, a cell at x = 432 and y = 1920 - 4 * 300 = 720.
            const int row = force * 2 + i / 5, col = i % 5;
            const glm::vec4 rect{col * cw, kHeight - (row + 1) * ch, cw, ch};
            // The ground grows with the type: type 8 gets the widest, 3 and 7 a middle one, the
            // others the smallest.
            GameObject* s = stage(rect, force == 0 ? skyBlue : skyRed,
                                  i == 8             ? 2.4f
                                  : i == 3 || i == 7 ? 1.5f
                                                     : 1.1f);
            models_.push_back(models::buildSoldier(s, i, force));
            frame(s, 25.0f, 18.0f, 0.85f);
        }
    }
    // The free cell of each side's second row: the chest, open, and the potion.
    {
        GameObject* s = stage({4 * cw, kHeight - 2 * ch, cw, ch}, skyBlue, 1.0f);
        models::setChestOpen(models::buildChest(s), true);
        frame(s, 30.0f, 25.0f);
        s = stage({4 * cw, kHeight - 4 * ch, cw, ch}, skyRed, 0.7f);
        models::buildPotion(s);
        frame(s, 20.0f, 15.0f, 0.8f);
    }
    // Leaders.
    const float lw = kWidth / 5.0f, ly = kHeight - 5 * ch;
    for (int force = 0; force < 2; ++force) {
        GameObject* s = stage({force * lw, ly, lw, ch}, force == 0 ? skyBlue : skyRed, 1.6f);
        models_.push_back(models::buildLeader(s, force));
        frame(s, 25.0f, 12.0f);
    }
    // Projectile looks side by side, flying to the right.
    GameObject* shots = stage({2 * lw, ly, lw, ch}, {0.25f, 0.3f, 0.45f, 1.0f}, 0.0f);
    for (int i = 0; i < 4; ++i) {
        GameObject* b = models::buildProjectile(shots);
        // The heights are 2.0, 0.9, -0.2 and -1.3. Their middle is 0.35, which is the height the
        // camera below uses.
        b->transform().setLocalPosition({0, 2.0f - i * 1.1f, 0});
        b->transform().setLocalEulerAngles({0, -90, 0});
        // A projectile carries its looks as children, so each copy has a different one switched
        // on.
        b->child(static_cast<std::size_t>(i))->setActive(true);
    }
    {
        Camera* cam = cams_.back();
        cam->transform().setPosition(shots->transform().position() + glm::vec3(0, 0.35f, 9.5f));
        cam->transform().lookAt(shots->transform().position() + glm::vec3(0, 0.35f, 0));
    }

    // Runs the scene before the effects exist, so these 30 frames do not use up their short life.
    for (int i = 0; i < 30; ++i)
        eng->runFrame(Clock::kFixedDelta);

    // Effects started late so they are still bursting in the shot.
    GameObject* fx = stage({3 * lw, ly, lw, ch}, {0.25f, 0.3f, 0.45f, 1.0f}, 1.4f);
    models::buildAoeBlast(fx);
    {
        Camera* cam = cams_.back();
        cam->transform().setPosition(fx->transform().position() + glm::vec3(0, 3.0f, 7.0f));
        cam->transform().lookAt(fx->transform().position() + glm::vec3(0, 0.6f, 0));
    }
    GameObject* fx2 = stage({4 * lw, ly, lw, ch}, {0.25f, 0.3f, 0.45f, 1.0f}, 1.0f);
    GameObject* smoke = models::buildDeathSmoke(fx2);
    smoke->transform().setLocalPosition({-0.6f, 0.8f, 0});
    smoke->getComponent<ParticleSystem>()->setStartColor({0.09f, 0.13f, 0.83f, 1.0f});
    models::buildHitSparks(fx2)->transform().setLocalPosition({0.8f, 1.0f, 0});
    GameObject* boom = models::buildProjectile(fx2);
    boom->transform().setLocalPosition({0.2f, 2.0f, 0});
    // An object shows only if its parents are active as well, so both levels are switched on.
    // Children 0 to 3 are already on the projectile stage.
    boom->child(4)->setActive(true);
    boom->child(4)->child(3)->setActive(true);
    {
        Camera* cam = cams_.back();
        cam->transform().setPosition(fx2->transform().position() + glm::vec3(0, 1.6f, 7.0f));
        cam->transform().lookAt(fx2->transform().position() + glm::vec3(0, 1.0f, 0));
    }
    // With the last frame further down, the effects are seven frames old in the shot.
    for (int i = 0; i < 6; ++i)
        eng->runFrame(Clock::kFixedDelta);

    // Cards, badges and icons along the bottom.
    std::vector<std::pair<std::shared_ptr<Texture>, glm::vec4>> sprites;
    for (int i = 0; i < 9; ++i)
        sprites.emplace_back(content::textures::get("card/" + std::to_string(i + 1)),
                             glm::vec4(6 + i * 119.0f, 200.0f, 116.0f, 116.0f));
    const char* icons[] = {"sheilder",   "archer", "caster",     "rider", "skull",
                           "skull_glow", "chest",  "chest_open", "potion"};
    for (int i = 0; i < 9; ++i)
        sprites.emplace_back(content::textures::get(icons[i]),
                             glm::vec4(14 + i * 119.0f, 70.0f, 100.0f, 100.0f));
    // The overlay refers to sprites by reference, so frames may be run only while this test body
    // is still active.
    renderer->addOverlay([&](SpriteBatch& batch) {
        // Background of the band, drawn first because later rectangles cover earlier ones.
        batch.drawRect(nullptr, {0, 0}, {kWidth, 420.0f}, {0.96f, 0.93f, 0.85f, 1.0f});
        // A dark patch from x = 482 to 718 behind the skull and its glow, since white shapes would
        // hardly show on the light band.
        batch.drawRect(nullptr, {4 * 119.0f + 6, 60}, {6 * 119.0f + 4, 180}, {0.35f, 0.25f, 0.3f, 1.0f});
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            const glm::vec4 r = sprites[i].second;
            glm::vec4 tint(1.0f);
            // Index 13 is 9 cards plus icon 4, the skull; 14 is its glow.
            if (i == 13) tint = {0.7f, 0.3f, 0.03f, 1.0f}; // the skull as the enemy's marker starts
            if (i == 14) tint = {1.0f, 0.72f, 0.27f, 1.0f};
            batch.drawRect(sprites[i].first.get(), {r.x, r.y}, {r.x + r.z, r.y + r.w}, tint);
        }
    });
    // The pose set by play() shows after one step.
    for (GameObject* m : models_)
        pose(m);
    eng->runFrame(Clock::kFixedDelta);
    const char* out = std::getenv("LL_MODELS_SNAPSHOT");
    if (out && *out) {
        ASSERT_TRUE(renderer->saveScreenshot(out));
    }
    // Checks that the drawn frame can be read back at full window width, even when no snapshot
    // path is set.
    const Picture shot = renderer->captureScreen();
    ASSERT_EQ(shot.width, kWidth);
}

// The armies as the battle camera might see them: every type of both sides
// in rows on a field, walking at each other, with leaders at the ends.
// Saved to $LL_MODELS_BATTLE when set.
TEST_F(Showcase, BattleView) {
    // This view is only for looking at, so without a path there is nothing to do.
    const char* out = std::getenv("LL_MODELS_BATTLE");
    if (!out || !*out) GTEST_SKIP() << "set LL_MODELS_BATTLE to a PNG path";
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({55, 30, 0});
    sun->addComponent<DirectionalLight>();
    GameObject* field = GameObject::create("Field");
    MeshBuilder b;
    b.box({26, 0.2f, 44}, {0.5f, 0.8f, 0.4f, 1}, MeshBuilder::at({0, -0.1f, 0}));
    for (int i = 0; i < 11; ++i)
        b.box({26, 0.21f, 2}, {0.56f, 0.85f, 0.45f, 1}, MeshBuilder::at({0, -0.1f, -20.0f + 4.0f * i}));
    field->addComponent<MeshRenderer>(b.build(), models::modelMaterial());
    GameObject* camObj = GameObject::create("Camera");
    // High up behind side 0, looking across the field towards side 1.
    camObj->transform().setPosition({0, 24, -30});
    camObj->transform().lookAt({0, 0, 1});
    auto* cam = camObj->addComponent<Camera>();
    cam->setFieldOfView(42);
    cam->setBackgroundColor({0.6f, 0.8f, 0.95f, 1});
    for (int force = 0; force < 2; ++force) {
        for (int i = 0; i < models::kSoldierTypeCount; ++i) {
            for (int k = 0; k < 2; ++k) {
                GameObject* m = models::buildSoldier(nullptr, i, force);
                const int col = i % 5, row = i / 5;
                // Columns are 3.2 apart, the two copies of a type 0.6 to either side, and the
                // second row is shifted by 1.6, half a column, to show between the first. For i =
                // 7 and k = 1 this gives 0 + 1.2 - 0.6 + 1.6 = 2.2.
                const float x = (col - 2) * 3.2f + k * 1.2f - 0.6f + row * 1.6f;
                // Second rows stand 3 units further from the middle line, so the sides mirror each
                // other, except that each second copy is moved 0.8 along +z on both.
                const float z = (force == 0 ? -4.0f - row * 3.0f : 4.0f + row * 3.0f) + (k ? 0.8f : 0.0f);
                m->transform().setPosition({x, 0, z});
                m->transform().setEulerAngles({0, force == 0 ? 0.0f : 180.0f, 0});
                // Only the animator parameter is set; the 20 frames below give the walk time to
                // start.
                m->getComponent<anim::Animator>()->setBool("move", true);
            }
        }
        GameObject* l = models::buildLeader(nullptr, force);
        // Behind the second row of their own side, which is centred around z = -7 or 7.
        l->transform().setPosition({0, 0, force == 0 ? -12.5f : 14.0f});
        l->transform().setEulerAngles({0, force == 0 ? 0.0f : 180.0f, 0});
    }
    for (int i = 0; i < 20; ++i)
        eng->runFrame(Clock::kFixedDelta);
    ASSERT_TRUE(renderer->saveScreenshot(out));
}

// One type close up, set with LL_SHOWCASE_TYPE (0..8): its five clips at
// telling moments, blue on the left and red on the right. Saved to
// $LL_MODELS_SNAPSHOT like the sheet above.
TEST_F(Showcase, DetailOfOneType) {
    const char* type = std::getenv("LL_SHOWCASE_TYPE");
    if (!type || !*type) GTEST_SKIP() << "set LL_SHOWCASE_TYPE to look at one type";
    const int t = std::atoi(type);
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setEulerAngles({50, 150, 0});
    sun->addComponent<DirectionalLight>();
    // A clip and a moment in it, in seconds; a negative time stands for the moment of the clip's
    // AttackEnemy event.
    struct Pose {
        const char* state;
        float time;
    };
    const Pose poses[] = {
        {"idle", 0.0f}, {"walk", 0.15f}, {"attack", 0.3f}, {"attack", -1.0f}, {"death", 1.0f}};
    const char* yaw = std::getenv("LL_SHOWCASE_YAW");
    std::vector<std::pair<GameObject*, Pose>> posed;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 2; ++col) {
            // Two columns of 540 and five rows of 384 fill the 1080 x 1920 window.
            const glm::vec4 rect{col * 540.0f, kHeight - (row + 1) * 384.0f, 540.0f, 384.0f};
            GameObject* s =
                stage(rect, col == 0 ? glm::vec4{0.72f, 0.86f, 0.98f, 1} : glm::vec4{0.99f, 0.86f, 0.8f, 1},
                      t == 8 ? 2.4f : 1.4f);
            // The column doubles as the side: 0 on the left, 1 on the right.
            GameObject* m = models::buildSoldier(s, t, col);
            Pose p = poses[row];
            // The red side shows win in the top row instead of a second idle, which fits a sixth
            // pose into five rows.
            if (col == 1 && row == 0) p = {"win", 0.25f};
            // Framed in the build pose, before any clip is played, so the camera distance does not
            // depend on the chosen pose.
            frame(s, yaw ? static_cast<float>(std::atof(yaw)) : 35.0f, 15.0f, 1.0f);
            posed.emplace_back(m, p);
        }
    }
    eng->runFrame(Clock::kFixedDelta);
    for (auto& [m, p] : posed) {
        auto* a = m->getComponent<anim::Animator>();
        const auto& states = a->controller()->states();
        const float len =
            states[static_cast<std::size_t>(a->controller()->stateIndex(p.state))].clip->effectiveLength();
        float time = p.time;
        // Looks up when the blow lands in this type's own clip, so the picture fits types with
        // different timing. If the clip has several such events, the last one counts.
        if (time < 0.0f)
            for (const auto& e :
                 states[static_cast<std::size_t>(a->controller()->stateIndex(p.state))].clip->events())
                if (e.name == "AttackEnemy") time = e.time;
        // Seconds become a fraction of the clip, kept just short of its end: 1.0 s in a 0.8 s clip
        // would be 1.25 and is cut to 0.999.
        a->play(p.state, std::min(time / len, 0.999f));
    }
    // A frame has to run for the poses to show, but a tiny one, so that the clips stay at the
    // chosen moments.
    eng->runFrame(0.0001f);
    const char* out = std::getenv("LL_MODELS_SNAPSHOT");
    if (out && *out) {
        ASSERT_TRUE(renderer->saveScreenshot(out));
    }
}

} // namespace
