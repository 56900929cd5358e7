// Put on an object of the first scene: from the moment it is created the
// screen never dims or sleeps while the game runs.
#pragma once

#include "engine/core/Component.h"

class GameAdaptation final : public engine::Component {
public:
    void awake() override;
};
