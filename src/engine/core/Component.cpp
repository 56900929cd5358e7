/*
 * Switches a component on and off, tears it down and passes its delayed calls to the engine's
 * timers. onEnable and onDisable alternate through activeCalled_, which the engine's wake and the
 * object's activation walk set too, so whichever path comes first runs the hook. These steps need
 * a current engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const noexcept {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const noexcept {
    return !destroyed_ && enabled_ && awoken_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    markSubtreeChanged();
    Engine& engine = Engine::current();
    // The new flag is kept even when no hook may run yet; wake or propagateActivation reads it
    // later.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (enabled && !activeCalled_) {
        // Set before onEnable, so a handler that disables the component again gets its onDisable
        // at once.
        activeCalled_ = true;
        engine.registerActive(this);
        onEnable();
        if (!started_) engine.scheduleStart(this);
    } else if (!enabled && activeCalled_) {
        activeCalled_ = false;
        engine.unregisterActive(this);
        onDisable();
    }
}

void Component::invoke(const std::string& name, float delay, std::function<void()> fn, bool unscaled) {
    Engine::current().timers().after(Ref<Object>(this), delay, std::move(fn), unscaled, name);
}

void Component::cancelInvoke(const std::string& name) {
    Engine::current().timers().cancelNamed(Ref<Object>(this), name);
}

void Component::cancelInvoke() {
    Engine::current().timers().cancelAll(Ref<Object>(this));
}

bool Component::isInvoking(const std::string& name) const {
    return Engine::current().timers().hasNamed(Ref<Object>(const_cast<Component*>(this)), name);
}

void Component::destroyNow() {
    if (destroyed_) return;
    Engine& engine = Engine::current();
    // Inside destroySubtree the disabling pass has already cleared activeCalled_, so onDisable is
    // not repeated here.
    if (activeCalled_) {
        activeCalled_ = false;
        engine.unregisterActive(this);
        onDisable();
    }
    destroyed_ = true;
    if (gameObject_) gameObject_->forgetLookups();
    if (awoken_) onDestroy();
    markDestroyed();
}

void Component::markSubtreeChanged() const noexcept {
    if (gameObject_) gameObject_->markSubtreeChanged();
}

void Component::learnIgnored(std::uint8_t bit) noexcept {
    // A repeat of a known bit leaves the version alone, so unchanged bits cause no rework.
    if (ignoredReports_ & bit) return;
    ignoredReports_ |= bit;
    if (gameObject_) ++gameObject_->componentsVersion_;
}

} // namespace engine
