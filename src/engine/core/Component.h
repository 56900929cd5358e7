// A behaviour attached to a scene object. The engine calls the hooks below at
// fixed moments: awake once when the object first becomes active, onEnable and
// onDisable whenever the component becomes active or inactive, start once before
// its first update, then fixedUpdate each fixed step, update and lateUpdate each
// frame, and onDestroy when it is destroyed (only when awake ran).
#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace engine {

class Collider;
class Component;
class GameObject;
class Transform;
namespace physics {
class StayList;
}

// One other collider of a trigger's run of stays, with what handlers look at
// most: its object and its user tag as they were when the step began. Kept
// beside the collider so a crowded run is read without visiting each one.
struct StayOther {
    Collider* collider;
    GameObject* object;
    std::uint32_t tag;
};

void destroy(GameObject* object, float delay);
void destroy(Component* component);

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] GameObject& gameObject() const noexcept { return *gameObject_; }
    [[nodiscard]] Transform& transform() const noexcept;

    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    [[nodiscard]] bool isActiveAndEnabled() const noexcept;

    // Calls fn after delay seconds of game time (or real time when unscaled),
    // under a name that cancelInvoke and isInvoking refer to. The call belongs
    // to this component: it never runs once the component is destroyed.
    void invoke(const std::string& name, float delay, std::function<void()> fn, bool unscaled = false);
    void cancelInvoke(const std::string& name);
    void cancelInvoke(); // every pending call of this component
    [[nodiscard]] bool isInvoking(const std::string& name) const;

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults of the three frame hooks only note that this component
    // leaves the hook empty, so that the engine stops calling it (most
    // components of a unit have one or two of them, and a crowded battle has
    // tens of thousands of components); overrides must not call them.
    virtual void update() { idleHooks_ |= kUpdateHook; }
    virtual void fixedUpdate() { idleHooks_ |= kFixedUpdateHook; }
    virtual void lateUpdate() { idleHooks_ |= kLateUpdateHook; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Physics trigger reports (sent to every component of both objects). The
    // defaults only note that this component ignores the report, so that the
    // physics world stops calling it (most components of a unit never listen,
    // and a crowded battle has hundreds of thousands of reports a step);
    // overrides must not call them.
    virtual void onTriggerEnter(Collider&) { learnIgnored(kIgnoresEnter); }
    virtual void onTriggerStay(Collider&) { learnIgnored(kIgnoresStay); }
    virtual void onTriggerExit(Collider&) { learnIgnored(kIgnoresExit); }

    // All the stay reports that one trigger of this object has in a step, at
    // once and in report order, for a component that hears many of them and
    // can tell early that the rest change nothing. It returns true when it
    // handled them; the default asks for them one by one (and is asked no
    // more). The physics world batches only where no other component would
    // hear any of those reports. The handler must not switch colliders off
    // nor destroy anything: the list is the one of the step's start.
    virtual bool onTriggerStays(physics::StayList&) {
        learnIgnored(kNoStayBatches);
        return false;
    }

    // Whether this step's stays could change anything for this component
    // right now. One that can tell they could not (a unit already attacking)
    // spares the world listing them; asked just before a run of stays would be
    // offered to onTriggerStays.
    [[nodiscard]] virtual bool staysMayMatter() const { return true; }
    // A user tag whose colliders' stays change nothing for this component
    // right now (a unit's friends, for its range sensor), or kHearsAllTags:
    // a run of stays offered to onTriggerStays may then leave them out.
    // Asked just after staysMayMatter.
    [[nodiscard]] virtual std::uint32_t staysUnheardTag() const { return kHearsAllTags; }
    static constexpr std::uint32_t kHearsAllTags = 0xffffffffu;

    static constexpr std::uint8_t kIgnoresEnter = 1, kIgnoresStay = 2, kIgnoresExit = 4, kNoStayBatches = 8;
    static constexpr std::uint8_t kIgnoresAll = kIgnoresEnter | kIgnoresStay | kIgnoresExit;
    // The trigger reports this component was seen to ignore (kIgnores* bits,
    // and kNoStayBatches).
    [[nodiscard]] std::uint8_t ignoredReports() const noexcept { return ignoredReports_; }

    // Marks a layer above the core puts on its component classes (see
    // ui::as), so that walks over every element tell them apart at once
    // rather than by a dynamic_cast per component.
    [[nodiscard]] std::uint8_t kinds() const noexcept { return kinds_; }

protected:
    void addKinds(std::uint8_t kinds) noexcept { kinds_ |= kinds; }
    // Marks the object's subtree notes stale (GameObject::subtreeNote) after a
    // change of this component that a note may depend on; nothing before the
    // component is attached.
    void markSubtreeChanged() const noexcept;

private:
    // Notes a report this component ignores; its object's components count
    // as changed, so what was worked out from the old bits is looked at again.
    void learnIgnored(std::uint8_t bit) noexcept;

    friend class GameObject;
    friend class Engine;
    friend void destroy(GameObject*, float);
    friend void destroy(Component*);
    void destroyNow();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool activeCalled_ = false; // onEnable ran and onDisable has not yet
    bool destroyed_ = false;
    std::uint8_t ignoredReports_ = 0;
    std::uint8_t kinds_ = 0;
    // The frame hooks seen at their empty defaults (k*Hook bits).
    static constexpr std::uint8_t kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4;
    static constexpr std::uint8_t kFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;
    std::uint8_t idleHooks_ = 0;
    // The frame hooks the engine calls: none before start, then those not seen empty.
    [[nodiscard]] std::uint8_t liveHooks() const noexcept {
        return started_ ? static_cast<std::uint8_t>(kFrameHooks & ~idleHooks_) : std::uint8_t{0};
    }
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t activeSlot_ = kNoSlot; // index in the engine's list of active components
};

} // namespace engine
