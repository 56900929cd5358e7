/*
 * Turns screen sleep off once, when the component awakes.
 */
#include "game/platform/GameAdaptation.h"

#include "engine/platform/Display.h"

void GameAdaptation::awake() {
    engine::platform::Display::setNeverSleep(true);
}
