// Puts the game's process-wide state back to its start values: the progress
// store's fields and the table managers' instances, as fixtures need before
// and after each test.
#pragma once

#include "engine/platform/SystemLanguage.h"
#include "game/data/checkDataManager.h"
#include "game/data/gameDataManager.h"
#include "game/data/soliderDataManager.h"

#include <optional>

namespace testsupport {

inline void resetGameState() {
    gameDataManager::coin = 0;
    gameDataManager::BattleQueue.clear();
    gameDataManager::Level.clear();
    gameDataManager::LevelType = 0;
    gameDataManager::limitLvL = 0;
    gameDataManager::rateLvL = 0;
    gameDataManager::sound = false;
    gameDataManager::Vibrate = false;
    gameDataManager::isGuide = false;
    gameDataManager::isEnglish = false;
    gameDataManager::isBackMain = false;
    soliderDataManager::Instance.reset();
    checkDataManager::Instance.reset();
    engine::platform::setSystemLanguageOverride(std::nullopt);
}

} // namespace testsupport
