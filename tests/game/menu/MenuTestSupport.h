// Shared set-up for the menu tests: a running engine with input and the
// interface events, a fresh data folder with its settings store, the shipped
// assets, a recording host behind the bridge, and the game's process-wide
// state put back before and after each test.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "game/menu/mainUI.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"
#include "support/GameStateReset.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>

namespace menutest {

inline void resetGameState() {
    testsupport::resetGameState();
    mainUI::Instance.reset();
}

class MenuTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        resetGameState();
        engine::storage::Resources::setRoot(LL_TEST_ASSETS);
        engine::storage::setPersistentDataPath(dir.slashed());
        openStore();
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(host);
        // As the loading screen does first of all.
        Nativebridge::Instance()->Init();
        host->clearCalls();
    }
    void TearDown() override {
        Nativebridge::resetInstanceForTests();
        Nativebridge::setHost(nullptr);
        engine::storage::setSettings(nullptr);
        resetGameState();
        UiTest::TearDown();
    }
    // (Re)opens the settings store on the data folder's file, as a new run would.
    void openStore() {
        engine::storage::setSettings(nullptr);
        engine::storage::setSettings(
            std::make_unique<engine::storage::SettingsStore>(dir.file("settings.db")));
    }
    [[nodiscard]] int hostCalls(const std::string& method) const {
        const auto m = host->methods();
        return static_cast<int>(std::count(m.begin(), m.end(), method));
    }

    testsupport::TempDir dir;
    std::shared_ptr<TestHost> host = std::make_shared<TestHost>();
};

} // namespace menutest
