/*
 * Takes a marker from the pool, places it at a unit's position on the UI and animates it until it
 * goes back. create() parents the marker before initComponent() sets its local position, which
 * counts from that parent. The end of the scale sequence calls handBack(), and inUse_ limits that
 * to one release per use.
 */
#include "game/units/skullPIc.h"

#include "engine/render/Camera.h"
#include "engine/time/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameObjectPool.h"
#include "game/data/LogiTool.h"

engine::GameObject* skullPIc::create(const engine::Template* skullTemplate, engine::GameObject* layer,
                                     engine::GameObject* unit, engine::Camera* camera, int force) {
    engine::GameObject* marker = GameObjectPool::CreateObject(skullTemplate);
    if (!marker) return nullptr;
    marker->setParent(layer, false);
    if (auto* skull = marker->getComponent<skullPIc>()) skull->initComponent(unit, camera, force);
    return marker;
}

void skullPIc::initComponent(engine::GameObject* unit, engine::Camera* camera, int force) {
    engine::GameObject& self = gameObject();
    engine::tween::killTweensOf(&self);
    inUse_ = true;
    auto* skull = self.getComponent<engine::ui::Image>();
    engine::ui::Image* inner =
        self.childCount() > 0 ? self.child(0)->getComponent<engine::ui::Image>() : nullptr;
    // The colour tweens target the Image components, not the object, so the kill above does not
    // cover them.
    if (skull) engine::tween::killTweensOf(skull);
    if (inner) engine::tween::killTweensOf(inner);
    if (force == 1) {
        if (skull) {
            skull->setColor({0.7f, 0.3f, 0.03f, 1.0f});
            engine::tween::color(skull, {0.5f, 0.08f, 0.0f, 1.0f}, 1.0f);
        }
        if (inner) {
            inner->setColor({1.0f, 0.72f, 0.27f, 1.0f});
            engine::tween::color(inner, {1.0f, 0.2f, 0.01f, 1.0f}, 1.0f);
        }
    } else {
        if (skull) skull->setColor({0.03f, 0.53f, 0.73f, 1.0f});
        if (inner) inner->setColor({0.17f, 0.99f, 0.1f, 1.0f});
    }
    if (unit) {
        const glm::vec2 p = LogiTool::modelToUIPos(unit->transform().position(), &self, camera);
        engine::ui::setLocalPosition(self, p);
    }
    // The previous use ended at scale 0.8.
    self.transform().setLocalScale(glm::vec3(1.0f));
    // Read after the placement, as the shake and drift are offsets from it: x = 100 goes to 105,
    // 95, then 102.
    const glm::vec2 at = self.rectTransform().anchoredPosition;

    engine::Ref<skullPIc> me(this);
    // 0.4 s + 0.6 s lasts as long as the shake (0.3 + 0.4 + 0.3) and the drift.
    engine::tween::sequence(&self)
        .append(engine::tween::scale(&self, glm::vec3(1.2f), 0.4f))
        .append(engine::tween::scale(&self, glm::vec3(0.8f), 0.6f))
        .onComplete([me] {
            // The Ref yields null if the marker was destroyed meanwhile.
            if (skullPIc* s = me.get()) s->handBack();
        });
    engine::tween::sequence(&self)
        .append(engine::tween::anchorMoveX(&self, at.x + 5.0f, 0.3f))
        .append(engine::tween::anchorMoveX(&self, at.x - 5.0f, 0.4f))
        .append(engine::tween::anchorMoveX(&self, at.x + 2.0f, 0.3f));
    engine::tween::anchorMoveY(&self, at.y + 50.0f, 1.0f);
}

void skullPIc::handBack() {
    if (!inUse_) return;
    inUse_ = false;
    GameObjectPool::ReleaseObject(&gameObject());
}
