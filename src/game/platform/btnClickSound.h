// Put on a button: every click of the button on the same object plays the
// sound manager's click sound (see soundManager).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"

class btnClickSound final : public engine::Component {
public:
    void start() override;
    void onDestroy() override;

private:
    engine::Ref<engine::ui::Button> button_;
    engine::ui::UIEvent::ListenerId listener_ = 0;
};
