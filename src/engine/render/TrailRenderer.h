// A trail behind a moving object: every frame (after lateUpdate movement) the
// object's position is recorded once it has moved minVertexDistance from the
// last point, and points older than time() seconds of game time fall off. The
// trail runs from the object (gradient time 0, start width) to its oldest
// point (gradient time 1, end width). A time of 0 or less erases the trail and
// records nothing; enabling the trail starts it afresh where the object is.
// A run whose frames no one sees can turn recording off for every trail
// (setRecording): trails then hold no points at all.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Gradient.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class Material;

struct TrailPoint {
    glm::vec3 position{0.0f};
    double birth = 0.0; // game time the point was recorded
};

class TrailRenderer : public Component {
public:
    [[nodiscard]] float time() const noexcept { return time_; }
    void setTime(float seconds);
    [[nodiscard]] float startWidth() const noexcept { return startWidth_; }
    void setStartWidth(float w) noexcept { startWidth_ = w; }
    [[nodiscard]] float endWidth() const noexcept { return endWidth_; }
    void setEndWidth(float w) noexcept { endWidth_ = w; }
    [[nodiscard]] const Gradient& colorGradient() const noexcept { return gradient_; }
    void setColorGradient(Gradient g) { gradient_ = std::move(g); }
    [[nodiscard]] float minVertexDistance() const noexcept { return minDistance_; }
    void setMinVertexDistance(float d) noexcept { minDistance_ = d; }
    // While off, no new points are recorded; the old ones still fade away.
    [[nodiscard]] bool emitting() const noexcept { return emitting_; }
    void setEmitting(bool on) noexcept { emitting_ = on; }

    [[nodiscard]] const std::shared_ptr<Material>& material() const noexcept { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Removes every point.
    void clear() { points_.clear(); }
    // The recorded points, oldest first.
    [[nodiscard]] const std::vector<TrailPoint>& points() const noexcept { return points_; }
    [[nodiscard]] int positionCount() const noexcept { return static_cast<int>(points_.size()); }

    // Drops expired points and records the position; the engine calls it
    // every frame after lateUpdate, tests may call it directly.
    void sample(double now);

    // Whether trails record their objects' paths; on unless turned off. Off,
    // every trail drops its points at its next sample and records none; on
    // again, each starts afresh where its object is, as when enabled. Nothing
    // but drawing reads a trail's points.
    static void setRecording(bool on) noexcept { recording_ = on; }
    [[nodiscard]] static bool recording() noexcept { return recording_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    static inline bool recording_ = true;
    float time_ = 5.0f;
    float startWidth_ = 0.2f;
    float endWidth_ = 0.0f;
    Gradient gradient_;
    float minDistance_ = 0.1f;
    bool emitting_ = true;
    std::shared_ptr<Material> material_;
    std::vector<TrailPoint> points_;
};

} // namespace engine
