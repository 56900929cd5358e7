// The shared kit every procedural model is made with: the palette, the few
// materials all models share (so the renderer batches every unit of a type
// into one draw per part), extra flat-shaded shapes the engine's mesh builder
// lacks, a rig description that turns into a tree of parts, and an authoring
// helper for clips that keys parts relative to their rest pose.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Material;
} // namespace engine

namespace content::models {

// Bright casual palette (linear 0..1 RGBA).
namespace palette {
inline constexpr glm::vec4 kSkin{1.00f, 0.80f, 0.62f, 1.0f};
inline constexpr glm::vec4 kSkinDark{0.86f, 0.62f, 0.46f, 1.0f};
inline constexpr glm::vec4 kBlush{1.00f, 0.58f, 0.55f, 1.0f};
inline constexpr glm::vec4 kEye{0.13f, 0.10f, 0.14f, 1.0f};
inline constexpr glm::vec4 kWhite{0.97f, 0.97f, 0.96f, 1.0f};
inline constexpr glm::vec4 kCloth{0.92f, 0.92f, 0.94f, 1.0f}; // side-coloured cloth before tinting
inline constexpr glm::vec4 kClothTrim{0.74f, 0.74f, 0.78f, 1.0f};
inline constexpr glm::vec4 kSteel{0.80f, 0.84f, 0.90f, 1.0f};
inline constexpr glm::vec4 kSteelDark{0.48f, 0.53f, 0.62f, 1.0f};
inline constexpr glm::vec4 kIron{0.30f, 0.32f, 0.38f, 1.0f};
inline constexpr glm::vec4 kGold{1.00f, 0.80f, 0.24f, 1.0f};
inline constexpr glm::vec4 kGoldDark{0.86f, 0.58f, 0.12f, 1.0f};
inline constexpr glm::vec4 kWood{0.70f, 0.46f, 0.26f, 1.0f};
inline constexpr glm::vec4 kWoodDark{0.48f, 0.30f, 0.16f, 1.0f};
inline constexpr glm::vec4 kLeather{0.58f, 0.36f, 0.20f, 1.0f};
inline constexpr glm::vec4 kLeatherDark{0.38f, 0.23f, 0.13f, 1.0f};
inline constexpr glm::vec4 kBoot{0.32f, 0.22f, 0.16f, 1.0f};
inline constexpr glm::vec4 kForest{0.26f, 0.64f, 0.32f, 1.0f};
inline constexpr glm::vec4 kForestDark{0.16f, 0.44f, 0.22f, 1.0f};
inline constexpr glm::vec4 kMoss{0.55f, 0.62f, 0.30f, 1.0f};
inline constexpr glm::vec4 kPurple{0.50f, 0.28f, 0.72f, 1.0f};
inline constexpr glm::vec4 kPurpleDark{0.34f, 0.18f, 0.50f, 1.0f};
inline constexpr glm::vec4 kFur{0.82f, 0.66f, 0.46f, 1.0f};
inline constexpr glm::vec4 kBeardRed{0.86f, 0.40f, 0.16f, 1.0f};
inline constexpr glm::vec4 kBeardWhite{0.95f, 0.95f, 0.97f, 1.0f};
inline constexpr glm::vec4 kHair{0.45f, 0.28f, 0.16f, 1.0f};
inline constexpr glm::vec4 kHorseBrown{0.72f, 0.46f, 0.28f, 1.0f};
inline constexpr glm::vec4 kHorseMane{0.34f, 0.20f, 0.12f, 1.0f};
inline constexpr glm::vec4 kHorseBlack{0.26f, 0.25f, 0.30f, 1.0f};
inline constexpr glm::vec4 kHorn{0.98f, 0.93f, 0.80f, 1.0f};
inline constexpr glm::vec4 kDragon{0.20f, 0.72f, 0.56f, 1.0f};
inline constexpr glm::vec4 kDragonDark{0.10f, 0.46f, 0.40f, 1.0f};
inline constexpr glm::vec4 kDragonBelly{1.00f, 0.84f, 0.46f, 1.0f};
inline constexpr glm::vec4 kDragonWing{0.98f, 0.56f, 0.30f, 1.0f};
inline constexpr glm::vec4 kOrangeGlow{1.00f, 0.62f, 0.18f, 1.0f};
inline constexpr glm::vec4 kVioletGlow{0.78f, 0.42f, 1.00f, 1.0f};
inline constexpr glm::vec4 kFireGlow{1.00f, 0.36f, 0.12f, 1.0f};
inline constexpr glm::vec4 kCyanGlow{0.40f, 0.95f, 1.00f, 1.0f};
inline constexpr glm::vec4 kYellowGlow{1.00f, 0.95f, 0.40f, 1.0f};
} // namespace palette

// The colour of each side: 0 the player's (blue), 1 the enemy's (red).
[[nodiscard]] glm::vec4 sideColor(int force);

// The models' shader: soft bright shading, and "_Flash" (0..1) mixing in white.
inline constexpr const char* kToonShaderName = "content/toon";
// A new material with that shader, a colour and a flash amount.
[[nodiscard]] std::shared_ptr<engine::Material> makeToonMaterial(const glm::vec4& color, float flash = 0.0f);

// Lit material with white colour: the model's look comes from its vertex
// colours. Shared by nearly every part of every model.
[[nodiscard]] const std::shared_ptr<engine::Material>& modelMaterial();
// Unlit material for parts that glow (orbs, eyes, magic): vertex colours shown as they are.
[[nodiscard]] const std::shared_ptr<engine::Material>& glowMaterial();
// The side material of force 0 or 1 (any other value counts as 1): lit, in
// the side's colour, multiplied with the near-white vertex colours of the
// parts it goes on. The battle's own and enemy side materials are these.
[[nodiscard]] const std::shared_ptr<engine::Material>& sideMaterial(int force);
// Additive soft particles of the effects.
[[nodiscard]] const std::shared_ptr<engine::Material>& glowParticleMaterial();
// Alpha-blended soft particles (smoke).
[[nodiscard]] const std::shared_ptr<engine::Material>& smokeParticleMaterial();

// Extra shapes, flat shaded like the builder's own. Corners of a hexahedron:
// the bottom face first (-x-z, +x-z, +x+z, -x+z), then the top face in the same order.
void hexa(engine::MeshBuilder& b, const std::array<glm::vec3, 8>& corners, const glm::vec4& color,
          const glm::mat4& placement = glm::mat4(1.0f));
// A box whose top (size topW x topD, moved by topShift in x-z) differs from its
// bottom (bottomW x bottomD); height along y, centred on the origin.
void taperedBox(engine::MeshBuilder& b, const glm::vec2& bottom, const glm::vec2& top, float height,
                const glm::vec4& color, const glm::mat4& placement = glm::mat4(1.0f),
                const glm::vec2& topShift = glm::vec2(0.0f));
// A convex outline in the x-y plane (in order around it) extruded along z by depth, centred.
void prism(engine::MeshBuilder& b, const std::vector<glm::vec2>& outline, float depth, const glm::vec4& color,
           const glm::mat4& placement = glm::mat4(1.0f));
// A flat four-sided pyramid (tip up), base size x-z, height along y, centred on its base.
void pyramid(engine::MeshBuilder& b, const glm::vec2& base, float height, const glm::vec4& color,
             const glm::mat4& placement = glm::mat4(1.0f));

// A child object at a local position that draws a mesh with a material: one
// part of a model made without a rig (the chest, the potions).
engine::GameObject* meshPart(engine::GameObject* parent, const std::string& name, const glm::vec3& position,
                             const std::shared_ptr<engine::Mesh>& mesh,
                             const std::shared_ptr<engine::Material>& material);

// Placement shortcut: at(position, euler degrees, scale).
[[nodiscard]] inline glm::mat4 at(const glm::vec3& p, const glm::vec3& euler = glm::vec3(0.0f),
                                  const glm::vec3& scale = glm::vec3(1.0f)) {
    return engine::MeshBuilder::at(p, euler, scale);
}

// Which shared material a part is drawn with.
enum class PartMaterial { Model, Glow, Side };

// One part of a rig: an object at a child path ("body/armR") with its rest
// pose relative to its parent, an optional mesh and the material kind.
struct RigPart {
    std::string path;
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f}; // degrees, applied z, x, y
    std::shared_ptr<engine::Mesh> mesh;
    PartMaterial material = PartMaterial::Model;
    bool active = true;
};

// A model's layout: its parts in parent-before-child order. Parts whose mesh
// is set are drawn with the shared mesh, so every model made from one rig
// shares its meshes.
class Rig {
public:
    // Adds a part; its parent path must have been added before (or be the root "").
    RigPart& add(std::string path, const glm::vec3& position, const glm::vec3& euler = glm::vec3(0.0f),
                 std::shared_ptr<engine::Mesh> mesh = nullptr, PartMaterial material = PartMaterial::Model);
    [[nodiscard]] const RigPart* find(std::string_view path) const;
    [[nodiscard]] const std::vector<RigPart>& parts() const noexcept { return parts_; }

    // The objects of the rig under root, named after the last element of each
    // path. Side parts take sideMaterial(force).
    void instantiate(engine::GameObject* root, int force) const;

    // Parts that copy every key written to another part: a side-coloured part
    // that sits at the root next to the part it belongs to ("xiaoreng" next to
    // "body") moves with it as if it were one piece.
    void follow(std::string follower, std::string leader);
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& followers() const noexcept {
        return followers_;
    }

private:
    std::vector<RigPart> parts_;
    std::vector<std::pair<std::string, std::string>> followers_; // follower, leader
};

// Writes keys relative to the rig's rest pose: rotations are the rest
// rotation turned further by the given Euler degrees, positions the rest
// position plus an offset, scales the rest scale times a factor. Keys written
// to a part that others follow go to the followers as well.
class ClipWriter {
public:
    ClipWriter(engine::anim::AnimationClip& clip, const Rig& rig) : clip_(clip), rig_(rig) {}
    ClipWriter& rot(std::string_view path, float time, const glm::vec3& degrees);
    ClipWriter& pos(std::string_view path, float time, const glm::vec3& offset);
    ClipWriter& scl(std::string_view path, float time, const glm::vec3& factor);
    // Rest rotation and position at a time (holds a part still between keys elsewhere).
    ClipWriter& rest(std::string_view path, float time);
    // Only when the rig has the part (lets shared authoring skip missing parts).
    [[nodiscard]] bool has(std::string_view path) const { return rig_.find(path) != nullptr; }
    [[nodiscard]] engine::anim::AnimationClip& clip() noexcept { return clip_; }

private:
    template <class Fn> void each(std::string_view path, Fn&& fn);
    engine::anim::AnimationClip& clip_;
    const Rig& rig_;
};

// A part anywhere below root by name (depth first), or nullptr.
[[nodiscard]] engine::GameObject* findPart(const engine::GameObject* root, std::string_view name);
// The box around every mesh below root (active or not), in root's local space.
[[nodiscard]] engine::Bounds modelBounds(const engine::GameObject* root);

} // namespace content::models
