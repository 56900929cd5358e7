// The base of everything that lives in a scene (objects and their components)
// and the one non-owning reference type to it. A Ref reads as empty as soon as
// its object is destroyed, so game code never follows a dangling pointer: keep
// Refs across frames, never raw pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0; // slot in the registry; 0 is never used
    std::uint32_t generation = 0;
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId id() const noexcept { return id_; }
    // False once the object was destroyed (its memory may still be around until
    // the end of the frame, but nothing may use it).
    [[nodiscard]] bool isAlive() const noexcept { return alive_; }

    // The live object with this id, or nullptr. Inline: Refs are followed
    // many thousand times a frame.
    [[nodiscard]] static Object* find(ObjectId id) noexcept {
        if (id.index == 0 || id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    // Makes every Ref to this object read as empty from now on.
    void markDestroyed() noexcept;

private:
    friend struct ObjectRegistry;
    // The registry's slot table (see Object.cpp), shown here for find. A
    // slot's generation grows each time its object is destroyed, so old ids
    // stop matching.
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static inline const Slot* slots_ = nullptr;
    static inline std::size_t slotCount_ = 0;

    ObjectId id_;
    bool alive_ = true;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Through Object, so a component's own member named id does not hide it.
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The object, or nullptr once it has been destroyed.
    [[nodiscard]] T* get() const noexcept {
        Object* o = Object::find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    [[nodiscard]] ObjectId id() const noexcept { return id_; }
    void reset() noexcept { id_ = {}; }

    // Identity comparison: two Refs are equal when they name the same object,
    // destroyed or not.
    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

} // namespace engine

template <> struct std::hash<engine::ObjectId> {
    std::size_t operator()(const engine::ObjectId& id) const noexcept {
        return (static_cast<std::size_t>(id.generation) << 32) ^ id.index;
    }
};

template <class T> struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<engine::ObjectId>{}(r.id());
    }
};
