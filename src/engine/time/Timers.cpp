/*
 * Holds delayed calls in two structures that share an id: a map with the owner, function and name,
 * and two heaps of due times, one for scaled and one for unscaled time. Scheduling writes to both,
 * but cancelling erases only the map entry, and the heap item left behind is skipped once it
 * reaches the top. A tick drains the scaled heap first, then the unscaled one.
 */
#include "engine/time/Timers.h"

#include <cmath>

namespace engine {

// Rounds to the nearest microsecond rather than cutting off: 0.02f times 1e6 is just under 20000
// and still gives 20000.
std::int64_t Timers::toMicros(double seconds) noexcept { return std::llround(seconds * 1e6); }

TimerHandle Timers::after(Ref<Object> owner, float delay, std::function<void()> fn, bool unscaled, std::string name) {
    const std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{owner, std::move(fn), std::move(name)});
    if (delay < 0.0f) delay = 0.0f;
    if (unscaled)
        unscaled_.push(Due{toMicros(clock_.unscaledTime() + delay), id});
    else
        scaled_.push(Due{toMicros(clock_.frameTime() + delay), id});
    return TimerHandle{id};
}

void Timers::cancel(TimerHandle handle) { entries_.erase(handle.id); }

void Timers::cancelAll(const Ref<Object>& owner) {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.owner == owner; });
}

void Timers::cancelNamed(const Ref<Object>& owner, const std::string& name) {
    std::erase_if(entries_, [&](const auto& kv) { return kv.second.owner == owner && kv.second.name == name; });
}

bool Timers::isPending(TimerHandle handle) const {
    auto it = entries_.find(handle.id);
    return it != entries_.end() && it->second.owner.get() != nullptr;
}

bool Timers::hasNamed(const Ref<Object>& owner, const std::string& name) const {
    for (const auto& [id, e] : entries_)
        if (e.owner == owner && e.name == name && e.owner.get()) return true;
    return false;
}

void Timers::runDue(Queue& queue, double now, std::uint64_t firstNewId) {
    const std::int64_t dueBy = toMicros(now) + kDueAllowanceMicros;
    std::vector<Due> madeMeanwhile;
    while (!queue.empty() && queue.top().at <= dueBy) {
        const Due due = queue.top();
        queue.pop();
        // Set aside until the loop ends; pushed back at once, a call that is already due would
        // come straight to the top again.
        if (due.id >= firstNewId) {
            madeMeanwhile.push_back(due);
            continue;
        }
        auto it = entries_.find(due.id);
        if (it == entries_.end()) continue; // cancelled
        // Taken out of the map before it runs, because fn may schedule or cancel calls and so
        // change the map. During its own run the call no longer counts as pending.
        Entry e = std::move(it->second);
        entries_.erase(it);
        if (e.owner.get() && e.fn) e.fn();
    }
    for (const Due& due : madeMeanwhile) queue.push(due);
}

void Timers::tick() {
    // Read once for both queues, so an unscaled call made by a scaled one also waits for the next
    // tick.
    const std::uint64_t firstNewId = nextId_;
    runDue(scaled_, clock_.frameTime(), firstNewId);
    runDue(unscaled_, clock_.unscaledTime(), firstNewId);
    // Calls whose owner died are dropped lazily when they come due; sweep them
    // now and then so a long run does not keep their closures alive.
    if (++ticks_ % 256 == 0 && entries_.size() > 256)
        std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.get() == nullptr; });
}

void Timers::clear() {
    // nextId_ keeps counting, so a handle from before the clear cannot match a later call.
    entries_.clear();
    scaled_ = Queue{};
    unscaled_ = Queue{};
}

} // namespace engine
