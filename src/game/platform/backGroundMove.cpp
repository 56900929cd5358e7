/*
 * Runs one endless two-leg tween sequence on its own object from start, and kills that object's
 * tweens on destruction because the loop never ends.
 */
#include "game/platform/backGroundMove.h"

#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"

void backGroundMove::start() {
    engine::GameObject* self = &gameObject();
    engine::Sequence drift = engine::tween::sequence(self);
    drift.append(engine::tween::anchorMove(self, kFarPosition, kLegSeconds))
        .append(engine::tween::anchorMove(self, {0.0f, 0.0f}, kLegSeconds));
    drift.loops(-1);
}

void backGroundMove::onDestroy() {
    engine::tween::killTweensOf(&gameObject());
}
