// The hit-point bar that follows a soldier on the interface. Child 0 is the
// bar of side 0, child 1 the bar of side 1; each carries a fill image.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace engine {
class Camera;
class Template;
namespace ui {
class Image;
}
} // namespace engine

class roleProperties;

class soliderHpUI : public engine::Component {
public:
    engine::Ref<engine::GameObject> solider;
    engine::Ref<engine::Camera> UICamera;

    void initComponent(engine::GameObject* unit, engine::Camera* camera, int force);
    void freshPos();

    // playUIManager.setHpProGrass: a bar from the pool of barTemplate under
    // layer, set up for unit; the unit hands it back at its death.
    static engine::GameObject* create(const engine::Template* barTemplate, engine::GameObject* layer,
                                      engine::GameObject* unit, engine::Camera* camera, int force);

    void update() override;

    // Whether bars follow their units every frame (placed over the unit and
    // filled); on unless turned off. Nothing in the game reads where a bar is
    // or how full it is, so a run whose frames no one sees (the simulator)
    // turns it off. Turned on again, each bar is placed and filled at its
    // next frame, exactly as if it had followed all along.
    static void setFollowing(bool on) noexcept { following_ = on; }
    [[nodiscard]] static bool following() noexcept { return following_; }

private:
    void showShare(float share);
    // The unit's record. Looked up again only when the unit is another one or
    // a component came or went: until then the lookup would give the same
    // record, still alive.
    roleProperties* recordOf(const engine::GameObject& unit) {
        if (unit.id() == recordUnit_ && unit.componentsVersion() == recordComponents_) return record_;
        return lookUpRecord(unit);
    }
    roleProperties* lookUpRecord(const engine::GameObject& unit);

    static inline bool following_ = true;
    int force_ = 0;
    engine::Ref<engine::GameObject> anchor_; // the unit's "HpProGrass", found once per unit
    engine::Ref<engine::ui::Image> fill_;    // the side's fill, found once per unit
    // The unit's record as its component lookup gave it, for the unit with
    // this id while its components are the ones counted in this version.
    roleProperties* record_ = nullptr;
    engine::ObjectId recordUnit_;
    std::uint32_t recordComponents_ = 0;
    // The share last given to the fill. The bar is the only one to set its
    // fill, so the same share again changes nothing and the image is left alone.
    bool shareShown_ = false;
    float shownShare_ = 0.0f;
};
