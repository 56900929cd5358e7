#include "engine/core/Object.h"

#include <vector>

namespace engine {

// Slot table behind every ObjectId; freed slots are reused. Object::find reads
// it through the pointer and size it publishes whenever the table grows.
struct ObjectRegistry {
    using Slot = Object::Slot;
    std::vector<Slot> slots{Slot{}}; // slot 0 is the empty id
    std::vector<std::uint32_t> freeSlots;

    ObjectId add(Object* o) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back(Slot{});
            Object::slots_ = slots.data();
            Object::slotCount_ = slots.size();
        }
        slots[index].object = o;
        return ObjectId{index, slots[index].generation};
    }

    void invalidate(ObjectId id) {
        if (id.index == 0 || id.index >= slots.size()) return;
        Slot& s = slots[id.index];
        if (s.generation != id.generation) return;
        s.object = nullptr;
        ++s.generation;
    }

    void release(ObjectId id) {
        if (id.index == 0 || id.index >= slots.size()) return;
        Slot& s = slots[id.index];
        // The slot is reusable once its object is gone from memory too.
        if (s.generation == id.generation) {
            s.object = nullptr;
            ++s.generation;
        }
        freeSlots.push_back(id.index);
    }
};

namespace {

ObjectRegistry& registry() {
    static ObjectRegistry r;
    return r;
}

} // namespace

Object::Object() : id_(registry().add(this)) {}

Object::~Object() {
    registry().release(id_);
}

void Object::markDestroyed() noexcept {
    if (!alive_) return;
    alive_ = false;
    registry().invalidate(id_);
}

} // namespace engine
