// Put on a scene object to place it, once when it starts, at the world
// position of another object (target); without a target it stays where it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class positionCopy final : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;

    void start() override;
};
