// The tutorial's pointing hand, repeating one gesture while it is shown:
// - a tapping hand (isStatic) rests with initPic for 0.5 s, then presses with
//   clickPic for 0.3 s, in place;
// - a gliding hand appears at startPos with initPic, fading in over 0.5 s, then
//   presses (clickPic) and slides to endPos over 0.8 s, then jumps back.
// Positions are anchored positions in the hand's parent. The loop starts when
// the hand first becomes active and ends for good at the first turn that finds
// it hidden. The hand moves on real time, so it keeps showing the gesture while
// the game is paused for the player to follow it.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

#include <glm/glm.hpp>

class handMove final : public engine::Component {
public:
    static constexpr float kRestSeconds = 0.5f;  // resting picture (a glide's fade-in)
    static constexpr float kPressSeconds = 0.3f; // pressing picture of a tapping hand
    static constexpr float kGlideSeconds = 0.8f; // a glide from startPos to endPos

    glm::vec2 startPos{0.0f};
    glm::vec2 endPos{0.0f};
    engine::ui::Sprite initPic;
    engine::ui::Sprite clickPic;
    bool isStatic = true;

    // False once the loop has ended (the hand was found hidden).
    [[nodiscard]] bool looping() const noexcept { return looping_; }

    void start() override;

private:
    void turn();
    bool looping_ = false;
};
