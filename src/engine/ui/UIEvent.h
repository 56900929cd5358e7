// A list of listeners called in the order they were added, such as a
// button's click listeners. addListener returns an id for removeListener.
// While the listeners run, removing one keeps it from running if its turn
// has not come yet, and listeners added meanwhile run from the next time on.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine::ui {

class UIEvent {
public:
    using Listener = std::function<void()>;
    using ListenerId = int;

    ListenerId addListener(Listener listener);
    // False when no listener has this id.
    bool removeListener(ListenerId id);
    void removeAllListeners();
    [[nodiscard]] std::size_t listenerCount() const noexcept { return listeners_.size(); }

    void invoke();

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace engine::ui
