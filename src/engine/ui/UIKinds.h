// Which interface component a component is, told from the marks its class
// puts on it when made (Component::kinds), for the walks over every element
// of a canvas each frame: a dynamic_cast per component cost more than the
// rest of a pointer test.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>

namespace engine::ui {

class CanvasGroup;
class Graphic;
class Mask;

inline constexpr std::uint8_t kGraphicKind = 1, kCanvasGroupKind = 2, kMaskKind = 4;

template <class T> inline constexpr std::uint8_t kindOf = 0;
template <> inline constexpr std::uint8_t kindOf<Graphic> = kGraphicKind;
template <> inline constexpr std::uint8_t kindOf<CanvasGroup> = kCanvasGroupKind;
template <> inline constexpr std::uint8_t kindOf<Mask> = kMaskKind;

// The component as a T, or nullptr when it is none. Only marked classes.
template <class T> T* as(Component* c) noexcept {
    static_assert(kindOf<T> != 0, "ui::as works for marked interface classes only");
    return c && (c->kinds() & kindOf<T>) ? static_cast<T*>(c) : nullptr;
}
template <class T> const T* as(const Component* c) noexcept {
    return as<T>(const_cast<Component*>(c));
}

} // namespace engine::ui
