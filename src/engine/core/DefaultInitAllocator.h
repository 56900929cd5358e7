// An allocator that leaves the elements a container makes without a value
// as they come, instead of zeroing them: a vector of numbers grown with it
// costs no clearing. For scratch buffers that are written before they are
// read; elements made from a value are made as usual.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class T, class Base = std::allocator<T>> class DefaultInitAllocator : public Base {
    using Traits = std::allocator_traits<Base>;

public:
    template <class U> struct rebind {
        using other = DefaultInitAllocator<U, typename Traits::template rebind_alloc<U>>;
    };

    using Base::Base;

    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        Traits::construct(static_cast<Base&>(*this), p, std::forward<Args>(args)...);
    }
};

} // namespace engine
