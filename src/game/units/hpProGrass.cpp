/*
 * Sets the rotation again on every update, overwriting changes made in between.
 */
#include "game/units/hpProGrass.h"

#include "engine/core/GameObject.h"

void hpProGrass::update() {
    gameObject().transform().setEulerAngles({-110.0f, 0.0f, 0.0f});
}
