// Something with a colour that tweens can change: images, texts, renderers and
// materials implement it. The colour is linear RGBA; alpha may go above 1 where
// the implementer allows it (a line that stays opaque for part of a fade).
#pragma once

#include <glm/vec4.hpp>

namespace engine {

class Colorable {
public:
    virtual ~Colorable() = default;
    [[nodiscard]] virtual glm::vec4 color() const = 0;
    virtual void setColor(const glm::vec4& color) = 0;
};

} // namespace engine
