// The battle scene's result flow without the battlefield: a running engine on a
// virtual 450 x 800 screen, the shipped soldier and stage tables, the battle
// registry, a canvas holding the real share, chest, win and lose screens, and
// a bridge on a chosen platform talking to a recording host. The scenes
// "battleScene" and "mainScene" are stand-ins that only record that they were
// loaded.
#pragma once

#include "content/battle/ResultScreens.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Display.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/battle/playSceneManager.h"
#include "game/battle_ui/boxUI.h"
#include "game/battle_ui/loseUI.h"
#include "game/battle_ui/winUI.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/shareUI.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace resulttest {

using engine::GameObject;

class ResultTest : public ::testing::Test {
protected:
    testsupport::TestEngine te;
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
    std::vector<std::string> loaded; // scenes built by a load, in order

    engine::Ref<GameObject> services;
    engine::Ref<playSceneManager> registry;
    engine::Ref<GameObject> canvas;

    // The platform the bridge is made for, and whether the two scenes are
    // registered; set before SetUp runs.
    Platforms platform = Platforms::ANDROID;
    bool withScenes = true;

    void SetUp() override {
        engine::platform::Display::reset();
        engine::platform::Display::setVirtualSize(450, 800);
        engine::storage::setPersistentDataPath(dir.slashed());
        engine::storage::Resources::setRoot(LL_TEST_ASSETS);
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(host);
        Nativebridge::setPlatformForNextInstance(platform);
        Nativebridge::Instance()->Init();
        gameDataManager::coin = 0;
        gameDataManager::Level = {4, 1, 1};
        gameDataManager::LevelType = 0;
        gameDataManager::BattleQueue = {1, 2, 0, 0, 0};
        gameDataManager::limitLvL = 1;
        gameDataManager::rateLvL = 1;
        gameDataManager::sound = false;
        gameDataManager::Vibrate = false;
        gameDataManager::isBackMain = false;
        engine::Time::setTimeScale(1.0f);

        soliderDataManager::Instance.reset();
        checkDataManager::Instance.reset();
        GameObject* s = GameObject::create("services");
        s->addComponent<soliderDataManager>();
        s->addComponent<checkDataManager>();
        services = s;
        te.engine.scenes().dontDestroyOnLoad(s); // the tables outlive the screens' scene

        if (withScenes)
            for (const char* name : {"battleScene", "mainScene"})
                te.engine.scenes().registerScene(name,
                                                 [this, name](engine::Scene&) { loaded.emplace_back(name); });

        registry = GameObject::create("playSceneManager")->addComponent<playSceneManager>();
        GameObject* c = GameObject::create("Canvas");
        c->addComponent<engine::ui::Canvas>();
        canvas = c;
        content::buildResultScreens(c);
        te.steps(1); // the screens start and register
        host->clearCalls();
        log.clear();
    }

    void TearDown() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        engine::storage::setSettings(nullptr);
        engine::storage::setPersistentDataPath("");
        engine::Time::setTimeScale(1.0f);
        soliderDataManager::Instance.reset();
        checkDataManager::Instance.reset();
        gameDataManager::Level.clear();
        gameDataManager::BattleQueue.clear();
        gameDataManager::coin = 0;
        gameDataManager::isBackMain = false;
        engine::platform::Display::reset();
    }

    winUI& win() { return *registry->winUI.get(); }
    loseUI& lose() { return *registry->loseUI.get(); }
    boxUI& box() { return *registry->boxUI.get(); }
    shareUI& share() { return *registry->shareUI.get(); }

    checkDataOne& stage(int number) {
        return checkDataManager::Instance->data[static_cast<std::size_t>(number - 1)];
    }
    soliderAttribute& soldier(int index) {
        return soliderDataManager::Instance->data[static_cast<std::size_t>(index)];
    }

    // The object named name below a screen (or the screen's own object).
    static GameObject* part(engine::Component& screen, const std::string& name) {
        return winUI::findNamed(&screen.gameObject(), name);
    }
    static std::string textOf(engine::Component& screen, const std::string& name) {
        GameObject* g = part(screen, name);
        auto* t = g ? g->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text() : std::string("<no text " + name + ">");
    }
    // Presses a button the way the pointer does: its click listeners run.
    static void click(GameObject* g) {
        ASSERT_NE(g, nullptr);
        auto* b = g->getComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << g->name() << " is no button";
        b->onClick().invoke();
    }
    static void click(engine::Component& screen, const std::string& name) { click(part(screen, name)); }

    // Whether a screen is up: it takes the pointer (its fade is under way or done).
    static bool isShown(engine::Component& screen) {
        auto* g = screen.gameObject().getComponent<engine::ui::CanvasGroup>();
        return g && g->blocksRaycasts();
    }
    static float alphaOf(engine::Component& screen) {
        return screen.gameObject().getComponent<engine::ui::CanvasGroup>()->alpha();
    }

    [[nodiscard]] std::string storedCoin() const {
        const auto v = engine::storage::settings().getInt("coin");
        return v ? std::to_string(*v) : std::string("<none>");
    }
    [[nodiscard]] int hostCalls(const std::string& method) const {
        int n = 0;
        for (const std::string& m : host->methods())
            n += m == method ? 1 : 0;
        return n;
    }
};

} // namespace resulttest
