// The tutorial's step overlays, drawn in the game's own style: a dark layer
// with a spotlight hole that closes in on the control the step wants tapped,
// a golden ring round the hole, a pointing hand and a short hint bubble in
// both languages. One builder serves the main menu's overlays (under
// "GuideFrame") and the battle scene's (see content/battle/GuideBattle.h).
//
// An overlay's tree, as the tutorial code looks it up:
//   <name>            fade group, guideOneTap, guideAim (the hole follows the target)
//     maskClick       full-screen catcher with the pass-through (EventPermeate)
//       xian          the hole, over the target; tap it to tap the target
//         frame       the spotlight (dark surround and ring), closes in from 6x
//         guideHand   the pointing hand (handMove), when the overlay has one
//     tip             the hint bubble, with its own fade group
#pragma once

#include "game/tutorial/guideManager.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class GameObject;
}

namespace content::menu {

enum class GuideHand { None, Tap, Glide };

struct GuideOverlayPlan {
    std::string name;
    guideManager::guideTap step = guideManager::guideTap::tap_0_start;
    std::string zh, en;           // the hint
    glm::vec2 tipPos{0.0f, 0.0f}; // the hint bubble's place, from the screen's middle
    GuideHand hand = GuideHand::Tap;
    bool handAbove = false;        // a tapping hand points down from above (controls at the bottom edge)
    glm::vec2 holePos{0.0f, 0.0f}; // the hole before (or without) a target, from the middle
    glm::vec2 holeSize{220.0f, 140.0f};
    glm::vec2 glideFrom{0.0f}, glideTo{0.0f}; // a gliding hand's path, from the hole's middle
};

// Builds one overlay as the last child of parent, its pass-through aimed at
// target (none: nothing passes until someone aims it). It hides itself when
// it wakes and shows on its step.
engine::GameObject* buildGuideOverlay(engine::GameObject* parent, const GuideOverlayPlan& plan,
                                      engine::GameObject* target);

// The main menu's overlays under guideFrame, children in this order:
// 0 step tap_0_start on the stage page's "StartBtn", 1 tap_6_openCardUI on
// the card tab ("tabBtn0"), 2 tap_7_clickCard and 3 tap_8_moveCard (aimed by
// the card page), 4 tap_10_openLevel on the upgrade tab ("tabBtn2"). The
// controls are looked up below menu, so build this after them.
void buildGuideOverlays(engine::GameObject* menu, engine::GameObject* guideFrame);

} // namespace content::menu
