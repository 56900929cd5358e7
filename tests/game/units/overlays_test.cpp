// Overlays and effects: hit-point bars, skull markers, death smoke and area
// blasts, and the pool getting every bar, skull and smoke back exactly once.
#include "UnitsTestSupport.h"

#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "game/core/GameObjectPool.h"
#include "game/data/soliderDataManager.h"
#include "game/units/aoeEffect.h"
#include "game/units/diedEffectPre.h"
#include "game/units/hpProGrass.h"
#include "game/units/skullPIc.h"
#include "game/units/soliderHpUI.h"

#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <string>

namespace {

// Adds a particle system that emits once and stops. With a particle lifetime of 0.1 s, a burst of
// 0.3 s has nothing left alive after about 0.4 s. The tests pick their waiting times from this
// sum, so a longer lifetime here would break their checks for a finished effect.
engine::ParticleSystem* shortBurst(engine::GameObject* o, float seconds) {
    auto* ps = o->addComponent<engine::ParticleSystem>();
    auto& s = ps->settings();
    s.duration = seconds;
    s.looping = false;
    s.startLifetime = {0.1f};
    return ps;
}

// Builds the smallest bar soliderHpUI can work on. The order of the two sides matters: "own"
// becomes child 0 and "enemy" child 1, so the side number of a unit is also the child index that
// fillOf and the tests use. The component goes on last, when the images it works with are already
// in place.
engine::GameObject* buildBar(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::create("bar", parent);
    for (const char* side : {"own", "enemy"}) {
        engine::GameObject* bar = engine::GameObject::create(side, root);
        engine::GameObject::create("back", bar)->addComponent<engine::ui::Image>();
        engine::GameObject::create("fill", bar)
            ->addComponent<engine::ui::Image>()
            ->setType(engine::ui::Image::Type::Filled);
    }
    root->addComponent<soliderHpUI>();
    return root;
}

// The root image and the glow are two separate images because the skull colours them differently.
// The glow has to stay child 0, where the skull test looks it up.
engine::GameObject* buildSkull(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::create("skull", parent);
    root->addComponent<engine::ui::Image>();
    engine::GameObject::create("glow", root)->addComponent<engine::ui::Image>();
    root->addComponent<skullPIc>();
    return root;
}

// Two bursts of different length, the root's 0.3 s and the child's 0.5 s. With the 0.1 s lifetime
// they are over after about 0.4 s and 0.6 s. The sparkle has to stay child 0, since the tests
// check there whether the second part is shown or hidden.
engine::GameObject* buildSmoke(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::create("smoke", parent);
    shortBurst(root, 0.3f);
    shortBurst(engine::GameObject::create("sparkle", root), 0.5f);
    root->addComponent<diedEffectPre>();
    return root;
}

// Gives each test its own pool, templates and base table, and points the unit hooks at real bars
// and skulls. A test can therefore grow a unit, kill it and look at the overlays that the unit
// code itself asked for.
class OverlayTest : public UnitsTest {
protected:
    const engine::Template* barTpl = nullptr;
    const engine::Template* skullTpl = nullptr;
    const engine::Template* smokeTpl = nullptr;
    // Parent of the bars and skulls made through the hooks. Handed-back bars stay under it as
    // inactive children, so its child count includes them.
    engine::GameObject* layer = nullptr;
    engine::GameObject* dataObject = nullptr;

    void SetUp() override {
        UnitsTest::SetUp();
        engine::GameObject::create("pool")->addComponent<GameObjectPool>();
        engine::Templates::add("test/bar", buildBar);
        engine::Templates::add("test/skull", buildSkull);
        engine::Templates::add("test/smoke", buildSmoke);
        barTpl = engine::Templates::find("test/bar");
        skullTpl = engine::Templates::find("test/skull");
        smokeTpl = engine::Templates::find("test/smoke");
        layer = engine::GameObject::create("bars");
        // A base table without loading anything: the manager never wakes.
        dataObject = engine::GameObject::create("data");
        dataObject->setActive(false);
        auto* data = dataObject->addComponent<soliderDataManager>();
        // The base hit points the bars divide by: 200 in the first record and 80 in the second,
        // whose last argument is its id, 2. A unit of id 1 with 100 hit points left therefore
        // shows 100 / 200 = 0.5.
        data->initData = {makeAttr("close", 10, 200), makeAttr("close", 10, 80, 2, 100, 0, 0, 2)};
        // The object is inactive, so the instance is set by hand here and has to be cleared by
        // hand in TearDown.
        soliderDataManager::Instance = data;
        // The unit code keeps the returned bar as hpPrograss, which is how the tests reach it. The
        // lambda reads the layer when it is called and captures the fixture, so it must not be
        // called once the fixture is gone.
        unitLinks::current().setHpProGrass = [this](engine::GameObject* unit, int force) {
            return soliderHpUI::create(barTpl, layer, unit, nullptr, force);
        };
        // Notes the unit's name as well as making a real skull, so a test can check either the
        // request or the object.
        unitLinks::current().setSkull = [this](engine::GameObject* unit, int force) {
            skulls.push_back(unit->name());
            skullPIc::create(skullTpl, layer, unit, nullptr, force);
        };
    }
    void TearDown() override {
        // The switch is static and outlives a test. A test that turns following off and then stops
        // at a failed ASSERT would otherwise leave the bars frozen for the tests after it.
        soliderHpUI::setFollowing(true);
        soliderDataManager::Instance.reset();
        UnitsTest::TearDown();
    }

    // Reads the fill image of one side, 0 for own and 1 for enemy. There are no null checks on the
    // way, so the bar must have the shape buildBar gives it, including the child named "fill".
    static float fillOf(engine::GameObject* bar, int side) {
        return bar->child(static_cast<std::size_t>(side))
            ->find("fill")
            ->getComponent<engine::ui::Image>()
            ->fillAmount();
    }
};

} // namespace

TEST_F(OverlayTest, HitPointBarShowsItsSideAndTheShareOfTheBaseHitPoints) {
    struct Row {
        int force;
        int id;
        float hp;
        float fill;
    };
    // The shares work out as 100 / 200 = 0.5, 50 / 200 = 0.25 and 80 / 80 = 1. The last row has
    // more hit points than its base, 160 / 80 = 2, and the fill must stop at 1.
    const Row rows[] = {{0, 1, 100, 0.5f}, {1, 1, 50, 0.25f}, {0, 2, 80, 1.0f}, {1, 2, 160, 1.0f}};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        engine::GameObject* u = grown("unit_" + std::to_string(n++), row.force, {0, 0, 0},
                                      makeAttr("close", 10, row.hp, 2, 100, 0, 0, row.id));
        engine::GameObject* bar = ctl(u)->hpPrograss.get();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->child(0)->activeSelf(), row.force == 0);
        EXPECT_EQ(bar->child(1)->activeSelf(), row.force == 1);
        EXPECT_FLOAT_EQ(fillOf(bar, row.force), row.fill);
        // The record is changed directly, without a hit, so the bar has to pick up the new value
        // by itself at the next frame.
        role(u)->Attribute.HP = 0;
        te.steps(1);
        EXPECT_FLOAT_EQ(fillOf(bar, row.force), 0.0f);
        // Hands the bar back, so the next row can get the same object from the pool. The rows then
        // also check that side and fill are set anew: the second row needs the enemy side after
        // the first used the own side.
        ctl(u)->soliderDead();
    }
}

// The simulator stops the bars following their units. While they do not, a
// bar stays as it was; turned on again, it is over its unit and shows its hit
// points at the next frame, as if it had followed all along.
TEST_F(OverlayTest, BarsThatStoppedFollowingCatchUpAtTheirNextFrame) {
    engine::GameObject* eye = engine::GameObject::create("Main Camera");
    eye->transform().setPosition({0, 20, -20});
    eye->transform().lookAt({0, 0, 0});
    engine::Camera* camera = eye->addComponent<engine::Camera>();
    camera->setAsMain();
    engine::GameObject* canvas = engine::GameObject::create("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    // Screen positions of UI objects need a canvas above them, so the layer moves under one before
    // the first bar is made.
    layer->setParent(canvas, false);
    // Projects the unit with the same main camera and drops the depth, which leaves a point that
    // can be compared with the bar's screen position.
    auto onScreen = [camera](engine::GameObject* unit) {
        const glm::vec3 p = camera->worldToScreenPoint(unit->transform().position());
        return glm::vec2(p.x, p.y);
    };
    // The ASSERT leaves only this lambda, not the test. It keeps the empty optional from being
    // read in the line after it, while the test itself runs on with the failure recorded.
    auto expectOver = [&](engine::GameObject* bar, engine::GameObject* unit) {
        const std::optional<glm::vec2> at = engine::ui::screenPosition(*bar);
        ASSERT_TRUE(at);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(*at, onScreen(unit), 1e-2f)));
    };

    engine::GameObject* u = grown("own_1", 0, {0, 0, 0}, makeAttr("close", 10, 200));
    engine::GameObject* bar = ctl(u)->hpPrograss.get();
    ASSERT_NE(bar, nullptr);
    expectOver(bar, u);
    ASSERT_FLOAT_EQ(fillOf(bar, 0), 1.0f);

    soliderHpUI::setFollowing(false);
    const std::optional<glm::vec2> held = engine::ui::screenPosition(*bar);
    // Position and hit points both change while following is off, so the test can tell that
    // neither the place nor the fill is updated.
    u->transform().setPosition({3, 0, 2});
    role(u)->Attribute.HP = 50;
    te.steps(3);
    // Guards the next check. If the unit had hardly moved on the screen, a bar that still followed
    // it would look the same as one that stayed.
    ASSERT_GT(glm::distance(*held, onScreen(u)), 10.0f) << "the unit must have moved on the screen";
    EXPECT_EQ(engine::ui::screenPosition(*bar), held);
    EXPECT_FLOAT_EQ(fillOf(bar, 0), 1.0f);

    soliderHpUI::setFollowing(true);
    // One frame has to be enough for both: the bar jumps to the moved unit, and the fill goes from
    // 1 to 50 / 200 = 0.25.
    te.steps(1);
    expectOver(bar, u);
    EXPECT_FLOAT_EQ(fillOf(bar, 0), 0.25f);
}

// The bar leaves its fill alone while the share stays the same, but a bar
// set up again shows its new unit's share on the new side's fill, even when
// that share is the one the old side last showed.
TEST_F(OverlayTest, AReusedBarShowsTheShareOnItsNewSide) {
    engine::GameObject* first = grown("own_1", 0, {0, 0, 0}, makeAttr("close", 10, 100));
    // A reference of its own is needed, because the unit's hpPrograss is emptied when it dies.
    engine::Ref<engine::GameObject> bar = ctl(first)->hpPrograss;
    ASSERT_TRUE(bar);
    ASSERT_FLOAT_EQ(fillOf(bar.get(), 0), 0.5f);
    // Shows that the enemy fill has not been written yet. The 0.5 expected on it at the end can
    // then come only from the second set-up.
    ASSERT_FLOAT_EQ(fillOf(bar.get(), 1), 1.0f) << "the other side's fill as the template made it";
    ctl(first)->soliderDead();
    // The same 100 of 200 hit points as the first unit, on the other side. A bar that compared
    // only the share, 0.5 against 0.5, would skip the write and leave the enemy fill at 1.
    engine::GameObject* second = grown("enemy_1", 1, {0, 0, 0}, makeAttr("close", 10, 100));
    ASSERT_EQ(ctl(second)->hpPrograss.get(), bar.get()) << "the pool had it back";
    EXPECT_FLOAT_EQ(fillOf(bar.get(), 1), 0.5f);
}

// The bar keeps its unit's record between frames; it must read the record the
// unit has now after the record was replaced, or when it is given another
// unit with as many components.
TEST_F(OverlayTest, ABarReadsTheRecordItsUnitHasNow) {
    // A unit with a record but no controller, so no hook makes a bar for it and the test creates
    // the bar itself.
    auto bareUnit = [](const std::string& name, float hp) {
        engine::GameObject* u = engine::GameObject::create(name);
        u->addComponent<roleProperties>()->Attribute = makeAttr("close", 10, hp);
        return u;
    };
    struct Change {
        const char* what;
        std::function<void(soliderHpUI& ui, engine::GameObject& unit)> change;
        float fill;
    };
    const Change changes[] = {
        {"record replaced",
         [](soliderHpUI&, engine::GameObject& unit) {
             // The new component takes the place of the old one on the same unit, so neither the
             // unit nor its number of components gives the change away. The new record has 50 of
             // 200 hit points, hence 0.25.
             engine::destroy(unit.getComponent<roleProperties>());
             unit.addComponent<roleProperties>()->Attribute = makeAttr("close", 10, 50);
         },
         0.25f},
        {"another unit",
         [&](soliderHpUI& ui, engine::GameObject&) { ui.solider = bareUnit("other", 150); }, 0.75f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        engine::GameObject* unit = bareUnit("unit", 100);
        engine::GameObject* bar = soliderHpUI::create(barTpl, layer, unit, nullptr, 0);
        ASSERT_NE(bar, nullptr);
        te.steps(1);
        // Makes sure the bar has already read the first record, 100 / 200, and so has something to
        // keep before the change.
        ASSERT_FLOAT_EQ(fillOf(bar, 0), 0.5f);
        c.change(*bar->getComponent<soliderHpUI>(), *unit);
        te.steps(1);
        EXPECT_FLOAT_EQ(fillOf(bar, 0), c.fill);
    }
}

TEST_F(OverlayTest, BarsGoBackOnceAndAReusedBarServesItsNewUnit) {
    engine::GameObject* first = grown("own_1", 0, {0, 0, 0}, makeAttr(), true);
    engine::Ref<engine::GameObject> bar = ctl(first)->hpPrograss;
    ASSERT_TRUE(bar);
    // This reference turns false once the object is destroyed, so it can show later that the
    // delayed destruction really happened.
    engine::Ref<engine::GameObject> firstRef(first);
    ctl(first)->soliderDead();
    EXPECT_FALSE(bar->activeSelf());
    EXPECT_FALSE(ctl(first)->hpPrograss);
    // Read between the two death calls, so that the comparison covers the second call alone.
    const int vibrated = vibrations();
    ctl(first)->soliderDead(); // a second death call does nothing at all
    EXPECT_EQ(vibrations(), vibrated);
    engine::GameObject* second = soldier("own_2", 0, {0, 0, 0});
    EXPECT_EQ(ctl(second)->hpPrograss.get(), bar.get()) << "the pool had it back";
    // The first unit's delayed destruction never takes it away again.
    te.steps(27);
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(bar->activeSelf());
    // The bar is in use by the second unit, so a third must get a different one. Had the first
    // unit's death put the bar into the pool twice, the same object would come out again here.
    engine::GameObject* third = grown("own_3", 0, {0, 0, 0});
    EXPECT_NE(ctl(third)->hpPrograss.get(), bar.get());
}

TEST_F(OverlayTest, SkullPopsUpDriftsAndGoesBackToThePool) {
    engine::GameObject* u = grown("enemy_1", 1, {0, 0, 0}, makeAttr(), true);
    ctl(u)->soliderDead();
    ASSERT_EQ(layer->childCount(), 2u); // the bar (handed back, inactive) and the skull
    engine::GameObject* skull = nullptr;
    // Looks for the component and not for a fixed index, because bar and skull share the layer.
    for (std::size_t i = 0; i < layer->childCount(); ++i)
        if (layer->child(i)->getComponent<skullPIc>()) skull = layer->child(i);
    ASSERT_NE(skull, nullptr);
    auto* image = skull->getComponent<engine::ui::Image>();
    auto* glow = skull->child(0)->getComponent<engine::ui::Image>();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(image->color(), glm::vec4(0.7f, 0.3f, 0.03f, 1), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(glow->color(), glm::vec4(1, 0.72f, 0.27f, 1), 1e-5f)));
    // The start height has to be read before time runs, since the drift is measured from it.
    const float y0 = skull->rectTransform().anchoredPosition.y;
    // At 0.4 s the skull is near its largest, 1.2 times its size. At 0.98 s it has shrunk to about
    // 0.8, risen by about 50 and nearly reached its end colours, but is still shown. The
    // tolerances allow for the small part of the way that is left.
    te.seconds(0.4f);
    EXPECT_NEAR(skull->transform().localScale().x, 1.2f, 0.02f);
    te.seconds(0.58f);
    EXPECT_TRUE(skull->activeSelf());
    EXPECT_NEAR(skull->transform().localScale().x, 0.8f, 0.02f);
    EXPECT_NEAR(skull->rectTransform().anchoredPosition.y, y0 + 50.0f, 1.0f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(image->color(), glm::vec4(0.5f, 0.08f, 0.0f, 1), 0.02f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(glow->color(), glm::vec4(1, 0.2f, 0.01f, 1), 0.02f)));
    te.steps(3);
    EXPECT_FALSE(skull->activeSelf());
    EXPECT_FALSE(skull->getComponent<skullPIc>()->inUse());
    // Reused for a side-0 soldier: blue and green, no colour tween.
    engine::GameObject* fallen = engine::GameObject::create("own_9");
    engine::GameObject* again = skullPIc::create(skullTpl, layer, fallen, nullptr, 0);
    EXPECT_EQ(again, skull);
    // Half a second is well inside the animation. A colour tween left over from the first use
    // would have moved the colours away from the start values by now.
    te.seconds(0.5f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(image->color(), glm::vec4(0.03f, 0.53f, 0.73f, 1), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(glow->color(), glm::vec4(0.17f, 0.99f, 0.1f, 1), 1e-5f)));
}

TEST_F(OverlayTest, SmokeTakesItsSideColourAndGoesBackWhenItsParticlesStop) {
    engine::GameObject* frame = engine::GameObject::create("soldierFrame");
    engine::GameObject* smoke = diedEffectPre::launch(smokeTpl, frame, {1, 0, 2}, 1);
    ASSERT_NE(smoke, nullptr);
    // Launched at height 0 and expected at height 1: the smoke starts 1 above the given position,
    // with x and z unchanged.
    EXPECT_EQ(smoke->transform().position(), glm::vec3(1, 1, 2));
    EXPECT_FALSE(smoke->child(0)->activeSelf()) << "hidden away from the mini-game host";
    const glm::vec4 green(0.1f, 1, 0.2f, 1);
    EXPECT_EQ(smoke->getComponent<engine::ParticleSystem>()->startColor(), green);
    // The hidden part takes the colour too, so colouring does not depend on whether the part is
    // shown.
    EXPECT_EQ(smoke->child(0)->getComponent<engine::ParticleSystem>()->startColor(), green);
    te.seconds(0.2f);
    EXPECT_TRUE(smoke->activeSelf());
    // 1.2 s after launch in all, well past the roughly 0.4 s of the root burst and the 0.6 s the
    // sparkle would need.
    te.seconds(1.0f);
    EXPECT_FALSE(smoke->activeSelf());
    // Back in the pool once: the next smoke is the same object, side 0 blue.
    engine::GameObject* again = diedEffectPre::launch(smokeTpl, frame, {0, 0, 0}, 0);
    EXPECT_EQ(again, smoke);
    EXPECT_EQ(again->getComponent<engine::ParticleSystem>()->startColor(), glm::vec4(0.09f, 0.13f, 0.83f, 1));
    // The smoke is in use again, so this launch must get another object. The same one coming back
    // would mean it had been handed back twice.
    engine::GameObject* other = diedEffectPre::launch(smokeTpl, frame, {0, 0, 0}, 0);
    EXPECT_NE(other, smoke);
}

TEST_F(OverlayTest, SmokeKeepsItsSecondPartOnTheMiniGameHost) {
    // The platform is chosen for the next instance, so the old instance has to go first, and both
    // calls must come before the launch that asks for the platform.
    Nativebridge::resetInstanceForTests();
    Nativebridge::setPlatformForNextInstance(Platforms::TT);
    engine::GameObject* smoke = diedEffectPre::launch(smokeTpl, nullptr, {0, 0, 0}, 0);
    EXPECT_TRUE(smoke->child(0)->activeSelf());
}

TEST_F(OverlayTest, BlastDestroysItselfWhenItsParticlesStop) {
    engine::Templates::add("test/blast", [](engine::GameObject* parent) {
        engine::GameObject* root = engine::GameObject::create("blast", parent);
        // The particles sit on a child, so the blast has to look below its root to know when they
        // stop. The burst is over after about 0.4 + 0.1 = 0.5 s.
        shortBurst(engine::GameObject::create("fire", root), 0.4f);
        root->addComponent<aoeEffect>();
        return root;
    });
    engine::Templates::add("test/emptyBlast", [](engine::GameObject* parent) {
        engine::GameObject* root = engine::GameObject::create("blast", parent);
        root->addComponent<aoeEffect>();
        return root;
    });
    engine::GameObject* frame = engine::GameObject::create("soldierFrame");
    frame->transform().setPosition({0, 2, 0});
    engine::Ref<engine::GameObject> blast =
        aoeEffect::launch(engine::Templates::find("test/blast"), frame, {3, 5, 4});
    // The given height of 5 is dropped: the blast lies at 0.1 in the frame's own space, while x
    // and z stay 3 and 4. The frame is raised by 2 so that local and world height cannot be mixed
    // up.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(blast->transform().localPosition(), glm::vec3(3, 0.1f, 4), 1e-5f)));
    engine::Ref<engine::GameObject> empty =
        aoeEffect::launch(engine::Templates::find("test/emptyBlast"), frame, {0, 0, 0});
    te.steps(1);
    EXPECT_FALSE(empty) << "no particles: it ends in the first frame";
    te.seconds(0.2f);
    EXPECT_TRUE(blast);
    // About 0.8 s after launch, past the 0.5 s the burst needs. Unlike the smoke, the blast is
    // destroyed and not pooled, so the reference itself turns false.
    te.seconds(0.6f);
    EXPECT_FALSE(blast);
}

TEST_F(OverlayTest, BarAnchorKeepsItsWorldRotation) {
    engine::GameObject* parent = engine::GameObject::create("unit");
    parent->transform().setEulerAngles({0, 90, 0});
    engine::GameObject* anchor = engine::GameObject::create("HpProGrass", parent);
    anchor->addComponent<hpProGrass>();
    te.steps(1);
    // Compares where the forward axis points and not the quaternions, because q and -q are the
    // same rotation. The expected direction is about (0, 0.94, -0.34). An anchor that turned with
    // its parent by 90 degrees would point to about (-0.34, 0.94, 0).
    const glm::vec3 e = anchor->transform().rotation() * glm::vec3(0, 0, 1);
    const glm::quat want = glm::quat(glm::radians(glm::vec3(-110, 0, 0)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(e, want * glm::vec3(0, 0, 1), 1e-4f)));
}
