// The skull marker that pops up where a soldier fell: coloured by side, it
// grows and shrinks within 1 s while drifting up and shaking sideways, then
// goes back to the pool.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Camera;
class Template;
} // namespace engine

class skullPIc : public engine::Component {
public:
    void initComponent(engine::GameObject* unit, engine::Camera* camera, int force);

    // playUIManager.setSkull: a marker from the pool of skullTemplate under layer.
    static engine::GameObject* create(const engine::Template* skullTemplate, engine::GameObject* layer,
                                      engine::GameObject* unit, engine::Camera* camera, int force);

    [[nodiscard]] bool inUse() const noexcept { return inUse_; }

private:
    void handBack();
    bool inUse_ = false;
};
