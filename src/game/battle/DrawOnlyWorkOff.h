// A headless run's frames are never seen (the simulator, its benchmark):
// while one of these lives, the work that only changes what would be drawn
// is left out. None of it feeds back into the battle, so every outcome is the
// same as with it; what was on before is on again afterwards.
#pragma once

#include "engine/anim/AnimationSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/units/soliderHpUI.h"

class DrawOnlyWorkOff {
public:
    DrawOnlyWorkOff()
        : posing_(engine::anim::AnimationSystem::posing()), barsFollowing_(soliderHpUI::following()),
          trailsRecording_(engine::TrailRenderer::recording()) {
        engine::anim::AnimationSystem::setPosing(false);
        soliderHpUI::setFollowing(false);
        engine::TrailRenderer::setRecording(false);
    }
    ~DrawOnlyWorkOff() {
        engine::anim::AnimationSystem::setPosing(posing_);
        soliderHpUI::setFollowing(barsFollowing_);
        engine::TrailRenderer::setRecording(trailsRecording_);
    }
    DrawOnlyWorkOff(const DrawOnlyWorkOff&) = delete;
    DrawOnlyWorkOff& operator=(const DrawOnlyWorkOff&) = delete;

private:
    bool posing_;
    bool barsFollowing_;
    bool trailsRecording_;
};
