// A button: runs its click listeners when it is pressed and released with
// the pointer over it, while it is interactable (its own flag, and every fade
// group above it allows interaction). While held it shows press feedback on
// its target graphic: a tint (ColorTint, the default), a smaller scale
// (Scale) or nothing; when not interactable it shows the disabled tint.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Events.h"
#include "engine/ui/UIEvent.h"

#include <glm/glm.hpp>

namespace engine::ui {

class Graphic;

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    enum class Transition { None, ColorTint, Scale };

    [[nodiscard]] UIEvent& onClick() noexcept { return onClick_; }

    [[nodiscard]] bool interactable() const noexcept { return interactable_; }
    void setInteractable(bool on);
    // Its own flag, enabled and active, and no fade group above forbids it.
    [[nodiscard]] bool isInteractable() const;
    // True between a press on it and the release.
    [[nodiscard]] bool isPressed() const noexcept { return pressed_; }

    [[nodiscard]] Transition transition() const noexcept { return transition_; }
    void setTransition(Transition t);
    // The graphic tinted by ColorTint; the first graphic on the button's object unless set.
    [[nodiscard]] Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* graphic);
    void setColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled);
    [[nodiscard]] const glm::vec4& pressedColor() const noexcept { return pressedColor_; }
    [[nodiscard]] const glm::vec4& disabledColor() const noexcept { return disabledColor_; }
    // Scale factor while held, for the Scale transition.
    [[nodiscard]] float pressedScale() const noexcept { return pressedScale_; }
    void setPressedScale(float s) noexcept { pressedScale_ = s; }

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerClick(PointerEventData& event) override;

    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    enum class Look { Normal, Pressed, Disabled };
    [[nodiscard]] Look currentLook() const;
    void refresh();
    void setLook(Look look);
    void endPress();

    UIEvent onClick_;
    bool interactable_ = true;
    bool pressed_ = false;
    Transition transition_ = Transition::ColorTint;
    Ref<Graphic> target_;
    bool targetSet_ = false;
    glm::vec4 normalColor_{1.0f};
    glm::vec4 pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale_ = 0.9f;
    bool scaled_ = false;       // the Scale transition changed the scale
    glm::vec3 restScale_{1.0f}; // the scale before it did
    glm::vec3 pressedAt_{1.0f}; // the scale it set
};

} // namespace engine::ui
