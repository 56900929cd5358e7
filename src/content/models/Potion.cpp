/*
 * Builds the energy potion out of code-made meshes and gives it a liquid whose height a material
 * value sets. buildEnergyPotion makes one fixed bottle, then for each stage a liquid, bubbles and
 * decoration, hidden until the caller shows them. The liquid is an ordinary ball centred on its
 * own origin; the shader discards whatever lies above the level, so the mesh stays the same when
 * the level changes. Liquid and bubbles share the material passed in, which must come from
 * makePotionMaterial for the cut to work. A component on the root moves the whole model on each
 * update.
 */
#include "content/models/Potion.h"

#include "content/models/ModelKit.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cmath>
#include <string>

namespace content::models {
namespace {

namespace pal = palette;
using engine::GameObject;
using engine::MeshBuilder;
using glm::vec3;
using glm::vec4;

// The glass body: a ball of this radius whose centre stands at kBodyY.
constexpr float kBodyRadius = 0.5f;
constexpr float kBodyY = 0.55f;
constexpr float kLiquidRadius = 0.46f;
// The liquid's lowest and highest level in its own coordinates.
constexpr float kLiquidBottom = -kLiquidRadius;
// Lower than the ball's top at 0.46, so there is a cut surface even at full. The shader starts 38%
// of the way up: at _Fill 0.001 the level is -0.46 + 0.38 * 0.86 = -0.133, at 0.010 it is 0.40.
// Values outside that span are clamped.
constexpr float kLiquidTop = 0.40f;

// The liquid: cut off above a level set by "_Fill" (emptiest at 0.001, full at
// 0.010), its inside showing through the cut as a lighter surface, and a
// little brighter near the top.
constexpr const char* kPotionShader = R"(
uniform float _Fill;
uniform float _Bottom;
uniform float _Top;
void main() {
    float t = clamp((_Fill - 0.001) / 0.009, 0.0, 1.0);
    float level = mix(_Bottom, _Top, 0.38 + 0.62 * t);
    if (vLocalPos.y > level) discard;
    vec4 c = vColor * uColor;
    if (!gl_FrontFacing) {
        c.rgb = mix(c.rgb, vec3(1.0), 0.4);
        fragColor = clamp(c, 0.0, 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    float wrap = dot(n, -uLightDir) * 0.5 + 0.5;
    vec3 light = uAmbient * 0.95 + uLightColor * wrap * 0.75;
    float below = clamp((level - vLocalPos.y) / max(level - _Bottom, 0.001), 0.0, 1.0);
    c.rgb *= light * (1.2 - 0.35 * below);
    fragColor = clamp(c, 0.0, 1.0);
}
)";

// Indexed directly by stage, so a stage outside 0 to 3 must not reach the functions that read it.
constexpr std::array<vec4, kPotionStages> kLiquid{
    vec4{0.36f, 0.88f, 0.42f, 1.0f}, // green
    vec4{0.26f, 0.66f, 1.00f, 1.0f}, // blue
    vec4{0.72f, 0.38f, 1.00f, 1.0f}, // violet
    vec4{1.00f, 0.56f, 0.14f, 1.0f}, // molten gold
};

// Sways the bottle a little from side to side and lets it float up and down.
class potionSway final : public engine::Component {
public:
    // The bob is added to this starting position, not to the current one, so it can't drift. A
    // position set on the root after start() is overwritten by the next update().
    void start() override { base_ = transform().localPosition(); }
    void update() override {
        time_ += engine::Engine::current().clock().deltaTime();
        transform().setLocalEulerAngles({0.0f, 16.0f * std::sin(time_ * 0.9f), 0.0f});
        transform().setLocalPosition(base_ + vec3(0.0f, 0.03f * std::sin(time_ * 1.7f), 0.0f));
    }

private:
    vec3 base_{0.0f};
    float time_ = 0.0f;
};

const std::shared_ptr<engine::Material>& glassMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::create({0.78f, 0.93f, 1.0f, 0.26f}, engine::Shading::Lit,
                                            engine::BlendMode::Transparent);
        mat->setName("potionGlass");
        return mat;
    }();
    return m;
}

// A star of two crossed squares, facing -z.
void star(MeshBuilder& b, const vec3& at_, float size, const vec4& color) {
    b.box({size, size, 0.03f}, color, at(at_, {0, 0, 0}));
    // Moved 0.005 nearer the viewer so that the two front faces don't lie in one plane and
    // flicker.
    b.box({size, size, 0.03f}, color, at(at_ + vec3(0, 0, -0.005f), {0, 0, 45}));
}

// The label on the front of the glass, in a colour per stage.
void label(MeshBuilder& b, const vec4& paper, const vec4& rim) {
    b.box({0.40f, 0.25f, 0.03f}, rim, at({0, kBodyY - 0.04f, -0.50f}));
    // The paper's front stands at -0.53 and the rim's at -0.515, so the rim shows only as a border
    // around the paper.
    b.box({0.34f, 0.19f, 0.03f}, paper, at({0, kBodyY - 0.04f, -0.515f}));
}

std::shared_ptr<engine::Mesh> decoMesh(int stage) {
    MeshBuilder b;
    const float neckBandY = 1.06f;
    switch (stage) {
    case 0:
        label(b, pal::kWhite, {0.80f, 0.70f, 0.52f, 1.0f});
        b.box({0.09f, 0.09f, 0.03f}, kLiquid[0], at({0, kBodyY - 0.04f, -0.535f}, {0, 0, 45}));
        break;
    case 1:
        label(b, {0.90f, 0.95f, 1.0f, 1.0f}, pal::kSteelDark);
        b.cylinder(0.19f, 0.06f, pal::kSteel, at({0, neckBandY, 0}), 12);
        star(b, {0, kBodyY - 0.04f, -0.54f}, 0.11f, pal::kYellowGlow);
        break;
    case 2:
        label(b, {1.0f, 0.95f, 0.80f, 1.0f}, pal::kGoldDark);
        b.cylinder(0.19f, 0.07f, pal::kGold, at({0, neckBandY, 0}), 12);
        star(b, {0, kBodyY - 0.04f, -0.54f}, 0.12f, pal::kGold);
        for (float s : {-1.0f, 1.0f})
            b.box({0.10f, 0.10f, 0.10f}, pal::kGold, at({0.50f * s, kBodyY, 0}, {0, 45, 45}));
        break;
    default:
        label(b, {1.0f, 0.93f, 0.72f, 1.0f}, pal::kGold);
        b.cylinder(0.20f, 0.08f, pal::kGold, at({0, neckBandY, 0}), 12);
        b.cylinder(0.2f, 0.03f, pal::kGold, at({0, 0.04f, 0}, {}, {2.2f, 1.0f, 2.2f}), 16);
        // A crown over the cork.
        b.cylinder(0.19f, 0.08f, pal::kGold, at({0, 1.60f, 0}), 10);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 1.2566f;
            b.cone(0.05f, 0.13f, pal::kGold, at({0.17f * std::sin(a), 1.70f, 0.17f * std::cos(a)}), 6);
        }
        // Gold wings on both sides.
        for (float s : {-1.0f, 1.0f})
            prism(b, {{0.0f, 0.0f}, {0.26f * s, 0.20f}, {0.30f * s, 0.08f}, {0.22f * s, -0.06f}}, 0.04f,
                  pal::kGold, at({0.48f * s, kBodyY + 0.05f, 0}));
        break;
    }
    return b.build();
}

// Glowing gems and sparks on the outside of the higher stages.
std::shared_ptr<engine::Mesh> gemMesh(int stage) {
    MeshBuilder b;
    if (stage >= 2)
        for (float s : {-1.0f, 1.0f})
            b.sphere(0.05f, pal::kVioletGlow, at({0.54f * s, kBodyY, 0}), 6, 4);
    if (stage >= 3) {
        b.sphere(0.07f, pal::kFireGlow, at({0, kBodyY - 0.04f, -0.56f}, {}, {1.0f, 1.2f, 0.6f}), 6, 4);
        b.sphere(0.035f, pal::kFireGlow, at({0, 1.82f, 0}), 6, 4);
    }
    // Added at each stage, so stages 0 and 1 still get a mesh with something in it. It sits 0.54
    // from the body's centre, just outside the glass at 0.50.
    b.sphere(0.025f, vec4(1.0f), at({-0.26f, kBodyY + 0.26f, -0.40f}), 5, 3);
    return b.build();
}

std::shared_ptr<engine::Mesh> liquidMesh(int stage) {
    MeshBuilder b;
    // Centred on the origin because the shader compares the level with mesh coordinates; the
    // part's position lifts it to kBodyY. The colour is in the vertices, so one white material
    // serves all four stages.
    b.sphere(kLiquidRadius, kLiquid[static_cast<std::size_t>(stage)], glm::mat4(1.0f), 18, 12);
    return b.build();
}

// Bubbles in the lower part of the liquid: more of them at higher stages.
std::shared_ptr<engine::Mesh> bubbleMesh(int stage) {
    MeshBuilder b;
    const vec4 c = glm::mix(kLiquid[static_cast<std::size_t>(stage)], vec4(1.0f), 0.6f);
    const int count = 3 + 2 * stage;
    for (int i = 0; i < count; ++i) {
        // Turning by about 137.5 degrees each time keeps successive bubbles from lining up.
        const float a = static_cast<float>(i) * 2.39996f;
        const float r = 0.12f + 0.2f * static_cast<float>((i * 7) % 5) / 4.0f;
        // The highest centre is -0.18 and the largest radius there 0.045, so the tops end at
        // -0.135, just under the lowest liquid level of -0.133. Raising either would let the
        // shader cut the bubbles at a low fill.
        const float y = -0.36f + 0.06f * static_cast<float>(i % 4);
        b.sphere(0.035f + 0.01f * static_cast<float>(i % 3), c,
                 at({r * std::sin(a), y, -std::abs(r * std::cos(a)) - 0.05f}), 6, 4);
    }
    return b.build();
}

std::shared_ptr<engine::Mesh> bottleMesh() {
    MeshBuilder b;
    b.cylinder(0.17f, 0.34f, {0.78f, 0.93f, 1.0f, 1.0f}, at({0, 1.17f, 0}), 12);
    b.cylinder(0.23f, 0.07f, {0.78f, 0.93f, 1.0f, 1.0f}, at({0, 1.34f, 0}), 12);
    return b.build();
}

} // namespace

std::shared_ptr<engine::Material> makePotionMaterial() {
    static const bool registered = [] {
        // Runs once, on the first call, and before setShader() uses the name.
        engine::registerMaterialShader(kPotionShaderName, kPotionShader);
        return true;
    }();
    (void)registered;
    auto mat = engine::Material::create(vec4(1.0f), engine::Shading::Lit);
    mat->setName("potion");
    mat->setShader(kPotionShaderName);
    // The shader paints back faces as the liquid's surface; with them culled the cut would look
    // into an empty shell.
    mat->setDoubleSided(true);
    mat->setFloat("_Fill", kPotionFillLow);
    mat->setFloat("_Bottom", kLiquidBottom);
    mat->setFloat("_Top", kLiquidTop);
    return mat;
}

GameObject* buildEnergyPotion(GameObject* parent, const std::shared_ptr<engine::Material>& liquidMaterial) {
    // This mesh and the three below are built on the first call and shared by later potions; the
    // stage meshes are built anew on each call.
    static const auto glass = [] {
        MeshBuilder b;
        b.sphere(kBodyRadius, vec4(1.0f), at({0, kBodyY, 0}), 18, 12);
        return b.build();
    }();
    static const auto neck = bottleMesh();
    static const auto solid = [] {
        MeshBuilder b;
        b.cylinder(0.14f, 0.22f, pal::kWood, at({0, 1.47f, 0}), 10);
        b.cylinder(0.15f, 0.04f, pal::kWoodDark, at({0, 1.39f, 0}), 10);
        b.cylinder(0.30f, 0.05f, pal::kWoodDark, at({0, 0.03f, 0}), 14);
        return b.build();
    }();
    static const auto shine = [] {
        MeshBuilder b;
        b.box({0.05f, 0.26f, 0.02f}, vec4(1.0f, 1.0f, 1.0f, 1.0f),
              at({0.30f, kBodyY + 0.14f, -0.41f}, {0, -35, -28}));
        b.box({0.03f, 0.10f, 0.02f}, vec4(1.0f), at({0.21f, kBodyY + 0.35f, -0.36f}, {0, -30, -45}));
        return b.build();
    }();

    GameObject* root = GameObject::create("potionModel", parent);
    GameObject* bottle = GameObject::create("bottle", root);
    meshPart(bottle, "glass", {0, 0, 0}, glass, glassMaterial());
    meshPart(bottle, "neck", {0, 0, 0}, neck, glassMaterial());
    meshPart(bottle, "cork", {0, 0, 0}, solid, modelMaterial());
    meshPart(bottle, "shine", {0, 0, 0}, shine, glowMaterial());

    // Creation order fixes the child numbers: with the bottle first, stage 2 takes children 7, 8
    // and 9. A new part directly under the root has to go after this loop.
    for (int s = 0; s < kPotionStages; ++s) {
        const std::string n = std::to_string(s);
        GameObject* liquid = meshPart(root, "liquid_" + n, {0, kBodyY, 0}, liquidMesh(s), liquidMaterial);
        GameObject* bubbles = meshPart(root, "bubbles_" + n, {0, kBodyY, 0}, bubbleMesh(s), liquidMaterial);
        GameObject* deco = meshPart(root, "deco_" + n, {0, 0, 0}, decoMesh(s), modelMaterial());
        // Under the decoration rather than the root, so hiding deco hides it too and each stage
        // keeps its three children.
        meshPart(deco, "gems", {0, 0, 0}, gemMesh(s), glowMaterial());
        for (GameObject* o : {liquid, bubbles, deco})
            o->setActive(false);
    }
    root->addComponent<potionSway>();
    return root;
}

} // namespace content::models
