// A base for scene components of which one instance must exist for the whole
// run, found in the loaded scenes or created on first use:
//
//   class soundHub : public Singleton<soundHub> {
//   protected:
//       void onSingletonDestroy() override { ... } // instead of onDestroy
//   };
//   soundHub* hub = soundHub::Instance();
//
// A created instance lives on an object named "(singleton) " and the type's full
// name, which survives scene loads. Once the instance is destroyed the class
// counts as shutting down: Instance returns none for that type from then on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/FindObjects.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

namespace singleton_detail {

// The full, readable name of T, with its namespaces ("menu::soundHub").
template <class T> std::string typeName() {
    const char* raw = typeid(T).name();
#if __has_include(<cxxabi.h>)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                    std::free);
    if (status == 0 && readable) return readable.get();
#endif
    return raw;
}

} // namespace singleton_detail

template <class T> class Singleton : public engine::Component {
public:
    // The single instance of T; none once it has been destroyed.
    [[nodiscard]] static T* Instance() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T derives from Singleton<T>");
        if (applicationIsQuitting) return nullptr;
        // Recursive, so that T's own awake may ask for Instance while it is being made.
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance) {
            const std::vector<T*> found = engine::findObjectsOfType<T>(true);
            _instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) return _instance.get();
            if (!_instance) {
                engine::GameObject* holder =
                    engine::GameObject::create("(singleton) " + singleton_detail::typeName<T>());
                T* made = holder->template addComponent<T>();
                // awake may already have stored it (through a nested Instance); keep that.
                if (!_instance) _instance = made;
                engine::Engine::current().scenes().dontDestroyOnLoad(holder);
            }
        }
        return _instance.get();
    }

    // Back to the state at start-up: no instance, not shutting down. For tests.
    static void resetForTests() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _instance.reset();
        applicationIsQuitting = false;
    }

protected:
    Singleton() = default;

    // Runs when this component is destroyed; derived classes put their clean-up here.
    virtual void onSingletonDestroy() {}

private:
    // Final, so that no derived class can skip telling the base.
    void onDestroy() final {
        if (_instance.id() == id()) applicationIsQuitting = true;
        onSingletonDestroy();
    }

    inline static engine::Ref<T> _instance;
    inline static std::recursive_mutex _lock;
    inline static bool applicationIsQuitting = false;
};
