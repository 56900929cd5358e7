// Delayed calls on game time (or real time). Every call has an owner; once the
// owner is destroyed the call never runs, which is how nothing scheduled by a
// scene's objects can act on a later scene.
#pragma once

#include "engine/core/Object.h"
#include "engine/time/Clock.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct TimerHandle {
    std::uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
};

class Timers {
public:
    explicit Timers(const Clock& clock) : clock_(clock) {}

    // Runs fn once delay seconds from now. A name lets the owner cancel or
    // query its calls by name; names need not be unique.
    TimerHandle after(Ref<Object> owner, float delay, std::function<void()> fn, bool unscaled = false,
                      std::string name = {});
    void cancel(TimerHandle handle);
    void cancelAll(const Ref<Object>& owner);
    void cancelNamed(const Ref<Object>& owner, const std::string& name);
    [[nodiscard]] bool isPending(TimerHandle handle) const;
    [[nodiscard]] bool hasNamed(const Ref<Object>& owner, const std::string& name) const;
    [[nodiscard]] std::size_t pendingCount() const noexcept { return entries_.size(); }

    // Runs every call that is due, earliest first, ties in the order they were made.
    void tick();
    void clear();

private:
    struct Entry {
        Ref<Object> owner;
        std::function<void()> fn;
        std::string name;
    };
    // Due times are whole microseconds. Frame deltas are floats (0.02f is a hair
    // under 0.02), so summed frame times drift from the decimal delays by a few
    // tenths of a microsecond per second; counting in microseconds, with a small
    // allowance, keeps a 1 s call on the 50th frame of 0.02 s instead of the 51st,
    // and keeps calls meant for the same moment equal, so they run in the order
    // they were made.
    static constexpr std::int64_t kDueAllowanceMicros = 50;
    static std::int64_t toMicros(double seconds) noexcept;
    struct Due {
        std::int64_t at;
        std::uint64_t id;
        bool operator>(const Due& o) const noexcept { return at != o.at ? at > o.at : id > o.id; }
    };
    using Queue = std::priority_queue<Due, std::vector<Due>, std::greater<>>;
    // Runs the calls of queue due by now that were made before firstNewId; calls
    // made while the tick runs wait for the next tick, so a call that schedules
    // itself with no delay cannot keep the tick going forever.
    void runDue(Queue& queue, double now, std::uint64_t firstNewId);

    std::unordered_map<std::uint64_t, Entry> entries_;
    Queue scaled_;
    Queue unscaled_;
    const Clock& clock_;
    std::uint64_t ticks_ = 0;
    std::uint64_t nextId_ = 1;
};

} // namespace engine
