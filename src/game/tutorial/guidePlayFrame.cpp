/*
 * Schedules the first battle's steps and pauses with named, delayed calls and reacts to the
 * manager's events in between. Two facts must both hold before the continue button appears: the
 * game has paused (tap2Click) and step 1 is complete (tapNum at least 2). They can come true in
 * either order, so both the pause callback and GuideCompleteGuide call showContinueWhenDue. The
 * time scale is global, so each path that sets it to 0 needs a later one that sets it back to 1.
 */
#include "game/tutorial/guidePlayFrame.h"

#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/EventCenter.h"
#include "game/core/EventPermeate.h"
#include "game/data/gameDataManager.h"
#include "game/tutorial/guideOneTap.h"

using engine::GameObject;
using Tap = guideManager::guideTap;

namespace {

constexpr int kDrawingDone = 3; // tapNum once the drawing step is complete

} // namespace

void guidePlayFrame::awake() {
    if (gameDataManager::isGuide) {
        if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) group->setAlpha(1.0f);
    } else {
        engine::Time::setTimeScale(1.0f);
        gameObject().setActive(false);
    }
    EventCenter::AddListener<Tap>(EventType::GuideComplete, this, &guidePlayFrame::GuideCompleteGuide);
    EventCenter::AddListener<>(EventType::GuideStart, this, &guidePlayFrame::setOverBtn);
    listening_ = true;
}

void guidePlayFrame::onDestroy() {
    if (!listening_) return;
    EventCenter::RemoveListener<Tap>(EventType::GuideComplete, this, &guidePlayFrame::GuideCompleteGuide);
    EventCenter::RemoveListener<>(EventType::GuideStart, this, &guidePlayFrame::setOverBtn);
    listening_ = false;
}

void guidePlayFrame::start() {
    // Only a battle entered with step 1 due gets the schedule; at any other step the battle runs
    // without these pauses.
    if (!gameDataManager::isGuide || guideManager::currentTapNum() != 1) return;
    invoke("firstStep", kFirstStepDelay, [] { EventCenter::Broadcast(EventType::GuideTest); });
    // The pause comes 0.5 s after GuideTest, which leaves the overlay's 0.1 s show time to finish
    // before game time stops.
    invoke("firstPause", kFirstPauseDelay, [this] {
        engine::Time::setTimeScale(0.0f);
        tap2Click = true;
        showContinueWhenDue();
    });
}

void guidePlayFrame::showContinueWhenDue() {
    // If the card is picked at 2.3 s, tap2Click is still false and nothing shows until the pause
    // at 2.5 s. If it is picked during the pause, GuideCompleteGuide gets here instead, and by
    // then the manager must already have moved tapNum to 2.
    if (!tap2Click || guideManager::currentTapNum() < 2) return;
    if (GameObject* next = nextBtn.get()) next->setActive(true);
}

void guidePlayFrame::GuideCompleteGuide(Tap tap) {
    if (tap == Tap::tap_1_clickCard) {
        showContinueWhenDue();
    } else if (tap == Tap::tap_2_huaDong) {
        if (gameObject().childCount() > 2) gameObject().child(2)->setActive(false);
        engine::Time::setTimeScale(1.0f);
    }
}

void guidePlayFrame::Tap2NextGuide() {
    if (!gameObject().activeInHierarchy() || !tap2Click) return;
    engine::log::write("点击222");
    tap2Click = false;
    if (GameObject* next = nextBtn.get()) next->setActive(false);
    // Game time has to run again for the two delays below to elapse: GuideTest follows after 0.5 s
    // and the pause 0.3 s after that.
    engine::Time::setTimeScale(1.0f);
    invoke("nextStep", kNextStepDelay, [] { EventCenter::Broadcast(EventType::GuideTest); });
    invoke("drawPause", kDrawPauseDelay, [this] {
        // A line drawn in the meantime has already finished the step: pausing
        // now would leave the game stopped with nothing left to resume it.
        if (gameObject().activeInHierarchy() && guideManager::currentTapNum() < kDrawingDone)
            engine::Time::setTimeScale(0.0f);
    });
}

void guidePlayFrame::nextGuide() {
    engine::log::write("点击引导 ");
    if (!gameObject().activeInHierarchy()) return;
    if (GameObject* next = nextBtn.get()) next->setActive(false);
    engine::Time::setTimeScale(1.0f);
    invoke("nextStep", kNextStepDelay, [] {
        // Checked when the delay ends, not at the press, so a step completed within that half
        // second counts.
        if (guideManager::currentTapNum() <= 5) EventCenter::Broadcast(EventType::GuideTest);
    });
}

void guidePlayFrame::setOverBtn() {
    // Level[0] is read below, so an empty counter has to leave first.
    if (gameDataManager::Level.empty()) return;
    GameObject* home = nullptr;
    switch (gameDataManager::Level[0]) {
    case 3:
    case 5:
        home = winHomeBtn.get();
        break;
    case 2:
    case 4:
        home = loseHomeBtn.get();
        break;
    default:
        return;
    }
    for (const char* child : {"6", "7"}) {
        GameObject* overlay = gameObject().find(child);
        GameObject* mask = overlay ? guideFindBelow(overlay, "maskClick") : nullptr;
        // home is empty when the matching button reference is not set, and the pass-through then
        // loses its target.
        if (EventPermeate* pass = mask ? mask->getComponent<EventPermeate>() : nullptr) pass->target = home;
    }
}
