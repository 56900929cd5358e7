/*
 * Records where an object has been as a list of timed points, trimmed and extended once per
 * lateUpdate() through sample(). Being enabled also puts the trail in the render registry, and
 * being disabled takes it out.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/time/Clock.h"

namespace engine {

void TrailRenderer::setTime(float seconds) {
    time_ = seconds;
    if (time_ <= 0.0f) points_.clear();
}

void TrailRenderer::sample(double now) {
    if (time_ <= 0.0f || !recording_) {
        points_.clear();
        return;
    }
    // Points are oldest first, so the expired ones are a prefix.
    std::size_t drop = 0;
    // Strictly older points go: with time_ 5 and now 12, a birth of 6 is dropped and 7 stays.
    while (drop < points_.size() && now - points_[drop].birth > static_cast<double>(time_))
        ++drop;
    if (drop > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(drop));
    if (!emitting_) return;
    const glm::vec3 p = transform().position();
    // Distance is measured from the last recorded point, not the last frame, so slow movement adds
    // up: at 0.04 a frame and a minimum of 0.1, the third frame records.
    if (points_.empty() || glm::distance(points_.back().position, p) >= minDistance_)
        points_.push_back({p, now});
}

void TrailRenderer::onEnable() {
    points_.clear();
    if (time_ > 0.0f && emitting_ && recording_) points_.push_back({transform().position(), Time::time()});
    render::Registry::add(render::registry().trailRenderers, this);
}

// The points stay in place here; the next onEnable() clears them.
void TrailRenderer::onDisable() {
    render::Registry::remove(render::registry().trailRenderers, this);
}

void TrailRenderer::lateUpdate() {
    sample(Time::time());
}

} // namespace engine
