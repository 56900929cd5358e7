// A colour gradient over 0..1: colour keys and alpha keys, each blended
// linearly between neighbours and held flat before the first and after the
// last key. Trails colour themselves along their length with one.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0.0f;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

class Gradient {
public:
    // Opaque white.
    Gradient();
    // From one colour (with alpha) at time 0 to another at time 1.
    Gradient(const glm::vec4& start, const glm::vec4& end);

    // Keys are sorted by time; an empty list stands for white / alpha 1.
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    [[nodiscard]] const std::vector<GradientColorKey>& colorKeys() const noexcept { return colorKeys_; }
    [[nodiscard]] const std::vector<GradientAlphaKey>& alphaKeys() const noexcept { return alphaKeys_; }

    [[nodiscard]] glm::vec4 evaluate(float t) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

} // namespace engine
