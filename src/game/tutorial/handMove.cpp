/*
 * Repeats the gesture by chaining tweens: turn resets the hand and starts the rest, its completion
 * starts the press, and that completion calls turn again. A hand that is hidden in the middle of a
 * gesture is therefore noticed only at the next turn.
 */
#include "game/tutorial/handMove.h"

#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "engine/ui/Image.h"

void handMove::start() {
    looping_ = true;
    turn();
}

void handMove::turn() {
    if (!gameObject().activeInHierarchy()) {
        looping_ = false;
        return;
    }
    engine::ui::Image* image = gameObject().getComponent<engine::ui::Image>();
    if (!image) {
        looping_ = false;
        return;
    }
    if (!isStatic) gameObject().rectTransform().anchoredPosition = startPos;
    image->setSprite(initPic);
    image->setColor({1.0f, 1.0f, 1.0f, isStatic ? 1.0f : 0.0f});

    const engine::Ref<handMove> self(this);
    // A tapping hand already has alpha 1, so this fade changes nothing visible and serves as the
    // 0.5 s timer; for a gliding hand it is the fade-in from 0.
    engine::tween::fade(image, 1.0f, kRestSeconds).unscaled().onComplete([self] {
        handMove* hand = self.get();
        if (!hand) return;
        engine::ui::Image* img = hand->gameObject().getComponent<engine::ui::Image>();
        if (!img) return;
        img->setSprite(hand->clickPic);
        auto again = [self] {
            if (handMove* h = self.get()) h->turn();
        };
        if (hand->isStatic)
            engine::tween::fade(img, 1.0f, kPressSeconds).unscaled().onComplete(again);
        else
            engine::tween::anchorMove(&hand->gameObject(), hand->endPos, kGlideSeconds)
                .unscaled()
                .onComplete(again);
    });
}
