// An image: a sprite (or a plain colour without one) drawn over the element's
// rectangle, tinted by its colour.
//
// Types: Simple stretches the picture over the rectangle; Sliced keeps the
// sprite's borders at their size and stretches the middle (nine-slice);
// Filled shows only a part, fillAmount (0..1) of it, cut horizontally,
// vertically or as a clockwise or anticlockwise sweep around the centre
// (Radial360), starting from fillOrigin. preserveAspect fits a Simple or
// Filled picture inside the rectangle at its own proportions, keeping the
// pivot's place.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values for each method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    [[nodiscard]] const Sprite& sprite() const noexcept { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    // Sizes the element to the sprite's pixel size (nothing without a sprite).
    void setNativeSize();

    [[nodiscard]] Type type() const noexcept { return type_; }
    void setType(Type t) noexcept { type_ = t; }
    [[nodiscard]] FillMethod fillMethod() const noexcept { return fillMethod_; }
    void setFillMethod(FillMethod m) noexcept { fillMethod_ = m; }
    [[nodiscard]] int fillOrigin() const noexcept { return fillOrigin_; }
    void setFillOrigin(int origin) noexcept { fillOrigin_ = origin; }
    void setFillOrigin(OriginHorizontal o) noexcept { fillOrigin_ = static_cast<int>(o); }
    void setFillOrigin(OriginVertical o) noexcept { fillOrigin_ = static_cast<int>(o); }
    void setFillOrigin(Origin360 o) noexcept { fillOrigin_ = static_cast<int>(o); }
    [[nodiscard]] bool fillClockwise() const noexcept { return fillClockwise_; }
    void setFillClockwise(bool on) noexcept { fillClockwise_ = on; }
    [[nodiscard]] float fillAmount() const noexcept { return fillAmount_; }
    // Kept within 0..1 (a value that is not a number counts as 0).
    void setFillAmount(float amount) noexcept;
    [[nodiscard]] bool preserveAspect() const noexcept { return preserveAspect_; }
    void setPreserveAspect(bool on) noexcept { preserveAspect_ = on; }

    void buildMesh(const UIRect& rect, float pixelsPerUnit, UIMesh& out) override;

private:
    void buildSimple(glm::vec2 min, glm::vec2 max, UIMesh& out) const;
    void buildSliced(glm::vec2 min, glm::vec2 max, UIMesh& out) const;
    void buildFilled(glm::vec2 min, glm::vec2 max, UIMesh& out) const;
    void fitAspect(glm::vec2& min, glm::vec2& max, const glm::vec2& pivot) const;

    Sprite sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
};

} // namespace engine::ui
