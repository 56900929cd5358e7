// Put on a covering panel (the tutorial's dark mask) to let taps through to
// one interface element beneath it, target, and swallow every other tap:
// - a press on the panel reaches target when target lies under the pointer;
// - a release on the panel does nothing;
// - a click on the panel, with clickEvent on and target under the pointer,
//   runs callBack (when set), clicks target, then fades the fade group of the
//   panel's parent to 0 over 0.2 s (real time, so it also closes while the
//   game is paused) and hides the parent when the fade ends.
//   Without clickEvent no click passes.
// The parent is hidden once a click has passed; whoever uses the panel shows
// it again when needed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Events.h"

#include <functional>

class EventPermeate final : public engine::Component,
                            public engine::ui::PointerDownHandler,
                            public engine::ui::PointerUpHandler,
                            public engine::ui::PointerClickHandler {
public:
    using CallBack = std::function<void()>;
    static constexpr float kCloseSeconds = 0.2f;

    engine::Ref<engine::GameObject> target; // the element beneath that may receive taps
    CallBack callBack;                      // run when a click passes; may be empty
    bool clickEvent = false;                // whether clicks pass at all

    void onPointerDown(engine::ui::PointerEventData& eventData) override;
    void onPointerUp(engine::ui::PointerEventData& eventData) override;
    void onPointerClick(engine::ui::PointerEventData& eventData) override;

    // A click: the click rules above.
    void PassEvent(engine::ui::PointerEventData& data, engine::ui::PointerEventKind kind);
    // Any other kind: hands it to target when target is under the pointer.
    void PassEvent0(engine::ui::PointerEventData& data, engine::ui::PointerEventKind kind);

private:
    // target when it is among the interface elements under the pointer.
    [[nodiscard]] engine::GameObject* targetUnder(const engine::ui::PointerEventData& data) const;
    void closePanel();
};
