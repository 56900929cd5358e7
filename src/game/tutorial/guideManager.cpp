/*
 * Keeps the tutorial's progress in line with the settings store and with gameDataManager::isGuide.
 * awake loads the progress and subscribes; after that the work arrives as events, with
 * nextGuideTap announcing the due step and finishGuide moving on from whichever step is reported.
 * theTap has to be set before GuideStart goes out, because the overlays compare themselves with
 * currentTap while they handle that event.
 */
#include "game/tutorial/guideManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/EventCenter.h"
#include "game/data/gameDataManager.h"

namespace {

constexpr int kLastStep = guideManager::kStepCount - 1; // tapNum 9: the tutorial is over
constexpr int kFirstStoredStep = 3;                     // progress below 3 is never stored

} // namespace

std::string guideTapName(guideManager::guideTap tap) {
    using T = guideManager::guideTap;
    switch (tap) {
    case T::tap_0_start:
        return "tap_0_start";
    case T::tap_1_clickCard:
        return "tap_1_clickCard";
    case T::tap_2_huaDong:
        return "tap_2_huaDong";
    case T::tap_4_gameOver:
        return "tap_4_gameOver";
    case T::tap_6_openCardUI:
        return "tap_6_openCardUI";
    case T::tap_7_clickCard:
        return "tap_7_clickCard";
    case T::tap_8_moveCard:
        return "tap_8_moveCard";
    case T::tap_9_gameOver:
        return "tap_9_gameOver";
    case T::tap_10_openLevel:
        return "tap_10_openLevel";
    case T::tap_00_gameOver:
        return "tap_00_gameOver";
    }
    return std::to_string(static_cast<std::int32_t>(tap));
}

int guideManager::currentTapNum() noexcept {
    const guideManager* m = Instance.get();
    return m ? m->tapNum : 0;
}

guideManager::guideTap guideManager::currentTap() noexcept {
    const guideManager* m = Instance.get();
    return m ? m->theTap : guideTap::tap_0_start;
}

void guideManager::awake() {
    if (Instance && Instance.get() != this) {
        // The first scene was loaded again: the manager already running stays.
        engine::destroy(&gameObject(), 0.0f);
        // Leaving before listening_ is set keeps the duplicate's onDestroy from removing
        // listeners, and since Instance is not this object, the running manager stays registered.
        return;
    }
    Instance = this;

    EventCenter::AddListener<>(EventType::GuideTest, this, &guideManager::nextGuideTap);
    EventCenter::AddListener<guideTap>(EventType::GuideComplete, this, &guideManager::finishGuide);
    listening_ = true;
    engine::Engine::current().scenes().dontDestroyOnLoad(&gameObject());

    tapNum = engine::storage::settings().getInt(kStoreKey, 0);
    // A stored value out of range (a damaged store) would index past the steps:
    // keep it to 0..9, so a value above 9 counts as a finished tutorial.
    if (tapNum < 0) tapNum = 0;
    if (tapNum > kLastStep) tapNum = kLastStep;
    // The flag is only ever raised here; a stored 9 leaves it as it was.
    if (tapNum < kLastStep) gameDataManager::isGuide = true;
}

void guideManager::onDestroy() {
    if (listening_) {
        EventCenter::RemoveListener<>(EventType::GuideTest, this, &guideManager::nextGuideTap);
        EventCenter::RemoveListener<guideTap>(EventType::GuideComplete, this, &guideManager::finishGuide);
        listening_ = false;
    }
    if (Instance.get() == this) Instance.reset();
}

void guideManager::nextGuideTap() {
    if (!gameDataManager::isGuide) return;
    theTap = static_cast<guideTap>(tapNum);
    EventCenter::Broadcast(EventType::GuideStart);
}

void guideManager::finishGuide(guideTap tap) {
    if (tap == guideTap::tap_00_gameOver) return;
    const int value = static_cast<int>(tap);
    if (value < 0 || value > kLastStep) return; // not a step of the tutorial
    theTap = tap;
    // Completing tap_2_huaDong (2) gives 3, the first value that gets stored; completing
    // tap_10_openLevel (8) gives 9, which ends the tutorial. A player who quits after
    // tap_1_clickCard (tapNum 2) with nothing stored begins again at 0.
    tapNum = value + 1;
    if (tapNum == kLastStep) {
        gameDataManager::isGuide = false;
        gameDataManager::saveData();
        engine::log::write("结束引导 " + guideTapName(tap));
    }
    if (tapNum >= kFirstStoredStep) engine::storage::settings().setInt(kStoreKey, tapNum);
}
