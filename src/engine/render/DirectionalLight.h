// The sun: light from one direction (its object's forward axis) with a colour
// and an intensity, plus the ambient light that fills the shadows. The first
// enabled light is the one the renderer uses; without any, a soft default
// from the upper front stands in.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

struct LightState {
    glm::vec3 direction{0.0f, -1.0f, 0.0f}; // where the light travels, unit length
    glm::vec3 color{1.0f};                  // colour times intensity
    glm::vec3 ambient{0.4f};
};

class DirectionalLight : public Component {
public:
    [[nodiscard]] const glm::vec3& color() const noexcept { return color_; }
    void setColor(const glm::vec3& c) noexcept { color_ = c; }
    [[nodiscard]] float intensity() const noexcept { return intensity_; }
    void setIntensity(float i) noexcept { intensity_ = i; }
    [[nodiscard]] const glm::vec3& ambient() const noexcept { return ambient_; }
    void setAmbient(const glm::vec3& a) noexcept { ambient_ = a; }
    // The direction the light travels: the object's forward axis.
    [[nodiscard]] glm::vec3 direction() const;

    // The light in use this frame: the first enabled light, else the default.
    [[nodiscard]] static LightState current();
    [[nodiscard]] static LightState defaultLight();

    void onEnable() override;
    void onDisable() override;

private:
    glm::vec3 color_{1.0f, 0.97f, 0.92f};
    float intensity_ = 0.85f;
    glm::vec3 ambient_{0.45f, 0.47f, 0.52f};
};

} // namespace engine
