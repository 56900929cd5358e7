/*
 * Assembles the whole battle scene from code: scenery, ground, both leaders, camera, light, object
 * pool, director and interface. buildBattleScene runs the steps in a fixed order: templates are
 * registered before anything looks them up, the registry exists before the managers that enter
 * themselves in it, and the director is created before the interface. At the end it hands the
 * finished objects to gamePlayManager, which plays the battle with them. Side 0 is the player and
 * side 1 the enemy throughout, for leaders and materials alike.
 */
#include "content/battle/BattleScene.h"

#include "content/battle/BattleHud.h"
#include "content/battle/GuideBattle.h"
#include "content/battle/ResultScreens.h"
#include "content/battle/UnitTemplates.h"

#include "content/models/Leaders.h"
#include "content/models/ModelKit.h"
#include "content/models/Textures.h"
#include "content/scenes/UiBuild.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/leaderManager.h"
#include "game/battle/playSceneManager.h"
#include "game/battle/roleProperties.h"
#include "game/core/GameObjectPool.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace content {
namespace {

using engine::GameObject;

// Width along x and length along z, so the field runs from -12 to 12 and from -22 to 22. Scenery,
// visible ground, collider and walkable area are all derived from it and stay in step when it
// changes.
constexpr glm::vec2 kGroundSize{24.0f, 44.0f};

// Bakes everything in the builder into one mesh on one object, which is why a whole theme can be
// switched with a single call.
GameObject* meshObject(const std::string& name, GameObject* parent, const engine::MeshBuilder& b) {
    GameObject* g = GameObject::create(name, parent);
    g->addComponent<engine::MeshRenderer>(b.build(), models::modelMaterial());
    return g;
}

glm::mat4 at(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}

// The stage environments: child 0 the border shared by every stage, then one
// theme per stage page (meadow, desert, snow), all switched off but the
// shared one; the director switches on the theme of the page being played.
GameObject* buildEnvironment() {
    GameObject* env = GameObject::create("Environment");
    const float hx = kGroundSize.x * 0.5f, hz = kGroundSize.y * 0.5f;

    engine::MeshBuilder border;
    for (int i = 0; i < 12; ++i) {
        // Spreads twelve boxes evenly from z -20 to 20, about 3.6 apart. They stand in pairs 0.8
        // outside the long edges of the field, and their height goes through 0.6, 0.8 and 1.0 in
        // turn.
        const float z = -hz + 2.0f + static_cast<float>(i) * (kGroundSize.y - 4.0f) / 11.0f;
        for (float x : {-hx - 0.8f, hx + 0.8f})
            border.box({1.0f, 0.6f + 0.2f * static_cast<float>(i % 3), 1.0f}, {0.62f, 0.60f, 0.58f, 1.0f},
                       at(x, 0.3f, z));
    }
    meshObject("shared", env, border);

    struct Theme {
        const char* name;
        glm::vec4 ground;
        // Colour of the lower part, a trunk or the body of a cactus; propTop colours the crown or
        // the cactus arm.
        glm::vec4 prop;
        glm::vec4 propTop;
    };
    // The order matters twice: theme t becomes child t + 1 of the environment, after the shared
    // border, and the loop below chooses the kind of plant by the same index.
    const std::array<Theme, 3> themes{{
        {"meadow", {0.47f, 0.76f, 0.36f, 1.0f}, {0.48f, 0.30f, 0.16f, 1.0f}, {0.26f, 0.64f, 0.32f, 1.0f}},
        {"desert", {0.93f, 0.80f, 0.52f, 1.0f}, {0.36f, 0.62f, 0.30f, 1.0f}, {0.42f, 0.70f, 0.34f, 1.0f}},
        {"snow", {0.92f, 0.95f, 0.98f, 1.0f}, {0.40f, 0.30f, 0.22f, 1.0f}, {0.95f, 0.97f, 1.0f, 1.0f}},
    }};
    for (std::size_t t = 0; t < themes.size(); ++t) {
        const Theme& th = themes[t];
        engine::MeshBuilder b;
        // Lies 0.005 above the plain ground, so the two surfaces do not flicker through each other
        // and the theme's colour wins. It reaches 4 past the field on each side, to x 16, which
        // puts the plants at 14.6 on coloured ground.
        b.plane(kGroundSize + glm::vec2(8.0f, 8.0f), th.ground, at(0.0f, 0.005f, 0.0f), 8);
        for (int i = 0; i < 10; ++i) {
            // Ten plants from z -19 to 19, alternating between the left and right side and
            // standing outside the border boxes.
            const float z = -hz + 3.0f + static_cast<float>(i) * (kGroundSize.y - 6.0f) / 9.0f;
            const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (hx + 2.6f);
            if (t == 0) { // trees
                b.cylinder(0.18f, 1.2f, th.prop, at(x, 0.6f, z));
                b.cone(0.9f, 1.8f, th.propTop, at(x, 2.0f, z));
            } else if (t == 1) { // cacti
                b.cylinder(0.25f, 1.8f, th.prop, at(x, 0.9f, z));
                b.cylinder(0.15f, 0.8f, th.propTop, at(x + 0.35f, 1.2f, z));
            } else { // snowy pines
                b.cylinder(0.18f, 1.0f, th.prop, at(x, 0.5f, z));
                b.cone(0.8f, 1.6f, th.propTop, at(x, 1.7f, z));
            }
        }
        meshObject(th.name, env, b)->setActive(false);
    }
    return env;
}

GameObject* buildGround() {
    GameObject* ground = GameObject::create("PlaneGround");
    ground->setLayer(gamePlayManager::kGroundLayer);
    engine::MeshBuilder b;
    b.plane(kGroundSize, {0.55f, 0.74f, 0.42f, 1.0f}, glm::mat4(1.0f), 8);
    ground->addComponent<engine::MeshRenderer>(b.build(), models::modelMaterial());
    // The box is 0.2 thick and centred at -0.1, so its top is level with the visible plane at
    // height 0 and a ray or body meets the ground where it is drawn.
    ground->addComponent<engine::BoxCollider>(glm::vec3(kGroundSize.x, 0.2f, kGroundSize.y),
                                              glm::vec3(0.0f, -0.1f, 0.0f));
    // The walkable area is the same rectangle as the plane. The leaders cut their own places out
    // of it through the obstacles added in buildBattleLeader.
    engine::nav::NavGeometry geometry;
    geometry.addGround(-kGroundSize * 0.5f, kGroundSize * 0.5f);
    ground->addComponent<engine::nav::NavMeshSurface>(geometry);
    return ground;
}

} // namespace

namespace battle {

// Creates the leader of one side as a child of parent. The sides stand at opposite ends of the
// field, and the enemy is turned by 180 degrees so that the two look at each other.
GameObject* buildBattleLeader(GameObject* parent, int force) {
    GameObject* leader = models::buildLeader(parent, force);
    leader->setName(force == 0 ? "own_leader" : "enemy_leader");
    leader->transform().setPosition({0.0f, 0.0f, force == 0 ? -kLeaderZ : kLeaderZ});
    leader->transform().setEulerAngles({0.0f, force == 0 ? 0.0f : 180.0f, 0.0f});
    // The capsule is 4 high with its centre at 2, so it stands on the ground. The obstacle for
    // path finding has the same height and is 0.2 wider in radius, which leaves a small margin
    // around the body.
    leader->addComponent<engine::CapsuleCollider>(1.0f, 4.0f, glm::vec3(0.0f, 2.0f, 0.0f));
    engine::nav::NavMeshObstacle::addCylinder(*leader, 1.2f, 4.0f);

    auto* role = leader->addComponent<roleProperties>();
    role->force = force;
    role->typeID = 0;
    role->Action_type = ActionType::idle;
    // Takes the name set above, so setName has to come first. The hit points are the constant that
    // buildBattleScene also passes to the interface, which keeps the number of bar layers in line
    // with the leader.
    role->Attribute.NAME = leader->name();
    role->Attribute.OCC = "leader";
    role->Attribute.HP = kLeaderHP;
    role->Attribute.DEF = kLeaderDEF;

    auto* lm = leader->addComponent<leaderManager>();
    // The side is stored here and in roleProperties, and the two must agree.
    lm->force = force;
    lm->skinMater = models::leaderSkinMaterial();
    lm->whiteMater = models::leaderFlashMaterial();
    // Both parts are found by their names inside the model, so renaming them in
    // models::buildLeader means changing these paths as well.
    lm->wuqi = leader->find("lingzhu_03_ren/wuqi");
    lm->hitEffect = leader->find("hitEffect");
    return leader;
}

void registerBattleTemplates() {
    // The function given here is a recipe: each run builds a new line object under the parent it
    // receives, with a material of its own, so changing one line's material leaves the others as
    // they are.
    engine::Templates::add(kLinePreTemplate, [](GameObject* parent) {
        GameObject* line = GameObject::create("linePre", parent);
        auto* r = line->addComponent<engine::LineRenderer>();
        // Points are given in world coordinates, so the position of the parent does not shift a
        // drawn line.
        r->setUseWorldSpace(true);
        r->setAlignment(engine::LineRenderer::Alignment::Ground);
        r->setWidth(0.35f);
        r->setStartColor({1.0f, 0.96f, 0.72f, 1.0f});
        r->setEndColor({1.0f, 0.96f, 0.72f, 1.0f});
        auto material = std::make_shared<engine::Material>(glm::vec4(1.0f), engine::Shading::Unlit);
        material->setBlendMode(engine::BlendMode::Transparent);
        r->setMaterial(material);
        return line;
    });
}

} // namespace battle

// Creates the objects in the order in which they depend on each other, and fills in the director's
// references last, when all of them exist.
void buildBattleScene(engine::Scene&) {
    battle::registerBattleTemplates();
    battle::registerUnitTemplates();
    // The unit templates may have been registered after the soldier table
    // looked them up: look again.
    if (soliderDataManager* table = soliderDataManager::Instance.get()) table->loadSoliderRes();

    // The registry first: the managers register in it when they wake.
    GameObject::create("playSceneManager")->addComponent<playSceneManager>();

    GameObject* sun = GameObject::create("Directional Light");
    auto* light = sun->addComponent<engine::DirectionalLight>();
    light->setColor({1.0f, 0.97f, 0.9f});
    light->setAmbient({0.42f, 0.46f, 0.55f});
    sun->transform().setEulerAngles({50.0f, 30.0f, 0.0f});

    // The camera stands behind the player's end of the field and looks along it, which puts the
    // player's leader at the bottom of the screen and the enemy at the top. From 34 up to a point
    // 29.5 ahead, it looks down at about 49 degrees.
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->transform().setPosition({0.0f, 34.0f, -36.0f});
    // The player's leader stands clear above the battle bar.
    camObj->transform().lookAt({0.0f, 0.0f, -6.5f});
    auto* cam = camObj->addComponent<engine::Camera>();
    cam->setFieldOfView(50.0f);
    cam->setBackgroundColor({0.62f, 0.80f, 0.95f, 1.0f});
    cam->setAsMain();

    buildGround();
    GameObject* environment = buildEnvironment();

    GameObject* soldierFrame = GameObject::create("soldierFrame");
    GameObject* lineFrame = GameObject::create("lineFrame");
    GameObject* leaders = GameObject::create("leaders");
    GameObject* ownLeader = battle::buildBattleLeader(leaders, 0);
    GameObject* enemyLeader = battle::buildBattleLeader(leaders, 1);

    // Each bit of the trail lives for 0.35 seconds, while its width shrinks from 0.45 to nothing
    // and its colour fades out. The object starts switched off.
    GameObject* trailing = GameObject::create("TrailingEffect");
    auto* trail = trailing->addComponent<engine::TrailRenderer>();
    trail->setTime(0.35f);
    trail->setStartWidth(0.45f);
    trail->setEndWidth(0.0f);
    trail->setColorGradient(engine::Gradient({1.0f, 0.95f, 0.6f, 0.9f}, {1.0f, 0.8f, 0.3f, 0.0f}));
    trail->setMaterial(models::glowParticleMaterial());
    trailing->setActive(false);

    GameObject* poolObj = GameObject::create("GameObjectPool");
    auto* pool = poolObj->addComponent<GameObjectPool>();
    // The pool and the director share soldierFrame, so both work under the same parent object.
    pool->root = soldierFrame;

    // The director before the interface: the interface starts after the
    // director has set up the battle and prepared the object pool.
    GameObject* director = GameObject::create("gamePlayManager");
    auto* gm = director->addComponent<gamePlayManager>();

    GameObject* canvasObj = GameObject::create("Canvas");
    canvasObj->addComponent<engine::ui::Canvas>();
    battle::buildBattleHud(canvasObj, battle::kLeaderHP);
    // Created after the battle interface and before the result screens, so when switched on it
    // darkens the first and leaves the second bright.
    GameObject* blackPanel = uiElement("blackPanel", canvasObj, {0.5f, 0.5f}, {0, 0}, {2000, 3000});
    blackPanel->addComponent<engine::ui::Image>()->setColor({0.0f, 0.0f, 0.0f, 0.6f});
    blackPanel->setActive(false);
    buildResultScreens(canvasObj);
    battle::buildGuideBattle(canvasObj); // the tutorial draws over everything

    // The director's start sets up the battle with these objects, so all of them have to be
    // assigned before it runs.
    gm->mainCamera = cam;
    gm->soldierFrame = soldierFrame;
    gm->lineFrame = lineFrame;
    gm->TrailingEffect = trailing;
    gm->blackPanel = blackPanel;
    gm->Environment = environment;
    gm->own_leader = ownLeader;
    gm->enemy_leader = enemyLeader;
    // The indices follow the same numbering as force: 0 for the player, 1 for the enemy.
    gm->own_Material = models::sideMaterial(0);
    gm->enemy_Material = models::sideMaterial(1);
    // The line template comes from registerBattleTemplates at the top of this function. The keys
    // must be the ones used when registering.
    gm->linePre = engine::Templates::find(battle::kLinePreTemplate);
    gm->bulletPre = engine::Templates::find(battle::kBulletTemplate);
    gm->smokePre = engine::Templates::find(battle::kSmokeTemplate);
    gm->aoeBulletPre = engine::Templates::find(battle::kAoeBulletTemplate);
}

} // namespace content
