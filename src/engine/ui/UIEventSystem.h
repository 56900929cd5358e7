// Turns the pointer into interface events, once per frame in the input phase
// (add it to the engine after the InputSystem, which must read the frame's
// input first). The pointer is mouse button 0 and the mouse position, which
// the first finger on a touch screen also drives.
//
// - Press: the front-most element under the pointer is found; the press goes
//   to it or the nearest parent with a press handler (pointerPress). When
//   nothing handles the press, the nearest click handler still counts as
//   pressed, so it can be clicked. The nearest drag handler is noted.
// - Moving while held: once the pointer is dragThreshold pixels away from
//   the press, the drag handler gets beginDrag, then drag on every movement.
//   If the drag handler is not the pressed object, the press is cancelled
//   (the pressed object gets pointerUp and no click).
// - Release: the pressed object gets pointerUp; it gets a click only when
//   the release is over it as well (the click handler of the element under
//   the pointer is the pressed object). A drag ends with drop on the element
//   under the pointer (or its nearest drop handler) and endDrag.
//
// Handlers run inside the engine's input phase. Objects destroyed by a
// handler simply stop receiving events.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Events.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
}

namespace engine::ui {

class UIEventSystem final : public System {
public:
    UIEventSystem();
    ~UIEventSystem() override;
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;

    // The event system made last and still alive, or nullptr.
    [[nodiscard]] static UIEventSystem* current() noexcept;

    void onInput() override;

    // While off, the pointer is ignored; a press in progress is cancelled
    // (pointerUp and endDrag are still sent, no click).
    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool on);

    // Pixels the pointer must move from the press before a drag begins.
    [[nodiscard]] float dragThreshold() const noexcept { return dragThreshold_; }
    void setDragThreshold(float pixels) noexcept { dragThreshold_ = pixels; }

    // The pointer as this frame saw it.
    [[nodiscard]] const PointerEventData& pointer() const noexcept { return data_; }
    [[nodiscard]] bool pointerHeld() const noexcept { return held_; }

    // Whether the mouse pointer is over an interface element.
    [[nodiscard]] static bool isPointerOverUI();
    // Whether the finger with this id (Touch::fingerId) is over an interface
    // element; false when that finger is not on the screen.
    [[nodiscard]] static bool isPointerOverUI(int fingerId);

private:
    void press(const glm::vec2& position);
    void move(const glm::vec2& position);
    void release(const glm::vec2& position);
    void cancel();

    PointerEventData data_;
    bool held_ = false;
    bool enabled_ = true;
    float dragThreshold_ = 10.0f;
    UIEventSystem* previous_ = nullptr;
};

} // namespace engine::ui
