// Put on a large background picture of the interface: when it starts, it
// drifts slowly to (-1400, -1560) over 120 s and back to (0, 0) over 120 s,
// over and over, with the tweens' default curve. Destroying the component (or
// its object) stops every tween of its object.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

class backGroundMove final : public engine::Component {
public:
    static constexpr glm::vec2 kFarPosition{-1400.0f, -1560.0f};
    static constexpr float kLegSeconds = 120.0f;

    void start() override;
    void onDestroy() override;
};
