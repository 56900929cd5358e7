#include "game/units/soliderHpUI.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/battle/roleProperties.h"
#include "game/core/GameObjectPool.h"
#include "game/data/LogiTool.h"
#include "game/data/soliderDataManager.h"

#include <bit>
#include <cstdint>

namespace {

// The anchor "HpProGrass" anywhere below the unit (the unit itself without one).
engine::GameObject* anchorOf(engine::GameObject& unit) {
    if (engine::GameObject* a = unit.find("HpProGrass")) return a;
    for (std::size_t i = 0; i < unit.childCount(); ++i)
        if (engine::GameObject* a = anchorOf(*unit.child(i)); a != unit.child(i)) return a;
    return &unit;
}

} // namespace

engine::GameObject* soliderHpUI::create(const engine::Template* barTemplate, engine::GameObject* layer,
                                        engine::GameObject* unit, engine::Camera* camera, int force) {
    engine::GameObject* bar = GameObjectPool::CreateObject(barTemplate);
    if (!bar) return nullptr;
    bar->setParent(layer, false);
    if (auto* ui = bar->getComponent<soliderHpUI>()) ui->initComponent(unit, camera, force);
    return bar;
}

void soliderHpUI::initComponent(engine::GameObject* unit, engine::Camera* camera, int force) {
    solider = unit;
    anchor_ = unit ? anchorOf(*unit) : nullptr;
    UICamera = camera;
    force_ = force;
    engine::GameObject& self = gameObject();
    for (std::size_t i = 0; i < self.childCount() && i < 2; ++i)
        self.child(i)->setActive(false);
    fill_.reset();
    shareShown_ = false;
    if (force >= 0 && static_cast<std::size_t>(force) < self.childCount()) {
        // The side's fill image: its child "fill" when it has one, else its own image.
        engine::GameObject* side = self.child(static_cast<std::size_t>(force));
        side->setActive(true);
        engine::GameObject* fillObject = side->find("fill");
        fill_ = (fillObject ? fillObject : side)->getComponent<engine::ui::Image>();
    }
    self.transform().setLocalScale(glm::vec3(1.0f));
}

void soliderHpUI::update() {
    // freshPos looks its unit up itself and does nothing once it is gone.
    if (following_) freshPos();
}

void soliderHpUI::freshPos() {
    engine::GameObject* unit = solider.get();
    if (!unit) return;
    // Where the unit's anchor is on the screen, in the bar's parent (the same
    // as LogiTool::modelToUIPos and placing there, with one rectangle).
    if (const engine::Camera* camera = engine::Camera::main()) {
        // The anchor is looked up once: each look-up is a trip to the object table.
        engine::GameObject* anchor = anchor_.get();
        const glm::vec3 screen = camera->worldToScreenPoint((anchor ? anchor : unit)->transform().position());
        engine::ui::setScreenPosition(gameObject(), {screen.x, screen.y});
    }
    roleProperties* r = recordOf(*unit);
    soliderDataManager* data = soliderDataManager::Instance.get();
    if (!r || !data) return;
    const int index = static_cast<int>(r->Attribute.ID) - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= data->initData.size()) return;
    const float base = data->initData[static_cast<std::size_t>(index)].HP;
    if (base > 0.0f) showShare(r->Attribute.HP / base);
}

roleProperties* soliderHpUI::lookUpRecord(const engine::GameObject& unit) {
    record_ = unit.getComponent<roleProperties>();
    recordUnit_ = unit.id();
    recordComponents_ = unit.componentsVersion();
    return record_;
}

void soliderHpUI::showShare(float share) {
    // Bit for bit, so the fill holds exactly what setting it again would give.
    if (shareShown_ && std::bit_cast<std::uint32_t>(share) == std::bit_cast<std::uint32_t>(shownShare_))
        return;
    engine::ui::Image* fill = fill_.get();
    if (!fill) return;
    fill->setFillAmount(share);
    shownShare_ = share;
    shareShown_ = true;
}
