/*
 * Turns pointer events and a per-frame check into a look, and the look into feedback on the target
 * graphic or the transform. The setters here and the press handlers change state and then call
 * refresh(), which derives the look from interactability, the press and the pointer's position and
 * hands it to setLook(). The Scale transition remembers the scale it replaced, so a look has to be
 * taken back under the same transition that applied it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRect.h"

namespace engine::ui {
namespace {

bool pointerHeld() {
    if (UIEventSystem* es = UIEventSystem::current()) return es->pointerHeld();
    return Input::mouseButton(0);
}

glm::vec2 pointerPosition() {
    if (UIEventSystem* es = UIEventSystem::current()) return es->pointer().position;
    return Input::mousePosition();
}

} // namespace

void Button::setInteractable(bool on) {
    interactable_ = on;
    // Drops a press in progress, so switching the button on again during the same hold does not
    // bring the pressed look back.
    if (!on) pressed_ = false;
    refresh();
}

bool Button::isInteractable() const {
    return interactable_ && isActiveAndEnabled() &&
           (!CanvasGroup::anyForbidsInteraction() || CanvasGroup::effectOn(gameObject()).interactable);
}

void Button::setTransition(Transition t) {
    // Must run while transition_ still names the old transition, as setLook() switches on it: a
    // button held at 0.9 scale would otherwise stay small after a change to ColorTint.
    setLook(Look::Normal);
    transition_ = t;
    refresh();
}

Graphic* Button::targetGraphic() const {
    // Once set, even a null target holds: there is no fallback to the object's own graphic, so
    // ColorTint then tints nothing.
    if (targetSet_) return target_.get();
    return gameObject().getComponent<Graphic>();
}

void Button::setTargetGraphic(Graphic* graphic) {
    // Gives the old graphic its normal tint while target_ still leads to it.
    setLook(Look::Normal);
    target_ = graphic;
    targetSet_ = true;
    refresh();
}

void Button::setColors(const glm::vec4& normal, const glm::vec4& pressed, const glm::vec4& disabled) {
    normalColor_ = normal;
    pressedColor_ = pressed;
    disabledColor_ = disabled;
    refresh();
}

void Button::onPointerDown(PointerEventData&) {
    if (!isInteractable()) return;
    pressed_ = true;
    refresh();
}

void Button::onPointerUp(PointerEventData&) {
    endPress();
}

void Button::onPointerClick(PointerEventData&) {
    if (!isInteractable()) return;
    onClick_.invoke();
}

void Button::endPress() {
    pressed_ = false;
    refresh();
}

void Button::update() {
    // A press handed on by another object ends with the pointer, even when
    // the release went elsewhere.
    if (pressed_ && !pointerHeld()) pressed_ = false;
    // Repeated each frame because the pointer can slide off, or a group above can change, without
    // any call to this button.
    refresh();
}

void Button::onEnable() {
    refresh();
}

void Button::onDisable() {
    pressed_ = false;
    setLook(Look::Normal);
}

Button::Look Button::currentLook() const {
    if (!isInteractable()) return Look::Disabled;
    if (pressed_) {
        // Sliding off a held button shows Normal and sliding back shows Pressed again, since
        // pressed_ is untouched. Without a rectangle the press counts as inside.
        const auto r = rectOf(gameObject());
        if (!r || r->containsScreen(pointerPosition())) return Look::Pressed;
    }
    return Look::Normal;
}

void Button::refresh() {
    if (!gameObject().isAlive()) return;
    setLook(currentLook());
}

void Button::setLook(Look look) {
    switch (transition_) {
    case Transition::None:
        break;
    case Transition::ColorTint:
        if (Graphic* g = targetGraphic())
            g->setTint(look == Look::Pressed    ? pressedColor_
                       : look == Look::Disabled ? disabledColor_
                                                : normalColor_);
        break;
    case Transition::Scale: {
        Transform& t = transform();
        // The scaled_ test keeps the shrunk scale from being taken as the rest scale: without it,
        // repeated refreshes during a hold would go 1, 0.9, 0.81 and so on.
        if (look == Look::Pressed && !scaled_) {
            restScale_ = t.localScale();
            pressedAt_ = restScale_ * pressedScale_;
            t.setLocalScale(pressedAt_);
            scaled_ = true;
        } else if (look != Look::Pressed && scaled_) {
            // Something else (a tween) may have changed the scale meanwhile: leave it then.
            if (t.localScale() == pressedAt_) t.setLocalScale(restScale_);
            scaled_ = false;
        }
        break;
    }
    }
}

} // namespace engine::ui
