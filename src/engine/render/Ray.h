// A half-line in world space: an origin and a unit direction. Cameras make
// them through screen points; physics casts them.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    [[nodiscard]] glm::vec3 point(float distance) const noexcept { return origin + direction * distance; }
};

} // namespace engine
