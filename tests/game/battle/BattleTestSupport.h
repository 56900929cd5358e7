// A small battle arena for the director's tests: a running engine with input,
// the shipped soldier and stage tables, stand-in unit templates (plain objects
// named after the type), a camera over a ground plane on layer 8, the director
// with its parents and line template, and the battle interface as the game
// builds it (card pictures left out). The bridge talks to a recording host.
#pragma once

#include "content/battle/BattleHud.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/battle/roleProperties.h"
#include "game/battle_ui/playUIManager.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace battletest {

using engine::GameObject;

// Gives battle tests a fixture that puts the process-wide game state into a known condition,
// builds an arena on request, and offers helpers for driving the pointer and reading the
// interface. SetUp loads the tables and registers the templates but builds no arena, so a derived
// test can still edit a stage or a unit record before it calls buildArena. The director picks up
// what buildArena wired in its first frame, and startBattle then carries it past the set-up. Much
// of the state is static and outlives a fixture, so SetUp and TearDown both reset it.
inline GameObject* uiBox(const std::string& name, GameObject* parent, glm::vec2 size) {
    GameObject* g = GameObject::create(name, parent);
    g->rectTransform().sizeDelta = size;
    return g;
}

// A derived fixture that overrides SetUp calls this one first, since the tables do not exist
// before it; one that overrides TearDown calls this one last, after dropping its own listeners and
// systems.
class BattleTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the input system and the handles below.
    testsupport::TestEngine te;
    engine::InputSystem input;
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();

    // Carries the two table components. A test that loads a real scene has to keep this object
    // across the load, or the tables go with the old scene.
    engine::Ref<GameObject> services;
    engine::Ref<playSceneManager> registry;
    engine::Ref<gamePlayManager> gm;
    engine::Ref<playUIManager> ui;
    engine::Ref<engine::Camera> cam;
    // Held apart from the director, so placed units can still be counted after the director is
    // destroyed.
    engine::Ref<GameObject> frame;

    void SetUp() override {
        engine::Input::reset();
        te.engine.addSystem(&input);
        engine::storage::setPersistentDataPath(dir.slashed());
        engine::storage::Resources::setRoot(LL_TEST_ASSETS);
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(host);
        gameDataManager::Vibrate = true;
        // Stage numbers count from 1 while the stage table counts from 0: stage 3 is data[2].
        // LevelType picks the entry in use, here the first.
        gameDataManager::Level = {1, 1, 1};
        gameDataManager::LevelType = 0;
        gameDataManager::limitLvL = 1;
        gameDataManager::rateLvL = 1;
        // Entries are unit type plus one and 0 is an empty slot, so this queue offers types 0 and
        // 1 and leaves three slots empty.
        gameDataManager::BattleQueue = {1, 2, 0, 0, 0};
        engine::Time::setTimeScale(1.0f);

        // Stand-in unit templates: an object named after the type.
        soliderDataManager::Instance.reset();
        checkDataManager::Instance.reset();
        GameObject* s = GameObject::create("services");
        auto* table = s->addComponent<soliderDataManager>();
        s->addComponent<checkDataManager>();
        services = s;
        // Registers one template per table record, under a key made from the record's name. It
        // runs before loadSoliderRes so that the templates are there when the table loads its
        // units.
        for (const soliderAttribute& r : table->data)
            engine::Templates::add("solider/" + r.NAME, [name = r.NAME](GameObject* parent) {
                // The name is captured by value because the template is called long after the
                // loop's record reference has gone.
                return GameObject::create(name, parent);
            });
        table->loadSoliderRes();
        engine::Templates::add("test/linePre", [](GameObject* parent) {
            GameObject* line = GameObject::create("linePre", parent);
            line->addComponent<engine::LineRenderer>()->setStartColor({0.2f, 0.4f, 0.6f, 1.0f});
            return line;
        });
    }

    void TearDown() override {
        engine::Input::reset();
        // The engine was given the address of a fixture member that dies before the engine does,
        // so it has to let go of it here.
        te.engine.removeSystem(&input);
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        engine::storage::setSettings(nullptr);
        engine::storage::setPersistentDataPath("");
        engine::Time::setTimeScale(1.0f);
        soliderDataManager::Instance.reset();
        checkDataManager::Instance.reset();
        gameDataManager::Level.clear();
        gameDataManager::BattleQueue.clear();
    }

    // Returns a reference into the live table, so a test's edits reach units made afterwards. The
    // index counts from 0 and must be in range.
    soliderAttribute& record(int index) {
        return soliderDataManager::Instance->data[static_cast<std::size_t>(index)];
    }

    // Builds the arena; the director sets up in its first frame.
    void buildArena() {
        GameObject* reg = GameObject::create("playSceneManager");
        registry = reg->addComponent<playSceneManager>();

        GameObject* camObj = GameObject::create("Main Camera");
        camObj->transform().setPosition({0.0f, 20.0f, -12.0f});
        camObj->transform().lookAt({0.0f, 0.0f, 0.0f});
        cam = camObj->addComponent<engine::Camera>();

        GameObject* ground = GameObject::create("PlaneGround");
        ground->setLayer(gamePlayManager::kGroundLayer);
        // The box is 0.2 high and centred at -0.1, so its top lies at y = 0, the height of the
        // points the tests press. It reaches 30 units either way along z, past both leaders at 16.
        ground->addComponent<engine::BoxCollider>(glm::vec3(40.0f, 0.2f, 60.0f),
                                                  glm::vec3(0.0f, -0.1f, 0.0f));

        GameObject* env = GameObject::create("Environment");
        // Just child 0 starts active. The director switches on the child after the stage page,
        // child 1 for LevelType 0 and child 3 for LevelType 2, so a test can see its choice.
        for (int i = 0; i < 4; ++i)
            GameObject::create("env" + std::to_string(i), env)->setActive(i == 0);

        GameObject* director = GameObject::create("gamePlayManager");
        gamePlayManager* g = director->addComponent<gamePlayManager>();
        gm = g;
        // The fields are filled after the component is added, which works because the director
        // does not set up until its first frame. They must all be set before the first step.
        g->mainCamera = cam.get();
        frame = GameObject::create("soldierFrame");
        g->soldierFrame = frame.get();
        g->lineFrame = GameObject::create("lineFrame");
        g->TrailingEffect = GameObject::create("TrailingEffect");
        g->blackPanel = GameObject::create("blackPanel");
        g->blackPanel->setActive(false);
        g->Environment = env;
        g->linePre = engine::Templates::find("test/linePre");
        g->own_leader = GameObject::create("own_leader");
        g->own_leader->transform().setPosition({0.0f, 0.0f, -16.0f});
        g->enemy_leader = GameObject::create("enemy_leader");
        g->enemy_leader->transform().setPosition({0.0f, 0.0f, 16.0f});

        // The interface after the director, as in the game's scene.
        GameObject* canvas = GameObject::create("Canvas");
        ui = content::battle::buildBattleHud(canvas, 200.0f);
        ui->CardPics = nullptr;
    }

    // The text of a part of the interface.
    static std::string textOf(GameObject* g) {
        // A missing object or a missing text gives a marker string, so a wrong lookup fails the
        // comparison instead of crashing the test.
        auto* t = g ? g->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    // The number on side force's leader bar: its layers still holding hit points.
    [[nodiscard]] std::string leaderLayers(int force) const {
        return textOf(ui->leaderHPFrame->child(static_cast<std::size_t>(force))->find("hp"));
    }
    // The bars are ordered by side: child 0 is the player's, child 1 the enemy's.
    [[nodiscard]] GameObject* energyBar(int force) const {
        return ui->ExpFrame->child(static_cast<std::size_t>(force));
    }

    // Runs the first frame and then the 1.5 s set-up, so the battle runs.
    void startBattle() {
        te.steps(1);
        te.seconds(gamePlayManager::kStartDelay);
        // A failed ASSERT leaves this helper but not the test that called it, so the caller runs
        // on with a battle that has not started.
        ASSERT_TRUE(gm->canClick);
    }

    // The screen point where the camera sees a ground point.
    glm::vec2 screenOf(const glm::vec3& world) const {
        const glm::vec3 s = cam->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Like moveTo and release, this just queues a pointer event at the projected point. A test
    // must step a frame afterwards before the director reacts.
    void press(const glm::vec3& world) {
        const glm::vec2 p = screenOf(world);
        engine::Input::injectPointerDown(p.x, p.y);
    }
    void moveTo(const glm::vec3& world) {
        const glm::vec2 p = screenOf(world);
        engine::Input::injectPointerMove(p.x, p.y);
    }
    void release(const glm::vec3& world) {
        const glm::vec2 p = screenOf(world);
        engine::Input::injectPointerUp(p.x, p.y);
    }

    // Builds the exact log line for a bridge call, for matching against the captured log.
    [[nodiscard]] static std::string bridgeLine(const std::string& label) {
        return "-------nativebridge--------->>" + label;
    }

    // Counts units, not pairs, so one placement adds 2. Any side other than 0 reads the enemy's
    // list.
    [[nodiscard]] int count(int force) const {
        return static_cast<int>(force == 0 ? gm->own_soldierGroup.size() : gm->enemy_soldierGroup.size());
    }
};

} // namespace battletest
