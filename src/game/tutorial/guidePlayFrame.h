// The battle scene's tutorial frame. It runs the first battle's two steps:
// 2 s into the battle it asks for step 1 (pick a card), 0.5 s later it pauses
// the game until the player continues (Tap2NextGuide); then it asks for step 2
// (draw a line) and pauses again 0.8 s later, so the player draws on a still
// battlefield; the completed line resumes the game. On every GuideStart it
// points the result-screen overlays (children "6" and "7") at the home button
// of the screen that the stage counter says is showing. Outside the tutorial
// the frame hides itself and the game runs at normal speed.
//
// Content contract: the frame carries a fade group; its third child (index 2)
// is the drawing step's overlay, hidden once that step is done; children "6"
// and "7" each hold a "maskClick" pass-through. The continue button nextBtn
// starts hidden and shows once step 1 is done and the game waits for it.
//
// All delays run on game time, so they do not advance while the game is paused.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/tutorial/guideManager.h"

class guidePlayFrame final : public engine::Component {
public:
    static constexpr float kFirstStepDelay = 2.0f;  // battle start to step 1
    static constexpr float kFirstPauseDelay = 2.5f; // battle start to the pause after it
    static constexpr float kNextStepDelay = 0.5f;   // continue to the next GuideTest
    static constexpr float kDrawPauseDelay = 0.8f;  // continue to the pause for drawing

    engine::Ref<engine::GameObject> nextBtn;     // the continue button
    bool tap2Click = false;                      // paused after step 1, waiting for Tap2NextGuide
    engine::Ref<engine::GameObject> winHomeBtn;  // the win screen's home button
    engine::Ref<engine::GameObject> loseHomeBtn; // the lose screen's home button

    // On GuideComplete: the drawing step done hides child 2 and resumes the
    // game; step 1 done shows the continue button when the game waits for it.
    void GuideCompleteGuide(guideManager::guideTap tap);
    // The continue button after step 1 (once; a second press does nothing).
    void Tap2NextGuide();
    // A "next" button of an overlay in this scene.
    void nextGuide();
    // On GuideStart: Level[0] of 3 or 5 aims "6" and "7" at the win screen's
    // home button, 2 or 4 at the lose screen's; other values change nothing.
    void setOverBtn();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void showContinueWhenDue();
    bool listening_ = false;
};
