// Keeps its element stretched over the screen's safe area (the part clear of
// notches and rounded corners; the whole screen where there is none),
// following changes of the screen size.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

class SafeAreaFit final : public Component {
public:
    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }
    void apply();
};

} // namespace engine::ui
