// A line through a list of points, drawn as a flat strip: facing the camera
// (View) or lying flat in the ground plane (Ground). Width and colour blend
// from the start values at the first point to the end values at the last,
// along the line's length. Colours are kept as given: an alpha above 1 is
// allowed and shows as opaque (a fade from alpha 3 to 0 stays solid for its
// first two thirds).
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {

class Material;

class LineRenderer : public Component {
public:
    enum class Alignment { View, Ground };

    [[nodiscard]] int positionCount() const noexcept { return static_cast<int>(points_.size()); }
    // Keeps the first points; new ones start at the origin.
    void setPositionCount(int count);
    // Point i (nothing happens, or the origin is returned, outside 0..count-1).
    void setPosition(int index, const glm::vec3& p);
    [[nodiscard]] glm::vec3 position(int index) const;
    void setPositions(std::vector<glm::vec3> points) { points_ = std::move(points); }
    [[nodiscard]] const std::vector<glm::vec3>& positions() const noexcept { return points_; }
    // The points in world space (through the transform unless useWorldSpace).
    [[nodiscard]] std::vector<glm::vec3> worldPositions() const;

    // Points are world positions (true, the default) or relative to the object.
    [[nodiscard]] bool useWorldSpace() const noexcept { return worldSpace_; }
    void setUseWorldSpace(bool on) noexcept { worldSpace_ = on; }

    [[nodiscard]] float startWidth() const noexcept { return startWidth_; }
    void setStartWidth(float w) noexcept { startWidth_ = w; }
    [[nodiscard]] float endWidth() const noexcept { return endWidth_; }
    void setEndWidth(float w) noexcept { endWidth_ = w; }
    void setWidth(float w) noexcept { startWidth_ = endWidth_ = w; }
    [[nodiscard]] const glm::vec4& startColor() const noexcept { return startColor_; }
    void setStartColor(const glm::vec4& c) noexcept { startColor_ = c; }
    [[nodiscard]] const glm::vec4& endColor() const noexcept { return endColor_; }
    void setEndColor(const glm::vec4& c) noexcept { endColor_ = c; }
    [[nodiscard]] Alignment alignment() const noexcept { return alignment_; }
    void setAlignment(Alignment a) noexcept { alignment_ = a; }

    // Multiplies the colours; nullptr draws with plain transparent colour.
    [[nodiscard]] const std::shared_ptr<Material>& material() const noexcept { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Colour and width at a fraction 0..1 of the way along (unclamped colour).
    [[nodiscard]] glm::vec4 colorAt(float t) const noexcept;
    [[nodiscard]] float widthAt(float t) const noexcept;

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<glm::vec3> points_;
    bool worldSpace_ = true;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    glm::vec4 startColor_{1.0f};
    glm::vec4 endColor_{1.0f};
    Alignment alignment_ = Alignment::View;
    std::shared_ptr<Material> material_;
};

} // namespace engine
