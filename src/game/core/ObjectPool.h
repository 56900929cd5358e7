// A growable pool of reusable items of any type, made by a factory. Items are
// handed out with GetItem and handed back with ReleaseItem; the pool never
// shrinks and never destroys an item. GameObjectPool builds its pools of scene
// object clones on it.
//
// Items are told apart by identity: the pool's lookup keys on the item itself,
// through Hash and KeyEqual, so every item the factory makes must differ from
// the others under them (distinct pointers, Refs to distinct objects, ...).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// One pooled item and whether it is handed out.
template <class T> class ObjectPoolContainer {
public:
    explicit ObjectPoolContainer(T item) : item_(std::move(item)) {}

    [[nodiscard]] T& Item() noexcept { return item_; }
    [[nodiscard]] const T& Item() const noexcept { return item_; }
    [[nodiscard]] bool Used() const noexcept { return used_; }

    void Consume() noexcept { used_ = true; }
    void Release() noexcept { used_ = false; }

private:
    template <class, class, class> friend class ObjectPool;

    T item_;
    bool used_ = false;
};

template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>> class ObjectPool {
public:
    using Container = ObjectPoolContainer<T>;
    using Factory = std::function<T()>;

    // Makes the pool and, at once, initialSize items.
    ObjectPool(Factory factory, int initialSize) : factoryFunc(std::move(factory)) {
        if (initialSize > 0) {
            list.reserve(static_cast<std::size_t>(initialSize));
            lookup.reserve(static_cast<std::size_t>(initialSize));
        }
        Warm(initialSize);
    }

    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Makes capacity more items.
    void Warm(int capacity) {
        for (int i = 0; i < capacity; ++i)
            CreateContainer();
    }

    // Appends one container with a fresh item from the factory.
    Container& CreateContainer() {
        list.push_back(std::make_unique<Container>(factoryFunc()));
        return *list.back();
    }

    // Hands out a free item. The search starts just after the container looked
    // at last and passes once around the whole list, so items handed back in the
    // order they were handed out are found in one step. With none free the pool
    // grows by one item.
    T GetItem() {
        Container* found = nullptr;
        for (int i = 0; i < Count(); ++i) {
            ++lastIndex;
            if (lastIndex > Count() - 1) lastIndex = 0;
            Container& candidate = *list[static_cast<std::size_t>(lastIndex)];
            if (!candidate.Used()) {
                found = &candidate;
                break;
            }
        }
        if (!found) found = &CreateContainer();
        found->Consume();
        lookup.insert_or_assign(found->Item(), found);
        return found->Item();
    }

    // Takes a handed-out item back; anything else is ignored.
    void ReleaseItem(const T& item) {
        auto it = lookup.find(item);
        if (it == lookup.end()) return;
        it->second->Release();
        lookup.erase(it);
    }

    // Takes back every handed-out item for which pred is true and returns them.
    // Walks the handed-out items only, not the whole pool.
    template <class Pred> std::vector<T> ReleaseWhere(Pred pred) {
        std::vector<T> released;
        for (auto it = lookup.begin(); it != lookup.end();) {
            if (pred(it->first)) {
                it->second->Release();
                released.push_back(it->first);
                it = lookup.erase(it);
            } else {
                ++it;
            }
        }
        return released;
    }
    // The same for an item of unknown static type. An item that is not a T is a
    // programming fault and raises std::bad_any_cast.
    template <class Any>
    requires std::is_same_v<std::remove_cvref_t<Any>, std::any>
    void ReleaseItem(Any&& item) { ReleaseItem(std::any_cast<const T&>(item)); }

    // Swaps a handed-out item, which has become unusable (a clone destroyed
    // behind the pool's back), for a fresh one from the factory in the same
    // container, and hands that out in its place. The pool keeps its size. For
    // an item that is not handed out it simply hands out another, as GetItem.
    T ReplaceItem(const T& item) {
        auto it = lookup.find(item);
        if (it == lookup.end()) return GetItem();
        Container* container = it->second;
        lookup.erase(it);
        container->item_ = factoryFunc();
        lookup.insert_or_assign(container->Item(), container);
        return container->Item();
    }

    [[nodiscard]] int Count() const noexcept { return static_cast<int>(list.size()); }
    [[nodiscard]] int CountUsedItems() const noexcept { return static_cast<int>(lookup.size()); }

private:
    // Every container in creation order.
    std::vector<std::unique_ptr<Container>> list;
    // Handed-out item -> its container.
    std::unordered_map<T, Container*, Hash, KeyEqual> lookup;
    Factory factoryFunc;
    // The container looked at last.
    std::int32_t lastIndex = 0;
};
