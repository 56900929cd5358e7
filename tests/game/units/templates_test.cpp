// The unit and effect templates carry the parts the unit code looks up.
#include "content/battle/UnitTemplates.h"
#include "content/models/Soldiers.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/units/aoeEffect.h"
#include "game/units/bulletPre.h"
#include "game/units/diedEffectPre.h"
#include "game/units/rangControle.h"
#include "game/units/skullPIc.h"
#include "game/units/soldierControl.h"
#include "game/units/soliderHpUI.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Walks depth first and stops at the first match. The object itself is never compared, only what
// lies below it, and an object without children gives false, which ends the recursion.
bool hasDescendant(const engine::GameObject& o, const std::string& name) {
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (o.child(i)->name() == name || hasDescendant(*o.child(i), name)) return true;
    return false;
}

} // namespace

// Each type is built from its own template, so a part missing from one type shows with that type's
// path in the trace. The ASSERT lines guard pointers that are followed further down; a failed one
// ends the whole test, so the types after it are not looked at.
TEST(UnitTemplates, EverySoldierTypeHasItsUnitParts) {
    testsupport::TestEngine te;
    content::battle::registerUnitTemplates();
    for (int type = 0; type < content::models::kSoldierTypeCount; ++type) {
        const std::string path = std::string("solider/") + content::models::soldierName(type);
        SCOPED_TRACE(path);
        const engine::Template* t = engine::Templates::find(path);
        ASSERT_NE(t, nullptr);
        engine::GameObject* unit = t->instantiate();
        auto* c = unit->getComponent<soldierControl>();
        ASSERT_NE(c, nullptr);
        EXPECT_NE(unit->getComponent<engine::CapsuleCollider>(), nullptr);
        EXPECT_TRUE(c->agent);
        ASSERT_TRUE(c->range_part);
        EXPECT_TRUE(c->rangeCollider && c->rangeCollider->isTrigger());
        EXPECT_TRUE(c->rangC && c->rangC->moveC.get() == c) << "the sensor knows its unit";
        EXPECT_TRUE(c->playSource);
        EXPECT_NE(c->attackAudio, nullptr);
        // Checked both ways: a type that dies with smoke must have the effect, and a type that
        // does not must have none.
        EXPECT_EQ(static_cast<bool>(c->diedEffect), content::battle::diesWithSmoke(type));
        EXPECT_TRUE(hasDescendant(*unit, "HpProGrass"));
        // Types 0 to 3 must have this part and types from 4 on must not, so reordering the types
        // breaks this line.
        EXPECT_EQ(unit->find("xiaoreng") != nullptr, type < 4);
        engine::destroy(unit);
    }
}

// Each template is instantiated on its own and asked for the component that belongs to it. Parts
// reached through a pointer or a child index are asserted first, because the next line follows
// them.
TEST(UnitTemplates, PooledEffectsAndOverlaysHaveTheirComponents) {
    testsupport::TestEngine te;
    content::battle::registerUnitTemplates();
    using namespace content::battle;
    engine::GameObject* bullet = engine::Templates::find(kBulletTemplate)->instantiate();
    auto* b = bullet->getComponent<bulletPre>();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->boomF);
    EXPECT_EQ(b->boomF->name(), "effect");
    EXPECT_NE(bullet->getComponent<engine::SphereCollider>(), nullptr);
    EXPECT_TRUE(b->boomClip && b->mofaFlayClip && b->aowFlayClip);
    EXPECT_NE(engine::Templates::find(kSmokeTemplate)->instantiate()->getComponent<diedEffectPre>(), nullptr);
    EXPECT_NE(engine::Templates::find(kAoeBulletTemplate)->instantiate()->getComponent<aoeEffect>(), nullptr);
    engine::GameObject* bar = engine::Templates::find(kHpBarTemplate)->instantiate();
    EXPECT_NE(bar->getComponent<soliderHpUI>(), nullptr);
    // The count must be exactly two, since the loop below takes the children by index, one for
    // each side, and looks for a fill image in both.
    ASSERT_EQ(bar->childCount(), 2u);
    for (std::size_t side = 0; side < 2; ++side) {
        engine::GameObject* fill = bar->child(side)->find("fill");
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->getComponent<engine::ui::Image>()->type(), engine::ui::Image::Type::Filled);
    }
    engine::GameObject* skull = engine::Templates::find(kSkullTemplate)->instantiate();
    EXPECT_NE(skull->getComponent<skullPIc>(), nullptr);
    EXPECT_NE(skull->getComponent<engine::ui::Image>(), nullptr);
    // Only the first child is looked at, so further children are allowed.
    ASSERT_GE(skull->childCount(), 1u);
    EXPECT_NE(skull->child(0)->getComponent<engine::ui::Image>(), nullptr);
}
