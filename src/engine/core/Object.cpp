#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

// Slot table behind every ObjectId. A slot's generation grows each time its
// object is destroyed, so old ids stop matching; freed slots are reused.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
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

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

Object::Object() : id_(registry().add(this)) {}

Object::~Object() { registry().release(id_); }

void Object::markDestroyed() noexcept {
    if (!alive_) return;
    alive_ = false;
    registry().invalidate(id_);
}

Object* Object::find(ObjectId id) noexcept {
    Registry& r = registry();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const auto& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

} // namespace engine
