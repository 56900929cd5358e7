/*
 * Builds the object trees of the projectile and of three one-shot effects: death smoke, area blast
 * and hit sparks. Each builder makes a root under the given parent, hangs the layers on it as
 * children and returns the root. One-shot layers start from burst, which sets the common values,
 * and are then tuned through their settings; fade supplies their colour over life. Meshes are
 * built once and shared, while objects and particle systems are new for each call. Only the
 * projectile's parts are switched off before it is returned.
 */
#include "content/models/Effects.h"

#include "content/models/ModelKit.h"

#include "engine/core/GameObject.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace content::models {
namespace {

namespace pal = palette;
using engine::GameObject;
using engine::Gradient;
using engine::MeshBuilder;
using engine::ParticleSystem;
using glm::vec3;
using glm::vec4;

GameObject* child(GameObject* parent, const char* name, const vec3& position = vec3(0.0f)) {
    GameObject* o = GameObject::create(name, parent);
    o->transform().setLocalPosition(position);
    return o;
}

// A burst: count particles at once, no emission over time, no loop.
ParticleSystem* burst(GameObject* o, int count, float duration) {
    // Shape, speed, size, lifetime and colour are left to the caller. The glow material is the
    // default here, so smoke layers have to replace it after this call.
    auto* ps = o->addComponent<ParticleSystem>();
    auto& s = ps->settings();
    s.looping = false;
    s.duration = duration;
    s.rateOverTime = 0.0f;
    s.bursts = {{0.0f, count}};
    ps->setMaterial(glowParticleMaterial());
    return ps;
}

// Fades from the start colour to transparent, optionally through a tint.
Gradient fade(const vec3& end = vec3(1.0f), float startAlpha = 1.0f) {
    Gradient g;
    // Alpha holds at startAlpha for the first 35% of the particle's life and then drops to 0, so a
    // particle living 1 s starts to fade at 0.35 s. The colour keys run from white to end over the
    // whole life.
    g.setKeys({{vec3(1.0f), 0.0f}, {end, 1.0f}}, {{startAlpha, 0.0f}, {startAlpha, 0.35f}, {0.0f, 1.0f}});
    return g;
}

// ---- projectile looks ----

std::shared_ptr<engine::Mesh> arrowMesh() {
    // Built on the first call and shared by all arrows after that. The model points along +z, with
    // the head at z = 0.42 and the feathers at z = -0.28.
    static const auto mesh = [] {
        MeshBuilder b;
        b.cylinder(0.025f, 0.7f, pal::kWood, at({0, 0, 0}, {90, 0, 0}), 6);
        b.cone(0.065f, 0.16f, pal::kSteel, at({0, 0, 0.42f}, {90, 0, 0}), 6);
        for (int i = 0; i < 3; ++i) {
            // The feathers are rolled 0, 120 and 240 degrees about the shaft. In the product with
            // m below, the quarter turn about y applies first and stands the flat outline along
            // the shaft; the roll follows.
            const glm::mat4 m = at({0, 0, -0.28f}, {0, 0, 120.0f * i});
            prism(b, {{0.0f, -0.09f}, {0.0f, 0.09f}, {0.08f, 0.12f}, {0.08f, -0.04f}}, 0.012f,
                  i == 0 ? pal::kFireGlow : pal::kWhite, m * at({0, 0, 0}, {0, 90, 0}));
        }
        return b.build();
    }();
    return mesh;
}

// Three spheres, each smaller and whiter, shifted up and forward to form a highlight. The shift is
// what makes them show: centred, they would lie wholly inside the first. At r = 0.2 the white one
// has radius 0.06 and sits about 0.177 from the centre, so it reaches 0.237.
std::shared_ptr<engine::Mesh> orbMesh(const vec4& c, float r) {
    MeshBuilder b;
    b.sphere(r, c, at({0, 0, 0}), 10, 7);
    b.sphere(r * 0.7f, glm::mix(c, vec4(1.0f), 0.6f), at({0, r * 0.15f, r * 0.35f}), 8, 6);
    b.sphere(r * 0.3f, vec4(1.0f), at({r * 0.25f, r * 0.45f, r * 0.72f}), 6, 4);
    return b.build();
}

// A glowing orb that leaves a trail of sparks behind it while it flies.
void orbLook(GameObject* look, const std::shared_ptr<engine::Mesh>& core, const vec4& glow,
             const vec3& tailTint, float size, float rate) {
    GameObject* coreObj = child(look, "core");
    coreObj->addComponent<engine::MeshRenderer>(core, glowMaterial());
    GameObject* halo = child(look, "glow");
    auto* ps = halo->addComponent<ParticleSystem>();
    auto& s = ps->settings();
    s.looping = true;
    s.duration = 1.0f;
    // The rate and the longest life bound the number of sparks: 45 per second for at most 0.45 s
    // is about 20 at a time, and 70 per second about 31.
    s.rateOverTime = rate;
    s.startLifetime = {0.25f, 0.45f};
    s.startSpeed = {0.1f, 0.5f};
    s.startSize = {size * 0.6f, size};
    s.endSizeFactor = 0.1f;
    s.shape = ParticleSystem::Shape::Sphere;
    s.shapeRadius = size * 0.3f;
    s.startColor = glow;
    s.colorOverLifetime = fade(tailTint);
    ps->setMaterial(glowParticleMaterial());
}

// An arrival burst with a ring along the ground.
void arrival(GameObject* boom, const vec4& color, const vec3& tint, int count, float size, float speed) {
    // Both layers scale from count, size and speed. With 40, 0.8 and 5.0, the ball has 40 sparks
    // at speeds 2 to 5, and the ring has 48 at 4.5 to 5.5 with sizes 0.28 to 0.4.
    ParticleSystem* ps = burst(boom, count, 0.6f);
    auto& s = ps->settings();
    s.shape = ParticleSystem::Shape::Sphere;
    s.shapeRadius = 0.15f;
    s.startLifetime = {0.3f, 0.6f};
    s.startSpeed = {speed * 0.4f, speed};
    s.startSize = {size * 0.5f, size};
    s.endSizeFactor = 0.2f;
    s.startColor = color;
    s.colorOverLifetime = fade(tint);
    GameObject* ground = child(boom, "ground");
    ParticleSystem* ring = burst(ground, count + 8, 0.5f);
    auto& r = ring->settings();
    r.shape = ParticleSystem::Shape::Cone;
    // At 90 degrees the cone is opened flat, so the particles spread out in a plane instead of
    // rising.
    r.coneAngle = 90.0f;
    r.shapeRadius = 0.1f;
    r.startLifetime = {0.25f, 0.35f};
    // The narrow speed range keeps the particles together as a ring; a wide one would smear it
    // into a disc.
    r.startSpeed = {speed * 0.9f, speed * 1.1f};
    r.startSize = {size * 0.35f, size * 0.5f};
    r.endSizeFactor = 0.4f;
    r.startColor = glm::mix(color, vec4(1.0f), 0.35f);
    r.colorOverLifetime = fade(tint);
}

} // namespace

GameObject* buildProjectile(GameObject* parent) {
    GameObject* root = GameObject::create("bullet", parent);

    GameObject* arrow = child(root, "arrow");
    arrow->addComponent<engine::MeshRenderer>(arrowMesh(), modelMaterial());

    // These statics live until the program ends, so later projectiles reuse the three meshes and
    // add only their own objects.
    static const auto fire = orbMesh(pal::kOrangeGlow, 0.2f);
    static const auto voidOrb = orbMesh(pal::kVioletGlow, 0.2f);
    static const auto dragonOrb = orbMesh(pal::kFireGlow, 0.24f);
    orbLook(child(root, "orbFire"), fire, {1.0f, 0.7f, 0.25f, 1.0f}, {1.0f, 0.3f, 0.1f}, 0.42f, 45.0f);
    orbLook(child(root, "orbVoid"), voidOrb, {0.75f, 0.4f, 1.0f, 1.0f}, {0.5f, 0.2f, 1.0f}, 0.42f, 45.0f);
    orbLook(child(root, "orbDragon"), dragonOrb, {1.0f, 0.55f, 0.15f, 1.0f}, {0.9f, 0.15f, 0.05f}, 0.55f,
            70.0f);

    GameObject* effect = child(root, "effect");
    GameObject* trailObj = child(effect, "trail");
    auto* trail = trailObj->addComponent<engine::TrailRenderer>();
    trail->setTime(0.8f);
    // The tail thins out by width, from 0.14 to nothing, while its gradient keeps alpha between
    // 0.7 and 0.9.
    trail->setStartWidth(0.14f);
    trail->setEndWidth(0.0f);
    trail->setMinVertexDistance(0.05f);
    trail->setColorGradient(Gradient({1, 1, 1, 0.7f}, {1, 1, 1, 0.9f}));
    trail->setMaterial(smokeParticleMaterial());
    arrival(child(effect, "boom2"), {1.0f, 0.68f, 0.2f, 1.0f}, {1.0f, 0.25f, 0.05f}, 26, 0.5f, 3.5f);
    arrival(child(effect, "boom3"), {0.8f, 0.45f, 1.0f, 1.0f}, {0.45f, 0.1f, 0.9f}, 26, 0.5f, 3.5f);
    arrival(child(effect, "boom4"), {1.0f, 0.55f, 0.15f, 1.0f}, {0.85f, 0.1f, 0.02f}, 40, 0.8f, 5.0f);

    // Everything waits switched off until the game shows it.
    for (std::size_t i = 0; i < root->childCount(); ++i)
        root->child(i)->setActive(false);
    // The trail and the bursts are switched off one by one as well as through their parent, so
    // switching on "effect" alone shows none of them. The root itself stays active.
    for (std::size_t i = 0; i < effect->childCount(); ++i)
        effect->child(i)->setActive(false);
    return root;
}

GameObject* buildDeathSmoke(GameObject* parent) {
    GameObject* root = GameObject::create("smoke", parent);
    ParticleSystem* puff = burst(root, 16, 0.6f);
    auto& s = puff->settings();
    s.shape = ParticleSystem::Shape::Sphere;
    s.shapeRadius = 0.35f;
    s.startLifetime = {0.6f, 1.0f};
    s.startSpeed = {0.5f, 1.6f};
    s.startSize = {0.55f, 0.95f};
    // Puffs swell as they fade: 0.55 to 0.95 at birth becomes about 0.94 to 1.6. The negative
    // gravity below lets them drift upwards.
    s.endSizeFactor = 1.7f;
    s.gravityModifier = -0.06f;
    s.startColor = {0.85f, 0.85f, 0.9f, 1.0f};
    s.colorOverLifetime = fade(vec3(1.0f), 0.9f);
    puff->setMaterial(smokeParticleMaterial());
    GameObject* sparkle = child(root, "sparkle");
    // Small quick stars burst out with the smoke and fall under positive gravity. They live 0.6 s
    // at most, the shortest life of a puff, so the smoke is what remains.
    ParticleSystem* stars = burst(sparkle, 12, 0.5f);
    auto& t = stars->settings();
    t.shape = ParticleSystem::Shape::Sphere;
    t.shapeRadius = 0.2f;
    t.startLifetime = {0.35f, 0.6f};
    t.startSpeed = {2.0f, 3.5f};
    t.startSize = {0.12f, 0.24f};
    t.endSizeFactor = 0.2f;
    t.gravityModifier = 0.3f;
    t.startColor = {1.0f, 1.0f, 0.85f, 1.0f};
    t.colorOverLifetime = fade();
    return root;
}

GameObject* buildAoeBlast(GameObject* parent) {
    GameObject* root = GameObject::create("aoeBlast", parent);

    ParticleSystem* flash = burst(child(root, "flash", {0, 0.4f, 0}), 4, 0.3f);
    auto& f = flash->settings();
    f.shape = ParticleSystem::Shape::Sphere;
    f.shapeRadius = 0.1f;
    f.startLifetime = {0.15f, 0.22f};
    // With no speed the flash stays in place and gets its motion from size alone, growing from 1.5
    // to 1.8 up to about 2.1 to 2.5.
    f.startSpeed = 0.0f;
    f.startSize = {1.5f, 1.8f};
    f.endSizeFactor = 1.4f;
    f.startColor = {1.0f, 0.8f, 0.45f, 0.45f};
    f.colorOverLifetime = fade();

    ParticleSystem* fire = burst(child(root, "fire", {0, 0.3f, 0}), 34, 0.8f);
    auto& s = fire->settings();
    s.shape = ParticleSystem::Shape::Hemisphere;
    s.shapeRadius = 0.4f;
    s.startLifetime = {0.35f, 0.75f};
    // The wide speed range fills the ball of fire from the middle outwards. Its top speed is the
    // ring's lowest, so the ring below stays at the front.
    s.startSpeed = {2.5f, 6.5f};
    s.startSize = {0.5f, 1.0f};
    s.endSizeFactor = 0.3f;
    s.gravityModifier = 0.25f;
    s.startColor = {1.0f, 0.5f, 0.1f, 0.7f};
    s.colorOverLifetime = fade({1.0f, 0.2f, 0.05f});

    ParticleSystem* ring = burst(child(root, "ring", {0, 0.15f, 0}), 56, 0.5f);
    auto& r = ring->settings();
    r.shape = ParticleSystem::Shape::Cone;
    r.coneAngle = 90.0f;
    r.shapeRadius = 0.3f;
    r.startLifetime = {0.3f, 0.4f};
    // Over lives of 0.3 to 0.4 s these speeds carry the ring roughly 2 to 3 units out, so they set
    // the visible size of the blast.
    r.startSpeed = {6.5f, 7.5f};
    r.startSize = {0.35f, 0.5f};
    r.endSizeFactor = 0.5f;
    r.startColor = {1.0f, 0.92f, 0.55f, 1.0f};
    r.colorOverLifetime = fade({1.0f, 0.5f, 0.2f});

    // The smoke comes a moment after the fire, so the fire shows first.
    ParticleSystem* smoke = burst(child(root, "smoke", {0, 0.5f, 0}), 10, 1.0f);
    auto& k = smoke->settings();
    // This replaces the burst at time 0 set by the helper, including its count, so a new number of
    // puffs has to be entered here too. The last puff ends at about 0.18 + 1.1 = 1.28 s, and the
    // root has to stay that long for the smoke to finish.
    k.bursts = {{0.18f, 10}};
    k.shape = ParticleSystem::Shape::Hemisphere;
    k.shapeRadius = 0.8f;
    k.startLifetime = {0.7f, 1.1f};
    k.startSpeed = {0.6f, 1.5f};
    k.startSize = {0.9f, 1.4f};
    k.endSizeFactor = 1.8f;
    k.gravityModifier = -0.08f;
    k.startColor = {0.78f, 0.72f, 0.68f, 0.55f};
    k.colorOverLifetime = fade(vec3(1.0f), 0.8f);
    // Takes the place of the glow material given by burst.
    smoke->setMaterial(smokeParticleMaterial());
    return root;
}

GameObject* buildHitSparks(GameObject* parent) {
    GameObject* root = GameObject::create("hitEffect", parent);
    // Fast, short-lived sparks: the whole effect is over within 0.4 s of the burst.
    ParticleSystem* sparks = burst(root, 18, 0.4f);
    auto& s = sparks->settings();
    s.shape = ParticleSystem::Shape::Sphere;
    s.shapeRadius = 0.2f;
    s.startLifetime = {0.2f, 0.4f};
    s.startSpeed = {3.0f, 6.5f};
    s.startSize = {0.15f, 0.35f};
    s.endSizeFactor = 0.1f;
    s.gravityModifier = 0.6f;
    s.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
    s.colorOverLifetime = fade({1.0f, 0.5f, 0.1f});
    // A still flash at the point of impact. It lasts 0.14 s at most, less than the shortest spark
    // at 0.2 s, so the sparks are left flying on their own.
    ParticleSystem* flash = burst(child(root, "flash"), 2, 0.2f);
    auto& f = flash->settings();
    f.startLifetime = {0.1f, 0.14f};
    f.startSpeed = 0.0f;
    f.startSize = {1.1f, 1.4f};
    f.startColor = {1.0f, 1.0f, 0.9f, 0.9f};
    f.colorOverLifetime = fade();
    return root;
}

} // namespace content::models
