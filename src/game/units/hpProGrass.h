// Keeps its object at one world rotation, (-110, 0, 0), whatever its parent does.
#pragma once

#include "engine/core/Component.h"

class hpProGrass : public engine::Component {
public:
    void update() override;
};
