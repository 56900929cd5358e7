// Calls functions for chosen pointer events on its object, for code that
// wants a press, a drag or a click on an element without writing a handler
// component (a card reacting to being pressed, for example). Kinds without a
// function pass on to the parents as if the trigger were not there.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Events.h"

#include <array>
#include <functional>

namespace engine::ui {

class EventTrigger final : public Component,
                           public SelectiveHandler,
                           public PointerDownHandler,
                           public PointerUpHandler,
                           public PointerClickHandler,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler,
                           public DropHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;

    // Replaces the function for kind (an empty one removes it).
    void on(PointerEventKind kind, Callback fn) { callbacks_[index(kind)] = std::move(fn); }
    void clear(PointerEventKind kind) { callbacks_[index(kind)] = nullptr; }

    [[nodiscard]] bool handles(PointerEventKind kind) const override {
        return callbacks_[index(kind)] != nullptr;
    }

    void onPointerDown(PointerEventData& e) override { call(PointerEventKind::Down, e); }
    void onPointerUp(PointerEventData& e) override { call(PointerEventKind::Up, e); }
    void onPointerClick(PointerEventData& e) override { call(PointerEventKind::Click, e); }
    void onBeginDrag(PointerEventData& e) override { call(PointerEventKind::BeginDrag, e); }
    void onDrag(PointerEventData& e) override { call(PointerEventKind::Drag, e); }
    void onEndDrag(PointerEventData& e) override { call(PointerEventKind::EndDrag, e); }
    void onDrop(PointerEventData& e) override { call(PointerEventKind::Drop, e); }

private:
    static constexpr std::size_t index(PointerEventKind k) noexcept { return static_cast<std::size_t>(k); }
    void call(PointerEventKind k, PointerEventData& e) {
        // A copy, so the function may replace itself.
        if (Callback fn = callbacks_[index(k)]) fn(e);
    }
    std::array<Callback, 7> callbacks_{};
};

} // namespace engine::ui
