// Clips the drawing of its object's children to its rectangle, and keeps the
// pointer from reaching the parts of them that lie outside it. The object's
// own graphic is drawn too unless showMaskGraphic is off. Drawing is cut to
// the screen-aligned box around the rectangle (exact for unrotated masks);
// pointer tests use the exact rectangle. Masks nest: children of two masks
// show only where both overlap.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UIKinds.h"

namespace engine::ui {

class Mask final : public Component {
public:
    Mask() { addKinds(kMaskKind); }
    [[nodiscard]] bool showMaskGraphic() const noexcept { return showGraphic_; }
    void setShowMaskGraphic(bool on) noexcept { showGraphic_ = on; }

private:
    bool showGraphic_ = true;
};

} // namespace engine::ui
