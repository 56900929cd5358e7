// The tutorial's state machine: which of the ten steps is due, starting it when
// a screen asks and moving on when a step reports that it is done. One manager
// lives in the first scene and survives scene loads; a second one (the first
// scene loaded again) removes itself and the first stays in charge.
//
//   screen:  EventCenter::Broadcast(EventType::GuideTest);      // a step may begin
//   manager: theTap = step tapNum; Broadcast(GuideStart)        // that step's overlay shows
//   overlay: EventCenter::Broadcast(EventType::GuideComplete, guideManager::guideTap::tap_0_start);
//   manager: tapNum = step + 1 (stored under "isGuide" from 3 on)
//
// Screens that only ask which step is due read guideManager::currentTapNum()
// and guideManager::currentTap(), which answer 0 / tap_0_start when there is no
// manager (tests, a battle started straight from the command line, the
// simulator): the tutorial is then simply not running.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>

class guideManager final : public engine::Component {
public:
    // The steps in order. The names are the game's own; their numbers have gaps
    // and do not match the values.
    enum class guideTap : std::int32_t {
        tap_0_start = 0,      // main menu, before the first battle
        tap_1_clickCard = 1,  // battle: pick a card in the battle bar
        tap_2_huaDong = 2,    // battle: draw a line on the ground
        tap_4_gameOver = 3,   // result screen: go home
        tap_6_openCardUI = 4, // main menu: open the card page
        tap_7_clickCard = 5,  // card page: pick the card of soldier type 2
        tap_8_moveCard = 6,   // card page: move it into the battle queue
        tap_9_gameOver = 7,   // result screen of a later battle: go home
        tap_10_openLevel = 8, // main menu: open the upgrade page
        tap_00_gameOver = 9,  // end marker, never run
    };
    static constexpr int kStepCount = 10;
    // The settings key of the stored progress (tapNum once it is 3 or more).
    static constexpr const char* kStoreKey = "isGuide";

    // The running manager; reads empty when there is none.
    static inline engine::Ref<guideManager> Instance;

    int tapNum = 0;                          // the next step to run, 0 to 9; the saved progress
    guideTap theTap = guideTap::tap_0_start; // the step running now or completed last

    // tapNum / theTap of the running manager; 0 / tap_0_start without one.
    [[nodiscard]] static int currentTapNum() noexcept;
    [[nodiscard]] static guideTap currentTap() noexcept;

    // On GuideTest: while the tutorial runs, the step tapNum becomes theTap and
    // GuideStart is broadcast. Ignored once the tutorial is over.
    void nextGuideTap();
    // On GuideComplete: tapNum = tap + 1 (even when that moves it back), the end
    // of the tutorial at 9, and the progress stored from 3 on. tap_00_gameOver
    // is ignored.
    void finishGuide(guideTap tap);

    void awake() override;
    void onDestroy() override;

private:
    bool listening_ = false;
};

// The step's name as the game spells it ("tap_10_openLevel"); a value outside
// the list is written as its number.
[[nodiscard]] std::string guideTapName(guideManager::guideTap tap);
