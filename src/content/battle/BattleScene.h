// "battleScene": one battle. The scene holds the registry and the director,
// the camera over the ground plane "PlaneGround" (layer 8, with its collider
// and the navigation mesh), the two leaders, the parents of units and drawn
// lines, the drawn-line template, the pointer's trailing effect, the stage
// environments (child 0 shared, then meadow, desert and snow), the dimming
// panel, the side materials, the object pool, and the battle interface.
#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace content {

inline constexpr const char* kBattleScene = "battleScene";

void buildBattleScene(engine::Scene& scene);

namespace battle {

inline constexpr const char* kLinePreTemplate = "battle/linePre";
inline constexpr float kLeaderHP = 200.0f;
inline constexpr float kLeaderDEF = 2.0f;
inline constexpr float kLeaderZ = 17.0f; // the leaders stand at z = -17 (side 0) and +17 (side 1)

// A leader of one side with its record (hit points, defence, occupation
// "leader"), its controller, materials, weapon and hit effect, named
// "own_leader" (side 0) or "enemy_leader" (side 1), at its place.
engine::GameObject* buildBattleLeader(engine::GameObject* parent, int force);

// Registers the drawn-line template.
void registerBattleTemplates();

} // namespace battle
} // namespace content
