// The settings panel of the main menu: two switches, vibration (the row
// `musicF`, operation clickMusic) and sound (`soundF`, clickSound). Each press
// flips the setting, saves the progress at once and redraws the switch. A
// banner advertisement shows while the panel is open.
//
// Each row has three children: the "on" label group (its first child shows
// while the setting is on), the "off" label group (its first child shows while
// it is off) and the knob, at -32 for on and +32 for off.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class setUI final : public engine::Component {
public:
    static constexpr float kKnobOn = -32.0f;
    static constexpr float kKnobOff = 32.0f;

    engine::Ref<engine::GameObject> musicF; // vibration row
    engine::Ref<engine::GameObject> soundF; // sound row

    void start() override;

    void UIShow();
    void UIHide();
    void clickMusic();
    void clickSound();
    void freshUI();

private:
    static void freshRow(engine::GameObject* row, bool on);
};
