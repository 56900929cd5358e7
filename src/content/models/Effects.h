// Projectile looks and particle effects. Every effect is a plain object tree
// with ParticleSystems that play when the object becomes active (so pooled
// effects replay each time they are switched on) and stop by themselves; the
// game's components go on the returned roots.
#pragma once

namespace engine {
class GameObject;
}

namespace content::models {

// The projectile of every ranged type, one look per bullet type, as the
// projectile controller expects it. Root "bullet" with, in this order:
//   child 0 "arrow"      bullet type 1: an arrow along +z (forward)
//   child 1 "orbFire"    bullet type 2: the Mage's orange fire orb with a glow trail
//   child 2 "orbVoid"    bullet type 3: the Warlock's violet orb
//   child 3 "orbDragon"  bullet type 4: the Dragon's fireball
//   child 4 "effect"     the container of trail and arrival effects:
//       child 0 "trail"  a TrailRenderer for arrows (its colour and length are set by the game)
//       child 1..3 "boom2".."boom4"  arrival bursts of bullet types 2..4, each with a "ground" ring
// Everything below the root starts switched off; the game switches on the look
// of the bullet type and, on arrival, its effect.
engine::GameObject* buildProjectile(engine::GameObject* parent);

// Death smoke: a coloured puff on the root (its start colour is set by the
// game per side) and child 0 "sparkle", a few bright stars. Root "smoke".
engine::GameObject* buildDeathSmoke(engine::GameObject* parent);

// The area blast of exploding projectiles: a flash, fire, a ground shock ring
// and smoke. Root "aoeBlast"; everything ends within about a second.
engine::GameObject* buildAoeBlast(engine::GameObject* parent);

// Hit sparks, a short burst. Root "hitEffect".
engine::GameObject* buildHitSparks(engine::GameObject* parent);

} // namespace content::models
