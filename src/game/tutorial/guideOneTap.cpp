/*
 * Runs one overlay from hidden to completed. awake subscribes and hides the object, statGuide
 * shows it when its step is announced, playAnimat blocks clicks and starts the tweens, and
 * highlightDone opens the pass-through. The click callback installed by start then calls
 * completeGuide, which reports this overlay's own tapName rather than the manager's current step.
 */
#include "game/tutorial/guideOneTap.h"

#include "engine/time/Clock.h"
#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/EventCenter.h"
#include "game/core/EventPermeate.h"
#include "game/data/gameDataManager.h"

using engine::GameObject;

GameObject* guideFindBelow(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        GameObject* c = root->child(i);
        // A dead child is skipped together with everything below it.
        if (!c || !c->isAlive()) continue;
        if (c->name() == name) return c;
        if (GameObject* deeper = guideFindBelow(c, name)) return deeper;
    }
    return nullptr;
}

void guideOneTap::awake() {
    // Subscribed before the object hides itself, since GuideStart has to reach it while it is
    // inactive: statGuide is what shows it again.
    EventCenter::AddListener<>(EventType::GuideStart, this, &guideOneTap::statGuide);
    listening_ = true;
    if (gameDataManager::isGuide)
        if (auto* group = gameObject().getComponent<engine::ui::CanvasGroup>()) group->setAlpha(1.0f);
    maskClickFrame = guideFindBelow(&gameObject(), "maskClick");
    gameObject().setActive(false);
}

void guideOneTap::start() {
    EventPermeate* pass = permeate();
    // A callback that is already set is kept. The new one holds a reference it checks on each
    // call, so a click after the overlay is gone does nothing.
    if (pass && !pass->callBack) {
        const engine::Ref<guideOneTap> self(this);
        pass->callBack = [self] {
            if (guideOneTap* o = self.get()) o->completeGuide();
        };
    }
}

void guideOneTap::onDestroy() {
    if (!listening_) return;
    EventCenter::RemoveListener<>(EventType::GuideStart, this, &guideOneTap::statGuide);
    listening_ = false;
}

EventPermeate* guideOneTap::permeate() const {
    GameObject* mask = maskClickFrame.get();
    return mask ? mask->getComponent<EventPermeate>() : nullptr;
}

void guideOneTap::statGuide() {
    // Without a manager currentTap answers tap_0_start, so the Instance check is what keeps the
    // overlay of that step from matching.
    if (tapName != guideManager::currentTap() || !guideManager::Instance) return;
    gameObject().setActive(true);
    playAnimat();
}

void guideOneTap::playAnimat() {
    // Nothing passes until the highlight sits on the control.
    if (EventPermeate* pass = permeate()) pass->clickEvent = false;

    GameObject* xian = guideFindBelow(&gameObject(), "xian");
    GameObject* frame = xian && xian->childCount() > 0 ? xian->child(0) : nullptr;
    if (frame) {
        // A tween left from an earlier show would keep changing the scale set on the next line, so
        // it is ended first; the group's fade below gets the same treatment.
        engine::tween::killTweensOf(frame);
        frame->transform().setLocalScale({kHighlightStart, kHighlightStart, 1.0f});
    }
    auto* group = gameObject().getComponent<engine::ui::CanvasGroup>();
    if (group) {
        engine::tween::killTweensOf(group);
        group->setAlpha(0.0f);
    }

    if (gameObject().childCount() > 1)
        if (auto* hint = gameObject().child(1)->getComponent<engine::ui::CanvasGroup>())
            engine::tween::fade(hint, 1.0f, kShowSeconds);

    const engine::Ref<guideOneTap> self(this);
    auto done = [self] {
        if (guideOneTap* o = self.get()) o->highlightDone();
    };
    // Without a frame there is no tween to wait for, so a timer of the same length calls done;
    // otherwise clickEvent would stay false and the step could not be clicked.
    if (frame)
        engine::tween::scale(frame, glm::vec3(1.0f), kShowSeconds).onComplete(done);
    else
        invoke("highlightDone", kShowSeconds, done);

    if (group) engine::tween::fade(group, 1.0f, kShowSeconds);
}

void guideOneTap::highlightDone() {
    if (EventPermeate* pass = permeate()) pass->clickEvent = clickThrough;
    if (GameObject* next = nextBtn.get()) {
        next->setActive(true);
        engine::Time::setTimeScale(0.0f);
    }
}

void guideOneTap::completeGuide() {
    EventCenter::Broadcast(EventType::GuideComplete, tapName);
}
