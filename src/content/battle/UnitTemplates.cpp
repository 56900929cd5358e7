/*
 * Builds the objects a battle spawns: soldiers, projectiles, death smoke, area blasts, hit-point
 * bars and skull markers. Each builder takes a parent, makes the model or images, adds the
 * colliders and the game component that drives the object, fills that component's sounds where it
 * has any, and returns the root. registerUnitTemplates hands these builders to the engine's
 * template registry under the names declared in the header. configurePhysics is separate: it
 * switches off the layer pairs that the "range" spheres and the projectiles built here have no use
 * for.
 */
#include "content/battle/UnitTemplates.h"

#include "content/audio/SoundLibrary.h"
#include "content/models/Effects.h"
#include "content/models/Soldiers.h"
#include "content/models/Textures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "game/battle/roleProperties.h"
#include "game/data/soliderDataManager.h"
#include "game/units/aoeEffect.h"
#include "game/units/bulletPre.h"
#include "game/units/diedEffectPre.h"
#include "game/units/rangControle.h"
#include "game/units/skullPIc.h"
#include "game/units/soldierControl.h"
#include "game/units/soliderHpUI.h"

#include <string>

namespace content::battle {
namespace {

using engine::GameObject;

// The attack sound of each type: sword, bow, magic, sword (rider), axe, bow,
// magic, sword (lancer), magic (dragon's fire).
std::string_view attackSound(int type) {
    // Types 0, 3 and 7 reach the default, and so would an index outside the table, so a new type
    // sounds like a sword until it gets a case.
    switch (type) {
    case 1:
    case 5:
        return sound::kAttackBow;
    case 2:
    case 6:
    case 8:
        return sound::kAttackMagic;
    case 4:
        return sound::kAttackAxe;
    default:
        return sound::kAttackSword;
    }
}

// Reads the type's ATR from the soldier table and divides it by 100, so an ATR of 250 gives a
// radius of 2.5. Without a table, or with an index outside it, the result is 0.
float tableReach(int type) {
    soliderDataManager* data = soliderDataManager::Instance.get();
    if (!data || type < 0 || static_cast<std::size_t>(type) >= data->initData.size()) return 0.0f;
    return data->initData[static_cast<std::size_t>(type)].ATR / 100.0f;
}

// Types without a "xiaoreng" part show their side on a "sideMark" part that
// the game does not recolour; this paints it for the unit's side once the
// director has told the unit its side.
class sideMarkColour : public engine::Component {
public:
    // The colour is applied in start because the side is not known while the template is being
    // built. A unit without roleProperties keeps the colours it was built with.
    void start() override {
        if (auto* role = gameObject().getComponent<roleProperties>())
            models::setSoldierSide(&gameObject(), role->force);
    }
};

// Puts a soldier together from its model; if no model comes back, the result is null and nothing
// else is created.
GameObject* buildUnit(GameObject* parent, int type) {
    GameObject* root = models::buildSoldier(parent, type, 0);
    if (!root) return nullptr;
    // The centre lies at half of 1.6, so the capsule stands on the unit's origin instead of
    // reaching below the ground.
    root->addComponent<engine::CapsuleCollider>(kBodyRadius, 1.6f, glm::vec3(0.0f, 0.8f, 0.0f));
    auto* agent = root->addComponent<engine::nav::NavMeshAgent>();
    agent->setRadius(kBodyRadius);
    // With speed 0 the agent stays put until something gives it a speed.
    agent->setSpeed(0.0f);
    agent->setAvoidancePriority(50);
    GameObject* range = GameObject::create("range", root);
    range->setLayer(kRangeLayer);
    // The sphere is a trigger: it reports who comes within reach and pushes nobody away. Its
    // radius is fixed here, so the soldier table has to be loaded before a unit is built.
    auto* sphere = range->addComponent<engine::SphereCollider>(tableReach(type));
    sphere->setTrigger(true);
    range->addComponent<rangControle>();
    if (diesWithSmoke(type)) GameObject::create("EffectsDie", root);
    auto* unit = root->addComponent<soldierControl>();
    if (!models::hasXiaoreng(type)) root->addComponent<sideMarkColour>();
    unit->attackAudio = SoundLibrary::shared().clip(attackSound(type));
    return root;
}

GameObject* buildBullet(GameObject* parent) {
    GameObject* root = models::buildProjectile(parent);
    // The layer is what makes the exclusions of configurePhysics apply to this projectile.
    root->setLayer(kProjectileLayer);
    root->addComponent<engine::SphereCollider>(0.3f)->setTrigger(true);
    auto* bullet = root->addComponent<bulletPre>();
    // The projectile model has to contain a child named "effect"; renaming it there breaks this
    // link.
    bullet->boomF = root->find("effect");
    const SoundLibrary& lib = SoundLibrary::shared();
    bullet->boomClip = lib.clip(sound::kImpact);
    bullet->mofaFlayClip = lib.clip(sound::kMagicFly);
    bullet->aowFlayClip = lib.clip(sound::kArrowFly);
    return root;
}

GameObject* buildSmoke(GameObject* parent) {
    GameObject* root = models::buildDeathSmoke(parent);
    auto* smoke = root->addComponent<diedEffectPre>();
    smoke->boomClip = SoundLibrary::shared().clip(sound::kSmoke);
    return root;
}

GameObject* buildBlast(GameObject* parent) {
    GameObject* root = models::buildAoeBlast(parent);
    root->addComponent<aoeEffect>()->booClip = SoundLibrary::shared().clip(sound::kBlast);
    return root;
}

// Makes a plain coloured rectangle without a sprite and returns the image, so that the caller can
// go on to change its type.
engine::ui::Image* barImage(GameObject* parent, const char* name, const glm::vec4& colour,
                            const glm::vec2& size) {
    GameObject* o = GameObject::create(name, parent);
    o->rectTransform().sizeDelta = size;
    auto* image = o->addComponent<engine::ui::Image>();
    image->setColor(colour);
    return image;
}

GameObject* buildHpBar(GameObject* parent) {
    // Child 0 is side 0's bar, child 1 side 1's; each a dark backing and a fill.
    GameObject* root = GameObject::create("hpProGrassPre", parent);
    root->rectTransform().sizeDelta = {60.0f, 9.0f};
    const glm::vec4 colours[2] = {{0.2f, 0.55f, 1.0f, 1.0f}, {1.0f, 0.25f, 0.2f, 1.0f}};
    const char* names[2] = {"own", "enemy"};
    for (int side = 0; side < 2; ++side) {
        GameObject* bar = GameObject::create(names[side], root);
        bar->rectTransform().sizeDelta = {60.0f, 9.0f};
        // The backing comes first so that the fill is drawn over it. The fill is 4 units narrower
        // and 3 lower, which leaves a dark rim of 2 at the ends and 1.5 above and below.
        barImage(bar, "back", {0.1f, 0.1f, 0.1f, 0.7f}, {60.0f, 9.0f});
        engine::ui::Image* fill = barImage(bar, "fill", colours[side], {56.0f, 6.0f});
        // A Filled image is cut off by its fill amount, so the bar can shorten without being
        // squeezed.
        fill->setType(engine::ui::Image::Type::Filled);
        fill->setFillMethod(engine::ui::Image::FillMethod::Horizontal);
    }
    root->addComponent<soliderHpUI>();
    return root;
}

GameObject* buildSkull(GameObject* parent) {
    GameObject* root = GameObject::create("skullPre", parent);
    root->rectTransform().sizeDelta = {48.0f, 48.0f};
    auto* skull = root->addComponent<engine::ui::Image>();
    skull->setSprite(engine::ui::Sprite(textures::get("skull")));
    // As a child, the glow is drawn over the skull; at 64 against 48 it reaches 8 units past it on
    // each side.
    GameObject* glow = GameObject::create("glow", root);
    glow->rectTransform().sizeDelta = {64.0f, 64.0f};
    glow->addComponent<engine::ui::Image>()->setSprite(engine::ui::Sprite(textures::get("skull_glow")));
    root->addComponent<skullPIc>();
    return root;
}

} // namespace

bool diesWithSmoke(int typeIndex) {
    // The casters and the Dragon vanish in smoke; the others play their death.
    return typeIndex == 2 || typeIndex == 6 || typeIndex == 8;
}

void registerUnitTemplates() {
    // The closure copies type, because the loop variable is gone by the time a template is built.
    for (int type = 0; type < models::kSoldierTypeCount; ++type)
        engine::Templates::add(std::string("solider/") + models::soldierName(type),
                               [type](GameObject* parent) { return buildUnit(parent, type); });
    engine::Templates::add(kBulletTemplate, buildBullet);
    engine::Templates::add(kAoeBulletTemplate, buildBlast);
    engine::Templates::add(kSmokeTemplate, buildSmoke);
    engine::Templates::add(kHpBarTemplate, buildHpBar);
    engine::Templates::add(kSkullTemplate, buildSkull);
}

void configurePhysics(engine::PhysicsWorld& physics) {
    physics.setLayerCollision(kRangeLayer, kRangeLayer, false);
    physics.setLayerCollision(kRangeLayer, 8, false); // the ground
    // This loop also covers the pair of projectile and range sphere, which the two calls above
    // leave out. The pairs of either layer with the bodies' layers stay untouched.
    for (const int other : {kRangeLayer, kProjectileLayer, 8})
        physics.setLayerCollision(kProjectileLayer, other, false);
}

} // namespace content::battle
