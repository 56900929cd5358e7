// The battle scene's tutorial frame (guidePlayFrame) and its overlays, built
// as the last child of the battle canvas so it draws over the battle
// interface and the result screens:
//   0 "guideClickCard"  step tap_1_clickCard: the spotlight on a battle-bar card
//   1 "continue"        the frame's continue button "continueBtn" (Tap2NextGuide)
//   2 "guideDraw"       step tap_2_huaDong: a hand gliding over the ground
//   3 "6"               step tap_4_gameOver on a result screen's home button
//   4 "7"               step tap_9_gameOver, the same
// Outside the tutorial the frame hides itself.
#pragma once

namespace engine {
class GameObject;
}

namespace content::battle {

// Call after the battle interface and the result screens are built.
void buildGuideBattle(engine::GameObject* canvas);

} // namespace content::battle
