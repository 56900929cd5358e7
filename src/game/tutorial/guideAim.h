// Keeps a tutorial overlay's highlight on the control that its pass-through
// lets clicks through to, wherever that control is laid out (safe areas,
// screen shapes, a card that another screen picks as the target later).
// Every frame, after the layout has moved things, the highlight is centred on
// the target's rectangle and sized to it plus padding. Without a target the
// highlight stays where it is.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

class EventPermeate;

class guideAim final : public engine::Component {
public:
    engine::Ref<EventPermeate> permeate;  // whose target the highlight follows
    engine::Ref<engine::GameObject> hole; // the highlight ("xian"), anchored at a point
    glm::vec2 padding{20.0f, 20.0f};      // added to the target's size, in the hole's units
    glm::vec2 minSize{0.0f, 0.0f};        // the hole is never smaller than this

    // Moves the hole onto the target now (also done every frame).
    void aim();

    void lateUpdate() override { aim(); }
};
