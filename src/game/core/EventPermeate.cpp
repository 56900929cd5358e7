#include "game/core/EventPermeate.h"

#include "engine/time/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Raycast.h"

using engine::GameObject;
using engine::ui::PointerEventData;
using engine::ui::PointerEventKind;

void EventPermeate::onPointerDown(PointerEventData& eventData) {
    PassEvent0(eventData, PointerEventKind::Down);
}

void EventPermeate::onPointerUp(PointerEventData&) {}

void EventPermeate::onPointerClick(PointerEventData& eventData) {
    PassEvent(eventData, PointerEventKind::Click);
}

GameObject* EventPermeate::targetUnder(const PointerEventData& data) const {
    GameObject* wanted = target.get();
    if (!wanted) return nullptr;
    // Front to back; the panel itself is usually the first hit.
    for (GameObject* hit : engine::ui::raycastAll(data.position))
        if (hit == wanted) return hit;
    return nullptr;
}

void EventPermeate::PassEvent0(PointerEventData& data, PointerEventKind kind) {
    if (GameObject* t = targetUnder(data)) engine::ui::execute(*t, kind, data);
}

void EventPermeate::PassEvent(PointerEventData& data, PointerEventKind kind) {
    if (!clickEvent) return;
    GameObject* t = targetUnder(data);
    if (!t) return;
    engine::Ref<EventPermeate> self(this);
    engine::Ref<GameObject> hit(t);
    if (callBack) {
        CallBack run = callBack; // the callback may replace itself
        run();
    }
    if (GameObject* still = hit.get()) engine::ui::execute(*still, kind, data);
    // The callback or the click may have destroyed the panel.
    if (self) self->closePanel();
}

void EventPermeate::closePanel() {
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    engine::ui::CanvasGroup* group = parent->getComponent<engine::ui::CanvasGroup>();
    if (!group) return;
    engine::Ref<GameObject> panel(parent);
    // Real time: a panel clicked while the game is paused still closes.
    engine::tween::fade(group, 0.0f, kCloseSeconds).unscaled().onComplete([panel] {
        if (GameObject* p = panel.get()) p->setActive(false);
    });
}
