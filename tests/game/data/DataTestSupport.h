// Shared set-up for the data-layer tests: a running engine, a fresh data folder,
// the repo's shipped assets, an in-memory settings store, a log capture, and the
// process-wide game state put back to its start values before and after.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/DataPaths.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"
#include "support/GameStateReset.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace datatest {

using testsupport::resetGameState;

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGameState();
        engine::storage::setPersistentDataPath(dir.slashed());
        engine::storage::Resources::setRoot(LL_TEST_ASSETS);
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
    }
    void TearDown() override {
        engine::storage::setSettings(nullptr);
        engine::storage::setPersistentDataPath("");
        resetGameState();
    }

    // A new manager on a new object; it loads when it wakes, at once.
    template <class Manager> Manager* makeManager(const std::string& name = "manager") {
        return engine::GameObject::create(name)->addComponent<Manager>();
    }

    testsupport::TestEngine te;
    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

} // namespace datatest
