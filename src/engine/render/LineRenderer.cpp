/*
 * Stores a line's points and blends its width and colour for whoever draws it. Enabling puts the
 * line in the render registry's list and disabling takes it out.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

namespace engine {

// A negative count empties the line.
void LineRenderer::setPositionCount(int count) {
    points_.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::setPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) points_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
    return points_[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::worldPositions() const {
    if (worldSpace_) return points_;
    // The matrix is read on each call, so local points follow the object as it moves.
    const glm::mat4 m = transform().localToWorldMatrix();
    std::vector<glm::vec3> out;
    out.reserve(points_.size());
    for (const auto& p : points_)
        out.emplace_back(m * glm::vec4(p, 1.0f));
    return out;
}

// Only t is clamped, not the result: alpha from 3 to 0 gives 1.5 at t = 0.5 and reaches 1 at two
// thirds.
glm::vec4 LineRenderer::colorAt(float t) const noexcept {
    t = std::clamp(t, 0.0f, 1.0f);
    return startColor_ + (endColor_ - startColor_) * t;
}

float LineRenderer::widthAt(float t) const noexcept {
    t = std::clamp(t, 0.0f, 1.0f);
    return startWidth_ + (endWidth_ - startWidth_) * t;
}

void LineRenderer::onEnable() {
    render::Registry::add(render::registry().lineRenderers, this);
}
// Must mirror onEnable() on the same list, or the registry would keep a line that is no longer
// enabled.
void LineRenderer::onDisable() {
    render::Registry::remove(render::registry().lineRenderers, this);
}

} // namespace engine
