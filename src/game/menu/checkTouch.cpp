/*
 * Turns a press and release into one step of a ring of pages. The release picks a direction,
 * changePage moves the chosen index round the ring, tells the stage page to show that type, and
 * starts the slide and scale tweens. canClick locks input during the step, and the wrapping page's
 * last tween opens it again.
 */
#include "game/menu/checkTouch.h"

#include "engine/core/GameObject.h"
#include "engine/time/Tween.h"
#include "game/menu/checkUI.h"
#include "game/menu/mainUI.h"

using engine::GameObject;

void checkTouch::start() {
    nowNum = 0;
    pageLong = static_cast<int>(gameObject().childCount());
    canClick = true;
    changePage(0);
}

checkUI* checkTouch::stagePage() const {
    if (mainUI* menu = mainUI::Instance.get())
        if (auto* page = dynamic_cast<checkUI*>(menu->checkUIcs.get())) return page;
    // Before the page has registered: the page this carousel sits on.
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* page = o->getComponent<checkUI>()) return page;
    return nullptr;
}

void checkTouch::touchDown(float posX) {
    if (canClick) downPosX = posX;
}

void checkTouch::touchUp(float posX) {
    if (!canClick) return;
    upPosX = posX;
    changePage(upPosX > downPosX ? 1 : -1);
    canClick = false;
}

void checkTouch::changePage(int dis) {
    if (pageLong <= 0) return;
    nowNum -= dis;
    // The index runs round: with three pages, 0 and dis +1 gives -1 and so 2, while 2 and dis -1
    // gives 3 and so 0.
    if (nowNum > pageLong - 1) nowNum = 0;
    if (nowNum < 0) nowNum = pageLong - 1;
    if (checkUI* page = stagePage()) page->showLevel(nowNum);

    const float d = static_cast<float>(dis);
    const engine::Ref<checkTouch> self = this;
    for (int i = 0; i < pageLong; ++i) {
        GameObject* p = gameObject().child(static_cast<std::size_t>(i));
        // Targets are worked out from where the page stands now, so a step begun in mid-slide
        // would leave the pages off their 520 spacing; the input lock prevents that.
        const glm::vec2 at = p->rectTransform().anchoredPosition;
        const float scaleTo = i == nowNum ? 1.0f : kSideScale;
        const bool wraps = (at.x < -kSpacing / 2 && dis < 0) || (at.x > kSpacing / 2 && dis > 0);
        if (!wraps) {
            if (dis != 0) engine::tween::anchorMoveX(p, at.x + kSpacing * d, kStep);
            engine::tween::scale(p, glm::vec3(scaleTo, scaleTo, 1.0f), kStep);
            continue;
        }
        const float half = kStep / 2;
        const engine::Ref<GameObject> page = p;
        // For three pages and dis +1, the page at 520 slides to 780, jumps to -780 and ends at
        // -520. Each half takes 0.2 s, so it arrives together with the others.
        const glm::vec2 jumpTo{kSpacing * (static_cast<float>(pageLong) - 1.5f) * -d, at.y};
        const float endX = -kSpacing * d * static_cast<float>(pageLong - 2);
        engine::tween::anchorMoveX(p, at.x + kSpacing * d * 0.5f, half)
            .onComplete([page, jumpTo, endX, half, self] {
                GameObject* q = page.get();
                if (!q) return;
                q->rectTransform().anchoredPosition = jumpTo;
                engine::tween::anchorMoveX(q, endX, half).onComplete([self] {
                    if (checkTouch* c = self.get()) c->canClick = true;
                });
            });
        engine::tween::scale(p, glm::vec3(scaleTo, scaleTo, 1.0f), half);
    }
}
