/*
 * Makes the newest registry the shared Instance, replacing any earlier one.
 */
#include "game/battle/playSceneManager.h"

void playSceneManager::awake() {
    Instance = this;
}
