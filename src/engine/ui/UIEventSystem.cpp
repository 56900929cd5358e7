/*
 * Turns the state of mouse button 0 into press, drag, drop and click events for the interface
 * objects under the pointer. onInput runs press, move and release in that order, so a button that
 * goes down and up within one call is still handled in full. data_ carries the gesture between
 * calls: the pressed object, the drag object and whether a click is still possible. Handlers may
 * change these, so they are read again after events are sent. Systems form a stack through
 * previous_, the newest being current.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Raycast.h"

#include <algorithm>

namespace engine::ui {
namespace {
UIEventSystem* gCurrent = nullptr;
}

UIEventSystem::UIEventSystem() {
    previous_ = gCurrent;
    gCurrent = this;
    data_.pointerId = -1;
}

UIEventSystem::~UIEventSystem() {
    if (gCurrent == this) {
        gCurrent = previous_;
    }
}

UIEventSystem* UIEventSystem::current() noexcept {
    return gCurrent;
}

bool UIEventSystem::isPointerOverUI() {
    return raycastFront(Input::mousePosition()) != nullptr;
}

bool UIEventSystem::isPointerOverUI(int fingerId) {
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return raycastFront(t.position) != nullptr;
    return false;
}

void UIEventSystem::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on) cancel();
}

void UIEventSystem::onInput() {
    if (!enabled_) return;
    const glm::vec2 pos = Input::mousePosition();
    if (Input::mouseButtonDown(0)) {
        if (held_) release(pos); // a press whose release was never seen
        press(pos);
    }
    if (held_) move(pos);
    // The second test ends a press whose release was missed, because the button is no longer down.
    if (held_ && (Input::mouseButtonUp(0) || !Input::mouseButton(0))) release(pos);
    if (!held_) {
        data_.delta = pos - data_.position;
        data_.position = pos;
    }
}

void UIEventSystem::press(const glm::vec2& position) {
    held_ = true;
    data_.position = position;
    data_.pressPosition = position;
    data_.delta = glm::vec2(0.0f);
    data_.dragging = false;
    data_.eligibleForClick = true;
    data_.used = false;
    GameObject* hit = raycastFront(position);
    data_.pointerCurrent = hit;
    data_.rawPointerPress = hit;
    data_.pointerPress = nullptr;
    data_.pointerDrag = nullptr;
    if (!hit) return;
    Ref<GameObject> hitRef(hit);
    GameObject* pressed = executeHierarchy(*hit, PointerEventKind::Down, data_);
    // When executeHierarchy returns no object for Down, the click handler takes its place, so that
    // release can still send it Up and Click.
    if (!pressed && hitRef) pressed = handlerFor(*hit, PointerEventKind::Click);
    data_.pointerPress = pressed;
    if (hitRef) data_.pointerDrag = handlerFor(*hit, PointerEventKind::Drag);
}

void UIEventSystem::move(const glm::vec2& position) {
    data_.delta = position - data_.position;
    data_.position = position;
    GameObject* drag = data_.pointerDrag.get();
    if (!drag) return;
    if (!data_.dragging) {
        // Measured from the press position, so slow movement adds up: with a threshold of 10 and
        // steps of 4 in one direction, the third step starts the drag.
        if (glm::length(position - data_.pressPosition) < dragThreshold_) return;
        data_.dragging = true;
        execute(*drag, PointerEventKind::BeginDrag, data_);
        // A drag by another object takes over from the press.
        GameObject* pressed = data_.pointerPress.get();
        if (pressed && pressed != data_.pointerDrag.get()) execute(*pressed, PointerEventKind::Up, data_);
        if (pressed != data_.pointerDrag.get()) {
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
        // Even when the pressed object is the one being dragged, the gesture no longer ends in a
        // click.
        data_.eligibleForClick = false;
        drag = data_.pointerDrag.get();
        if (!drag) return;
        execute(*drag, PointerEventKind::Drag, data_);
        return;
    }
    if (data_.delta != glm::vec2(0.0f)) execute(*drag, PointerEventKind::Drag, data_);
}

void UIEventSystem::release(const glm::vec2& position) {
    // Cleared before events go out, so if a handler calls setEnabled(false), cancel returns at
    // once and Up is not sent twice.
    held_ = false;
    data_.delta = position - data_.position;
    data_.position = position;
    GameObject* hit = raycastFront(position);
    data_.pointerCurrent = hit;
    Ref<GameObject> hitRef(hit);
    if (GameObject* pressed = data_.pointerPress.get()) {
        execute(*pressed, PointerEventKind::Up, data_);
        GameObject* clickHandler = hitRef ? handlerFor(*hit, PointerEventKind::Click) : nullptr;
        pressed = data_.pointerPress.get();
        // Pressing one button and letting go over another sends Up to the first and a click to
        // neither.
        if (pressed && data_.eligibleForClick && clickHandler == pressed)
            execute(*pressed, PointerEventKind::Click, data_);
    }
    if (data_.dragging) {
        // Drop goes out before EndDrag and before the fields below are cleared, so its handler can
        // still read the drag object from data_.
        if (GameObject* h = hitRef.get()) executeHierarchy(*h, PointerEventKind::Drop, data_);
        if (GameObject* drag = data_.pointerDrag.get()) execute(*drag, PointerEventKind::EndDrag, data_);
    }
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
}

// Ends the gesture with Up and, during a drag, EndDrag, so that handlers can leave their pressed
// or dragged state; Click and Drop are not sent.
void UIEventSystem::cancel() {
    if (!held_) return;
    held_ = false;
    data_.eligibleForClick = false;
    if (GameObject* pressed = data_.pointerPress.get()) execute(*pressed, PointerEventKind::Up, data_);
    if (data_.dragging)
        if (GameObject* drag = data_.pointerDrag.get()) execute(*drag, PointerEventKind::EndDrag, data_);
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
}

} // namespace engine::ui
