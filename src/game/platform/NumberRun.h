// Put on a text that shows a whole number: changeNum rolls the number shown
// smoothly to a new value over 0.1 s (the card page's combat power uses it).
// The text must hold an integer when the component is made; the component
// writes theNum into the text every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Tween.h"
#include "engine/ui/Text.h"

class NumberRun final : public engine::Component {
public:
    static constexpr float kRollSeconds = 0.1f;

    engine::Ref<engine::ui::Text> theText; // the text it shows on
    int theNum = 0;                        // the value shown

    // Rolls from the number now written in the text to max(num, 0). A roll
    // still running is replaced by the new one.
    void changeNum(int num);

    void awake() override;
    void update() override;

private:
    [[nodiscard]] int shownNumber() const;

    engine::Tween roll_;
};
