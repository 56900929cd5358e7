/*
 * Builds a treasure chest and a small potion as trees of named parts. Their meshes are made on the
 * first call and shared by later copies, so only the game objects are new each time. The chest has
 * no separate state: setChestOpen finds the lid and coins by name and changes them, and chestOpen
 * reads the answer back from the coins. Renaming either child breaks that link without an error.
 */
#include "content/models/Props.h"

#include "content/models/ModelKit.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace content::models {
namespace {

namespace pal = palette;
using engine::GameObject;
using engine::MeshBuilder;
using glm::vec3;
using glm::vec4;

// Past the upright by 15 degrees, so the open lid leans back. Negative because the lid reaches
// forward from its hinge.
constexpr float kLidOpen = -105.0f;

} // namespace

GameObject* buildChest(GameObject* parent) {
    static const auto base = [] {
        MeshBuilder b;
        b.box({1.2f, 0.62f, 0.78f}, pal::kWood, at({0, 0.31f, 0}));
        // 0.01 larger than the box in width and depth, so the plank lines stand 0.005 proud of the
        // wood.
        for (int i = 0; i < 4; ++i)
            b.box({1.21f, 0.02f, 0.79f}, pal::kWoodDark, at({0, 0.12f + 0.14f * i, 0}));
        for (float s : {-1.0f, 1.0f}) {
            b.box({0.1f, 0.64f, 0.8f}, pal::kGold, at({0.42f * s, 0.31f, 0}));
            b.box({0.08f, 0.64f, 0.08f}, pal::kGoldDark, at({0.6f * s, 0.31f, 0.39f}));
            b.box({0.08f, 0.64f, 0.08f}, pal::kGoldDark, at({0.6f * s, 0.31f, -0.39f}));
        }
        b.box({1.22f, 0.08f, 0.8f}, pal::kGold, at({0, 0.6f, 0}));
        b.box({0.2f, 0.24f, 0.06f}, pal::kGold, at({0, 0.5f, 0.41f}));
        b.box({0.06f, 0.09f, 0.02f}, pal::kIron, at({0, 0.47f, 0.445f}));
        return b.build();
    }();
    static const auto lid = [] {
        // Hinged at the back edge: the lid's geometry runs forward (+z) from the pivot.
        MeshBuilder b;
        b.box({1.2f, 0.12f, 0.78f}, pal::kWood, at({0, 0.06f, 0.39f}));
        b.cylinder(0.39f, 1.2f, pal::kWood, at({0, 0.1f, 0.39f}, {0, 0, 90}, {1.0f, 1.0f, 0.55f}), 10);
        for (float s : {-1.0f, 1.0f})
            b.cylinder(0.4f, 0.1f, pal::kGold, at({0.42f * s, 0.1f, 0.39f}, {0, 0, 90}, {1.0f, 1.0f, 0.56f}),
                       10);
        b.box({0.22f, 0.14f, 0.06f}, pal::kGold, at({0, 0.05f, 0.8f}));
        return b.build();
    }();
    static const auto coins = [] {
        MeshBuilder b;
        b.sphere(0.5f, pal::kGold, at({0, 0.0f, 0}, {}, {1.1f, 0.3f, 0.7f}), 10, 6);
        for (int i = 0; i < 9; ++i) {
            const float a = static_cast<float>(i) * 2.4f;
            b.cylinder(
                0.09f, 0.025f, i % 3 ? pal::kGold : pal::kYellowGlow,
                at({0.32f * std::cos(a) * (i % 2 ? 1.0f : 0.5f), 0.12f + 0.02f * (i % 3), 0.2f * std::sin(a)},
                   {20.0f * (i % 3), 0, 15.0f * (i % 2)}),
                10);
        }
        b.box({0.14f, 0.14f, 0.14f}, pal::kFireGlow, at({0.22f, 0.16f, 0.05f}, {30, 40, 0}));
        b.box({0.12f, 0.12f, 0.12f}, pal::kCyanGlow, at({-0.25f, 0.15f, -0.05f}, {20, 10, 30}));
        return b.build();
    }();
    GameObject* root = GameObject::create("chest", parent);
    meshPart(root, "base", {0, 0, 0}, base, modelMaterial());
    // The pivot is the base's top back edge: height 0.62, and half the 0.78 depth behind the
    // middle.
    meshPart(root, "lid", {0, 0.62f, -0.39f}, lid, modelMaterial());
    // The base is a solid block whose rim ends at 0.64, so only the top of the heap shows: the
    // flattened ball reaches 0.58 + 0.5 * 0.3 = 0.73.
    GameObject* gold = meshPart(root, "coins", {0, 0.58f, 0}, coins, modelMaterial());
    gold->setActive(false);
    return root;
}

void setChestOpen(GameObject* chest, bool open) {
    // A null chest is ignored, and a missing child skips only its own step.
    if (!chest) return;
    if (GameObject* lid = chest->find("lid"))
        lid->transform().setLocalEulerAngles({open ? kLidOpen : 0.0f, 0, 0});
    if (GameObject* coins = chest->find("coins")) coins->setActive(open);
}

bool chestOpen(const GameObject* chest) {
    // The coins' active flag is the record of the state, so a null chest or one without coins
    // counts as closed.
    const GameObject* coins = chest ? chest->find("coins") : nullptr;
    return coins && coins->activeSelf();
}

GameObject* buildPotion(GameObject* parent) {
    static const auto bottle = [] {
        MeshBuilder b;
        const vec4 glass{0.78f, 0.93f, 1.0f, 1.0f};
        b.sphere(0.36f, glass, at({0, 0.36f, 0}), 12, 9);
        b.cylinder(0.12f, 0.3f, glass, at({0, 0.78f, 0}), 10);
        b.cylinder(0.16f, 0.06f, glass, at({0, 0.93f, 0}), 10);
        b.cylinder(0.11f, 0.18f, pal::kWood, at({0, 1.02f, 0}), 8);
        b.cylinder(0.13f, 0.05f, pal::kGold, at({0, 0.66f, 0}), 10);
        b.box({0.3f, 0.18f, 0.05f}, pal::kWhite, at({0, 0.36f, 0.345f}, {-4, 0, 0}));
        b.box({0.12f, 0.06f, 0.06f}, pal::kGold, at({0, 0.36f, 0.37f}, {-4, 0, 45}));
        return b.build();
    }();
    // The glass here is opaque, so the liquid has to break through it. At its middle the ball has
    // a radius of 0.372 where the glass has about 0.346, while its squashed top and bottom stay
    // inside.
    static const auto liquid = [] {
        MeshBuilder b;
        // Shows through the glass as a bright band below the label and a shine.
        b.sphere(0.372f, {0.95f, 0.28f, 0.6f, 1.0f}, at({0, -0.1f, 0}, {}, {1.0f, 0.62f, 1.0f}), 12, 6);
        b.sphere(0.06f, vec4(1.0f), at({-0.16f, 0.14f, 0.3f}), 6, 4);
        return b.build();
    }();
    GameObject* root = GameObject::create("potion", parent);
    meshPart(root, "bottle", {0, 0, 0}, bottle, modelMaterial());
    meshPart(root, "liquid", {0, 0.36f, 0}, liquid, glowMaterial());
    return root;
}

} // namespace content::models
