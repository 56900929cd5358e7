/*
 * Reads the target's position only in start, so later moves of the target are not followed.
 */
#include "game/platform/positionCopy.h"

void positionCopy::start() {
    if (engine::GameObject* t = target.get()) transform().setPosition(t->transform().position());
}
