// One tutorial step's overlay: a dark layer over the screen that lets one click
// through to the highlighted control (the pass-through on its child
// "maskClick") and reports the step complete when that click happens.
//
// Content contract, looked up by name and place:
// - the overlay object carries a fade group;
// - its second child (index 1) has a fade group of its own, faded in first
//   (the step's hint);
// - "maskClick" (anywhere below) is the layer with the EventPermeate whose
//   target is the highlighted control; an overlay without one shows and
//   animates but lets nothing through;
// - "xian" (anywhere below) is the highlight; its first child is the frame
//   that closes in on the control, scaled from 6 down to 1.
//
// The overlay hides itself when it is created and shows on the GuideStart of
// its own step. The pass-through stays off while the highlight closes in
// (0.1 s), so an early click neither completes the step nor reaches the
// control. With a nextBtn, the game pauses once the overlay is up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/tutorial/guideManager.h"

class EventPermeate;

class guideOneTap final : public engine::Component {
public:
    static constexpr float kShowSeconds = 0.1f;    // fade-in and the highlight's close-in
    static constexpr float kHighlightStart = 6.0f; // the highlight's scale when it starts closing in

    guideManager::guideTap tapName = guideManager::guideTap::tap_0_start;
    engine::Ref<engine::GameObject> nextBtn;        // optional
    engine::Ref<engine::GameObject> maskClickFrame; // "maskClick", found when created
    // Whether clicks pass to the control once the highlight is on it. A step
    // done by dragging the control (the card page's drag step) turns it off:
    // presses still pass, and a mere click must not count as the drag.
    bool clickThrough = true;

    // On GuideStart: shows the overlay when theTap is this overlay's step.
    void statGuide();
    // The show: the hint fades in, the highlight closes in, then clicks pass.
    void playAnimat();
    // Called by the pass-through when the highlighted control is clicked.
    void completeGuide();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    [[nodiscard]] EventPermeate* permeate() const;
    void highlightDone();
    bool listening_ = false;
};

// The first object named name below root (root itself excluded), depth first
// in child order, inactive ones included; nullptr when there is none.
[[nodiscard]] engine::GameObject* guideFindBelow(engine::GameObject* root, std::string_view name);
