// The running engine: the clock, delayed calls, tweens, scenes and every live
// component, driven one frame at a time by runFrame(). A frame runs, in order:
// input, the fixed steps that are due (component fixedUpdate, then the systems'
// fixed work such as trigger reports), update, animation, delayed calls and
// tweens, lateUpdate, render. Everything runs on the calling thread.
#pragma once

#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Timers.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;
class TweenManager;

// An engine facility that takes part in the frame (input, physics, navigation,
// animation, rendering). Hooks run in the frame order above.
class System {
public:
    virtual ~System() = default;
    virtual void onInput() {}
    virtual void onFixedStep() {} // after every component's fixedUpdate
    virtual void onAnimate() {}   // after update
    virtual void onRender() {}    // last
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine made last and still alive. Game code reaches scenes, the clock,
    // timers and tweens through it.
    [[nodiscard]] static Engine& current();
    [[nodiscard]] static Engine* currentIfAny() noexcept;

    [[nodiscard]] Clock& clock() noexcept { return clock_; }
    [[nodiscard]] Timers& timers() noexcept { return timers_; }
    [[nodiscard]] TweenManager& tweens() noexcept { return *tweens_; }
    [[nodiscard]] SceneManager& scenes() noexcept { return scenes_; }

    // One whole frame of realDelta seconds.
    void runFrame(float realDelta);
    // Runs frames of fixed-step length until seconds of game time have passed
    // (handy for tests and the headless driver). Stops early on requestQuit.
    void runFor(float seconds, float frameDelta = Clock::kFixedDelta);

    void addSystem(System* system);
    void removeSystem(System* system);

    // True while runFrame is running (scene loads asked for then wait for its end).
    [[nodiscard]] bool inFrame() const noexcept { return inFrame_; }

    void requestQuit() noexcept { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }

    // While a construction is open, components added to new objects do not wake;
    // they wake (awake, onEnable) when the outermost construction closes, once
    // the whole tree is built. Templates and scene builders use this.
    void beginConstruction() noexcept { ++constructionDepth_; }
    void endConstruction();
    [[nodiscard]] bool constructing() const noexcept { return constructionDepth_ > 0; }

    // The scene that new root objects go into: the active scene, or the scene
    // being built by a load.
    [[nodiscard]] Scene& creationScene();
    void setCreationScene(Scene* scene) noexcept { creationScene_ = scene; }

    // Frees the memory of destroyed objects. Runs at the end of every frame.
    void collectGarbage();

private:
    friend class Component;
    friend class GameObject;
    friend class SceneManager;
    friend void destroy(GameObject*, float);
    friend void destroy(Component*);

    // Gives a component its awake call (once) and, when it can be active, onEnable.
    void wake(Component* c);
    void registerActive(Component* c);
    void unregisterActive(Component* c);
    void scheduleStart(Component* c);
    void scheduleAwake(Component* c);
    void runStarts();
    // Calls fn on every active, started component that may do something in
    // the frame hook (a Component::k*Hook bit), in enabling order.
    template <class Fn> void forEachActive(std::uint8_t hook, Fn&& fn);
    void compactActive();
    // Puts a slot that gained hooks (at its start) into those hooks' lists.
    void listForHooks(std::uint32_t slot, std::uint8_t gained);
    void bury(std::unique_ptr<GameObject> object);
    void bury(std::unique_ptr<Component> component);
    // Wakes and enables the components of a scene that just went live.
    void wakeScene(Scene& scene);

    Clock clock_;
    Timers timers_{clock_};
    std::unique_ptr<TweenManager> tweens_;
    SceneManager scenes_{*this};
    std::vector<System*> systems_;

    // An enabled component of a live, active object, with the frame hooks it
    // is still called for (none before its start; a hook found empty is
    // dropped). Kept beside the pointer so that the frame loops skip the
    // components with nothing to do without touching them.
    struct ActiveEntry {
        Component* component = nullptr; // nullptr: a hole left by a component no longer active
        std::uint8_t hooks = 0;
    };
    std::vector<ActiveEntry> active_; // in enabling order
    std::size_t tombstones_ = 0;
    // Per frame hook, the slots of active_ whose entries have it, in order,
    // so that each loop visits only those (most components have one or two
    // hooks, and a crowded battle thousands of components). A slot whose
    // entry lost the hook may linger until the next loop drops it.
    std::array<std::vector<std::uint32_t>, 3> hookSlots_;
    static const std::array<std::uint8_t, 3> kHooks; // the hooks in the order of hookSlots_
    [[nodiscard]] static std::size_t hookIndex(std::uint8_t hook) noexcept;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> pendingAwake_;
    int constructionDepth_ = 0;
    Scene* creationScene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

} // namespace engine
