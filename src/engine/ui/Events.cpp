/*
 * Finds which components take a pointer event and calls them. dispatch() maps the event kind to
 * its handler interface and hands a ready-made call to the function it was given, so the same code
 * can either test for a handler or run it. executeHierarchy() climbs to the nearest object with a
 * handler and delivers there alone, not to objects further up.
 */
#include "engine/ui/Events.h"

#include "engine/core/GameObject.h"

#include <vector>

namespace engine::ui {
namespace {

// Calls fn(handler) if c handles kind; returns whether it does.
template <class Fn> bool dispatch(Component* c, PointerEventKind kind, Fn&& fn) {
    // A component may derive from a handler interface and still refuse the kind. Asking before the
    // casts makes a refusal look like having no handler, so handlerFor() climbs on past it.
    if (auto* s = dynamic_cast<SelectiveHandler*>(c); s && !s->handles(kind)) return false;
    switch (kind) {
    case PointerEventKind::Down:
        if (auto* h = dynamic_cast<PointerDownHandler*>(c))
            return fn([h](PointerEventData& e) { h->onPointerDown(e); });
        return false;
    case PointerEventKind::Up:
        if (auto* h = dynamic_cast<PointerUpHandler*>(c))
            return fn([h](PointerEventData& e) { h->onPointerUp(e); });
        return false;
    case PointerEventKind::Click:
        if (auto* h = dynamic_cast<PointerClickHandler*>(c))
            return fn([h](PointerEventData& e) { h->onPointerClick(e); });
        return false;
    case PointerEventKind::BeginDrag:
        if (auto* h = dynamic_cast<BeginDragHandler*>(c))
            return fn([h](PointerEventData& e) { h->onBeginDrag(e); });
        return false;
    case PointerEventKind::Drag:
        if (auto* h = dynamic_cast<DragHandler*>(c)) return fn([h](PointerEventData& e) { h->onDrag(e); });
        return false;
    case PointerEventKind::EndDrag:
        if (auto* h = dynamic_cast<EndDragHandler*>(c))
            return fn([h](PointerEventData& e) { h->onEndDrag(e); });
        return false;
    case PointerEventKind::Drop:
        if (auto* h = dynamic_cast<DropHandler*>(c)) return fn([h](PointerEventData& e) { h->onDrop(e); });
        return false;
    }
    return false;
}

} // namespace

bool hasHandler(const GameObject& object, PointerEventKind kind) {
    // An inactive object counts as having no handler, so a search from below passes over it.
    if (!object.isAlive() || !object.activeInHierarchy()) return false;
    for (const auto& c : object.components()) {
        if (!c->isAlive() || !c->isActiveAndEnabled()) continue;
        // The function ignores the call it is given and returns true, so this tests without
        // delivering anything.
        if (dispatch(c.get(), kind, [](auto&&) { return true; })) return true;
    }
    return false;
}

GameObject* handlerFor(GameObject& start, PointerEventKind kind) {
    for (GameObject* o = &start; o; o = o->parent())
        if (hasHandler(*o, kind)) return o;
    return nullptr;
}

bool execute(GameObject& target, PointerEventKind kind, PointerEventData& event) {
    if (!target.isAlive() || !target.activeInHierarchy()) return false;
    // Handlers may add or destroy components: take the list first, and skip
    // the ones that went away or were switched off before their turn.
    std::vector<Ref<Component>> handlers;
    // This pass only collects; the handlers run in the loop below, when the component list may
    // change without upsetting this iteration.
    for (const auto& c : target.components())
        if (c->isAlive() && c->isActiveAndEnabled() && dispatch(c.get(), kind, [](auto&&) { return true; }))
            handlers.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Set only for a handler still there and enabled at its turn, so the result can be false
        // although the first pass found some.
        any = true;
        dispatch(c, kind, [&event](auto&& call) {
            call(event);
            return true;
        });
    }
    return any;
}

GameObject* executeHierarchy(GameObject& start, PointerEventKind kind, PointerEventData& event) {
    GameObject* target = handlerFor(start, kind);
    if (target) execute(*target, kind, event);
    // Tells which object was chosen, not whether a handler ran: the result of execute() is not
    // passed on.
    return target;
}

} // namespace engine::ui
