/*
 * Calls listeners from a copy of the list, checking before each call that the live list still
 * holds the listener's id, which works because ids only count up.
 */
#include "engine/ui/UIEvent.h"

#include <algorithm>

namespace engine::ui {

UIEvent::ListenerId UIEvent::addListener(Listener listener) {
    const ListenerId id = nextId_++;
    // An empty function is not stored, though it still uses up an id.
    if (listener) listeners_.push_back({id, std::move(listener)});
    return id;
}

bool UIEvent::removeListener(ListenerId id) {
    return std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }) > 0;
}

void UIEvent::removeAllListeners() {
    listeners_.clear();
}

void UIEvent::invoke() {
    // Work on a copy: listeners may change the list (or destroy its owner).
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& e : snapshot) {
        const bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.id == e.id; });
        if (stillThere) e.fn();
    }
}

} // namespace engine::ui
