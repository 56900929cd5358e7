// The energy potion of the upgrade page: a round glass bottle whose contents
// grow grander with the energy-limit stage and whose liquid level follows the
// refill rate.
//
// The root "potionModel" has child 0 "bottle" (glass, neck, cork; always
// shown) and then, for each of the four limit stages s = 0..3, three children
// "liquid_s", "bubbles_s" and "deco_s" (children 3s + 1 .. 3s + 3). Every
// stage starts hidden; the page shows the stage the player has reached.
//
// The liquid and the bubbles are drawn with the potion material, whose float
// "_Fill" sets the liquid level: 0.001 (refill level 1) a little over a third
// of the bottle, 0.010 (level 10) full to the shoulder. Back faces seen
// through the cut show as the liquid's surface.
#pragma once

#include <memory>

namespace engine {
class GameObject;
class Material;
} // namespace engine

namespace content::models {

inline constexpr int kPotionStages = 4;
inline constexpr const char* kPotionShaderName = "content/potion";
// The "_Fill" values of the emptiest and the fullest liquid.
inline constexpr float kPotionFillLow = 0.001f;
inline constexpr float kPotionFillHigh = 0.010f;

// A new potion material ("_Fill" at kPotionFillLow).
[[nodiscard]] std::shared_ptr<engine::Material> makePotionMaterial();

// The bottle under parent, its liquid drawn with liquidMaterial. The root
// sways gently around its upright axis while it is active; its front (the
// label) faces -z.
engine::GameObject* buildEnergyPotion(engine::GameObject* parent,
                                      const std::shared_ptr<engine::Material>& liquidMaterial);

} // namespace content::models
