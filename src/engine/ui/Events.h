// Pointer events of the interface and the small interfaces that components
// implement to receive them. A component that derives from, say,
// PointerClickHandler gets onPointerClick when a click lands on its object,
// or on a child of it that has no click handler of its own: the event system
// looks from the element under the pointer up through its parents and
// delivers to the first object that has a handler (every enabled handler
// component on that object receives it).
//
// execute() delivers an event to one chosen object directly, without
// looking at what lies under the pointer (a covering panel passing a tap on
// to the control beneath it uses this).
#pragma once

#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace engine::ui {

enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag, Drop };

struct PointerEventData {
    int pointerId = 0; // -1 for the mouse, else the finger (see UIEventSystem)
    int button = 0;
    glm::vec2 position{0.0f};        // screen pixels
    glm::vec2 delta{0.0f};           // movement since the last frame
    glm::vec2 pressPosition{0.0f};   // where the press happened
    Ref<GameObject> pointerPress;    // the object that received the press (or would take the click)
    Ref<GameObject> rawPointerPress; // the element that was under the pointer at the press
    Ref<GameObject> pointerDrag;     // the object receiving drag events
    Ref<GameObject> pointerCurrent;  // the front-most element under the pointer now
    bool dragging = false;
    bool eligibleForClick = false;
    // Handlers may mark an event as used; nothing in the engine reads it.
    bool used = false;
    void use() noexcept { used = true; }
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& event) = 0;
};
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void onDrop(PointerEventData& event) = 0;
};

// A handler component may also implement this to take only some kinds of
// event; the others pass on to its parents as if it had no handler for them.
class SelectiveHandler {
public:
    virtual ~SelectiveHandler() = default;
    [[nodiscard]] virtual bool handles(PointerEventKind kind) const = 0;
};

// Whether the object itself has an enabled component that handles kind.
[[nodiscard]] bool hasHandler(const GameObject& object, PointerEventKind kind);
// The object itself or the nearest parent with a handler for kind; nullptr if none.
[[nodiscard]] GameObject* handlerFor(GameObject& start, PointerEventKind kind);
// Delivers the event to every enabled handler component of the object itself.
// True when there was at least one.
bool execute(GameObject& target, PointerEventKind kind, PointerEventData& event);
// Delivers to handlerFor(start, kind); returns that object, or nullptr.
GameObject* executeHierarchy(GameObject& start, PointerEventKind kind, PointerEventData& event);

} // namespace engine::ui
