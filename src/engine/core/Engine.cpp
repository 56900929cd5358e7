#include "engine/core/Engine.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace engine {
namespace {
Engine* gCurrent = nullptr;
// How many entries ahead the frame loops prefetch a component.
constexpr std::size_t kPrefetchAhead = 6;
} // namespace

Engine::Engine() : tweens_(std::make_unique<TweenManager>()) {
    previous_ = gCurrent;
    gCurrent = this;
}

Engine::~Engine() {
    scenes_.unloadAll();
    tweens_->killAll();
    timers_.clear();
    collectGarbage();
    gCurrent = previous_;
}

Engine& Engine::current() {
    if (!gCurrent) {
        log::write("engine used before it was created");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::currentIfAny() noexcept {
    return gCurrent;
}

Scene& Engine::creationScene() {
    return creationScene_ ? *creationScene_ : *scenes_.activeScene();
}

void Engine::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::removeSystem(System* system) {
    std::erase(systems_, system);
}

void Engine::wake(Component* c) {
    if (c->awoken_ || c->destroyed_) return;
    c->awoken_ = true;
    c->awake();
    if (!c->destroyed_ && c->enabled_ && !c->activeCalled_ && c->gameObject().activeInHierarchy()) {
        c->activeCalled_ = true;
        registerActive(c);
        c->onEnable();
        if (!c->started_) scheduleStart(c);
    }
}

void Engine::endConstruction() {
    if (constructionDepth_ == 0) return;
    if (--constructionDepth_ > 0) return;
    // Wake in the order the components were added; waking may build more.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i].get();
        if (c && c->gameObject().activeInHierarchy()) wake(c);
    }
    pendingAwake_.clear();
}

// Which list of hookSlots_ holds a Component::k*Hook bit.
std::size_t Engine::hookIndex(std::uint8_t hook) noexcept {
    return hook == Component::kFixedUpdateHook ? 0 : hook == Component::kUpdateHook ? 1 : 2;
}

const std::array<std::uint8_t, 3> Engine::kHooks{Component::kFixedUpdateHook, Component::kUpdateHook,
                                                 Component::kLateUpdateHook};

void Engine::registerActive(Component* c) {
    c->activeSlot_ = active_.size();
    const std::uint8_t hooks = c->liveHooks();
    active_.push_back({c, hooks});
    // The newest slot: it goes at the end of its hooks' lists.
    for (const std::uint8_t hook : kHooks)
        if (hooks & hook) hookSlots_[hookIndex(hook)].push_back(static_cast<std::uint32_t>(c->activeSlot_));
}

void Engine::listForHooks(std::uint32_t slot, std::uint8_t gained) {
    for (const std::uint8_t hook : kHooks) {
        if (!(gained & hook)) continue;
        std::vector<std::uint32_t>& list = hookSlots_[hookIndex(hook)];
        const auto at = std::lower_bound(list.begin(), list.end(), slot);
        if (at == list.end() || *at != slot) list.insert(at, slot);
    }
}

void Engine::unregisterActive(Component* c) {
    if (c->activeSlot_ == Component::kNoSlot) return;
    active_[c->activeSlot_] = {};
    c->activeSlot_ = Component::kNoSlot;
    ++tombstones_;
}

void Engine::compactActive() {
    // Holes cost the loops next to nothing, but closing them walks every
    // component: close them only once they are a quarter of the list.
    if (tombstones_ * 4 <= active_.size()) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (Component* c = active_[i].component) {
            c->activeSlot_ = out;
            active_[out++] = active_[i];
        }
    }
    active_.resize(out);
    tombstones_ = 0;
    for (std::size_t h = 0; h < kHooks.size(); ++h) {
        hookSlots_[h].clear();
        for (std::size_t i = 0; i < out; ++i)
            if (active_[i].hooks & kHooks[h]) hookSlots_[h].push_back(static_cast<std::uint32_t>(i));
    }
}

void Engine::scheduleStart(Component* c) {
    pendingStart_.emplace_back(c);
}
void Engine::scheduleAwake(Component* c) {
    pendingAwake_.emplace_back(c);
}

void Engine::runStarts() {
    // start() may enable further components; they start in the same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (c && !c->started_ && c->activeCalled_) {
            c->started_ = true;
            ActiveEntry& entry = active_[c->activeSlot_];
            const std::uint8_t hooks = c->liveHooks();
            listForHooks(static_cast<std::uint32_t>(c->activeSlot_), hooks & ~entry.hooks);
            entry.hooks = hooks;
            c->start();
        }
    }
    pendingStart_.clear();
}

template <class Fn> void Engine::forEachActive(std::uint8_t hook, Fn&& fn) {
    // Components enabled during the pass join from the next pass on: their
    // slots come after the ones listed when it began.
    std::vector<std::uint32_t>& list = hookSlots_[hookIndex(hook)];
    const std::size_t n = list.size();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The components are all over memory: ask a few turns ahead for the
        // one that will be called then, so that its cache miss overlaps the
        // calls in between instead of stalling this loop.
        if (k + kPrefetchAhead < n) __builtin_prefetch(active_[list[k + kPrefetchAhead]].component);
        const std::uint32_t slot = list[k];
        const ActiveEntry e = active_[slot];
        if (!(e.hooks & hook)) continue; // gone, or lost the hook: off the list
        fn(e.component);
        // It ran the empty default: leave it out of this hook from now on.
        ActiveEntry& now = active_[slot];
        if (now.component == e.component && (e.component->idleHooks_ & hook)) {
            now.hooks &= ~hook;
            continue;
        }
        list[kept++] = slot;
    }
    // Close up behind the slots kept, before those listed during the pass.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
               list.begin() + static_cast<std::ptrdiff_t>(n));
    compactActive();
}

void Engine::runFrame(float realDelta) {
    inFrame_ = true;
    for (System* s : systems_)
        s->onInput();
    const int due = clock_.beginFrame(realDelta);
    scenes_.update();
    runStarts();
    for (int i = 0; i < due; ++i) {
        clock_.beginFixedStep();
        forEachActive(Component::kFixedUpdateHook, [](Component* c) { c->fixedUpdate(); });
        for (System* s : systems_)
            s->onFixedStep();
        clock_.endFixedStep();
        runStarts();
    }
    forEachActive(Component::kUpdateHook, [](Component* c) { c->update(); });
    for (System* s : systems_)
        s->onAnimate();
    timers_.tick();
    tweens_->tick(clock_.deltaTime(), clock_.unscaledDeltaTime());
    forEachActive(Component::kLateUpdateHook, [](Component* c) { c->lateUpdate(); });
    for (System* s : systems_)
        s->onRender();
    inFrame_ = false;
    scenes_.endOfFrame();
    collectGarbage();
}

void Engine::runFor(float seconds, float frameDelta) {
    const double end = clock_.frameTime() + seconds - 1e-6;
    // With the time scale at 0 game time stands still: bound the loop by frames.
    const long maxFrames = static_cast<long>(seconds / std::max(frameDelta, 1e-4f) * 4) + 10;
    for (long i = 0; i < maxFrames && clock_.frameTime() < end && !quitRequested_; ++i)
        runFrame(frameDelta);
}

void Engine::bury(std::unique_ptr<GameObject> object) {
    object->setSceneRecursive(nullptr);
    graveyardObjects_.push_back(std::move(object));
}

void Engine::bury(std::unique_ptr<Component> component) {
    graveyardComponents_.push_back(std::move(component));
}

void Engine::collectGarbage() {
    // Freeing may run destructors that bury more; loop until nothing is left.
    while (!graveyardObjects_.empty() || !graveyardComponents_.empty()) {
        auto objects = std::move(graveyardObjects_);
        auto components = std::move(graveyardComponents_);
        graveyardObjects_.clear();
        graveyardComponents_.clear();
    }
}

void Engine::wakeScene(Scene& scene) {
    for (GameObject* root : scene.rootObjects())
        if (root->activeInHierarchy()) root->propagateActivation(true);
}

} // namespace engine
