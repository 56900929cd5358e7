// What every tutorial test starts from: an in-memory settings store, a fresh
// install's progress (stage 1, the starting queue, the tutorial not running
// yet) and the time scale at 1, with the step noted at every GuideStart.
// All of it is put back when it goes.
#pragma once

#include "engine/storage/SettingsStore.h"
#include "engine/time/Clock.h"
#include "game/core/EventCenter.h"
#include "game/data/gameDataManager.h"
#include "game/tutorial/guideManager.h"

#include <memory>
#include <vector>

namespace tutorialtest {

class FreshInstall {
public:
    // Notes theTap at every GuideStart in started.
    explicit FreshInstall(std::vector<guideManager::guideTap>& started) {
        engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
        gameDataManager::isGuide = false;
        gameDataManager::Level = {1, 1, 1};
        gameDataManager::BattleQueue = {2, 1, 0, 0, 0};
        engine::Time::setTimeScale(1.0f);
        EventCenter::AddListener(EventType::GuideStart, this, "watch",
                                 [&started] { started.push_back(guideManager::currentTap()); });
    }
    ~FreshInstall() {
        EventCenter::RemoveListener(EventType::GuideStart, this, "watch");
        gameDataManager::isGuide = false;
        gameDataManager::Level.clear();
        gameDataManager::BattleQueue.clear();
        engine::Time::setTimeScale(1.0f);
        engine::storage::setSettings(nullptr);
    }
    FreshInstall(const FreshInstall&) = delete;
    FreshInstall& operator=(const FreshInstall&) = delete;
};

} // namespace tutorialtest
