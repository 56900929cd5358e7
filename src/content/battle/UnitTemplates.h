// The battle's unit and effect templates: "solider/" + NAME for the nine
// soldier types (model, unit components, "range" sensor, body capsule, agent,
// attack sound) and the pooled templates of projectiles, death smoke, hit-point
// bars and skull markers, plus the (unpooled) area blast.
#pragma once

namespace engine {
class PhysicsWorld;
}

namespace content::battle {

inline constexpr const char* kBulletTemplate = "battle/bulletPre";
inline constexpr const char* kAoeBulletTemplate = "battle/aoeBulletPre";
inline constexpr const char* kSmokeTemplate = "battle/smokePre";
inline constexpr const char* kHpBarTemplate = "battle/hpProGrassPre";
inline constexpr const char* kSkullTemplate = "battle/skullPre";

// The layer of the units' range spheres. Range spheres need to hear about
// unit and leader bodies only: the physics world can be told that this layer
// does not collide with itself nor with the ground (setLayerCollision), which
// spares it one pair per two overlapping spheres.
inline constexpr int kRangeLayer = 9;
// The layer of projectiles: they look for their target's body only, so they
// pair neither with range spheres nor with each other nor with the ground.
inline constexpr int kProjectileLayer = 10;

// Tells the physics world that range spheres and projectiles pair with bodies
// only (not with each other, not with the ground on layer 8).
void configurePhysics(engine::PhysicsWorld& physics);

// Body capsule radius of every soldier (its reach term in distance tests).
inline constexpr float kBodyRadius = 0.35f;

// Registers every template above (again, replacing older builders).
void registerUnitTemplates();

// Whether a soldier type dies with smoke (its template has "EffectsDie").
[[nodiscard]] bool diesWithSmoke(int typeIndex);

} // namespace content::battle
