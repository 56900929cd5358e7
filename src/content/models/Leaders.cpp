/*
 * Builds the two leader figures from simple solids and writes the clips and state machine that
 * move them. A look chosen by side feeds three mesh functions, whose results become the parts of a
 * rig. The clips are written as offsets from that rig's rest pose, so the rig has to be filled
 * first. Rig and controller are made once for a side and shared by the leaders built from them.
 * Shapes are written in small model units, and meshes and part offsets are each multiplied by
 * kScale.
 */
#include "content/models/Leaders.h"

#include "content/models/Effects.h"
#include "content/models/ModelKit.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtx/quaternion.hpp>

#include <array>
#include <cmath>

namespace content::models {
namespace {

namespace pal = palette;
using engine::MeshBuilder;
using engine::anim::AnimationClip;
using engine::anim::AnimatorController;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using MeshPtr = std::shared_ptr<engine::Mesh>;

// Modelled at soldier size, drawn this many times bigger.
constexpr float kScale = 2.1f;
// Height of the upper body's pivot above the ground, before scaling. The upper mesh is modelled
// with this point as its origin.
constexpr float kWaist = 0.52f;
constexpr vec3 kHands{0.0f, 0.16f, 0.36f}; // in the upper body, where the weapon is held

// Bakes the size into the vertices, so no object needs a scale of its own. Offsets between parts
// are not covered and need their own factor of kScale.
MeshPtr scaled(const MeshBuilder& b) {
    MeshBuilder out;
    out.append(*b.build(), at({0, 0, 0}, {}, vec3(kScale)));
    return out.build();
}

// A capsule from a to b.
void limb(MeshBuilder& b, const vec3& a, const vec3& c, float r, const vec4& color) {
    // The two points must differ, because d is divided by its length below.
    const vec3 d = c - a;
    const float len = glm::length(d);
    const glm::quat q = glm::rotation(vec3(0, 1, 0), d / len);
    // The capsule stands along y, so it is turned onto d and moved to the midpoint. Two radii are
    // added so that the round ends overlap at the joints: the forearm, 0.36 long with radius
    // 0.095, is asked for as 0.55.
    b.capsule(r, len + 2.0f * r, color, glm::translate(glm::mat4(1.0f), (a + c) * 0.5f) * glm::mat4_cast(q),
              8, 2);
}

struct LeaderLook {
    vec4 cloth, clothDark, armour, trim, skin, beard, glove, boot;
    bool king = true;
};

// Force 0 gives the king, any other number the warlord. Darkening scales only the colour and sets
// alpha back to 1.
LeaderLook lookOf(int force) {
    LeaderLook l;
    const vec4 side = sideColor(force);
    l.cloth = side;
    l.clothDark = vec4(vec3(side) * 0.7f, 1.0f);
    l.skin = pal::kSkin;
    l.king = force == 0;
    if (l.king) {
        l.armour = pal::kSteel;
        l.trim = pal::kGold;
        l.beard = pal::kBeardWhite;
        l.glove = pal::kLeather;
        l.boot = pal::kLeatherDark;
    } else {
        l.armour = pal::kIron;
        l.trim = {0.78f, 0.58f, 0.32f, 1.0f};
        l.beard = {0.2f, 0.16f, 0.16f, 1.0f};
        l.glove = pal::kLeatherDark;
        l.boot = pal::kIron;
    }
    return l;
}

// The origin is the ground between the feet: boots 0.17 tall centred at 0.085 put the soles at y
// 0. The skirt spans 0.26 to 0.56 and so covers the waist pivot at 0.52.
MeshPtr lowerBody(const LeaderLook& l) {
    MeshBuilder b;
    for (float s : {-1.0f, 1.0f}) {
        b.capsule(0.12f, 0.44f, l.clothDark, at({0.15f * s, 0.28f, 0}), 8, 2);
        b.box({0.22f, 0.17f, 0.3f}, l.boot, at({0.15f * s, 0.085f, 0.03f}));
        b.box({0.23f, 0.05f, 0.22f}, l.trim, at({0.15f * s, 0.17f, 0.0f}));
    }
    taperedBox(b, {0.74f, 0.52f}, {0.62f, 0.44f}, 0.3f, l.armour, at({0, 0.41f, 0}));
    b.box({0.75f, 0.05f, 0.53f}, l.trim, at({0, 0.27f, 0}));
    for (int i = 0; i < 3; ++i)
        b.box({0.18f, 0.22f, 0.04f}, l.cloth, at({-0.22f + 0.22f * i, 0.34f, 0.255f}, {-10, 0, 0}));
    b.box({0.66f, 0.08f, 0.47f}, l.king ? pal::kLeather : pal::kLeatherDark, at({0, 0.54f, 0}));
    b.box({0.14f, 0.1f, 0.05f}, l.trim, at({0, 0.54f, 0.24f}));
    return scaled(b);
}

// Heights here are measured from the waist, not the ground. The arms belong to this one mesh, so a
// clip can turn them with the torso but not bend them.
MeshPtr upperBody(const LeaderLook& l) {
    MeshBuilder b;
    taperedBox(b, {0.6f, 0.42f}, {0.74f, 0.46f}, 0.5f, l.king ? l.cloth : l.armour, at({0, 0.26f, 0}));
    if (l.king) {
        b.box({0.2f, 0.44f, 0.03f}, pal::kWhite, at({0, 0.25f, 0.225f}, {-8, 0, 0}));
        b.box({0.1f, 0.1f, 0.04f}, l.trim, at({0, 0.32f, 0.24f}, {-8, 0, 45}));
        for (int i = 0; i < 9; ++i) {
            const float a = glm::radians(-80.0f + 20.0f * i);
            b.sphere(0.1f, pal::kWhite, at({0.3f * std::sin(a), 0.5f, 0.2f * std::cos(a)}), 6, 4);
        }
    } else {
        b.box({0.56f, 0.3f, 0.04f}, pal::kSteelDark, at({0, 0.3f, 0.23f}, {-8, 0, 0}));
        b.sphere(0.09f, l.cloth, at({0, 0.3f, 0.25f}), 6, 4);
        b.box({0.62f, 0.12f, 0.46f}, pal::kFur, at({0, 0.5f, 0}));
    }
    for (float s : {-1.0f, 1.0f}) {
        b.sphere(0.18f, l.king ? l.trim : l.armour, at({0.4f * s, 0.46f, 0}, {}, {1.0f, 0.75f, 1.0f}), 10, 6);
        if (!l.king) {
            b.cone(0.07f, 0.24f, pal::kHorn, at({0.44f * s, 0.62f, 0.0f}, {0, 0, -25.0f * s}), 6);
            b.cone(0.06f, 0.2f, pal::kHorn, at({0.52f * s, 0.56f, -0.08f}, {0, 0, -70.0f * s}), 6);
        }
        // The hands are derived from kHands, which is also where leaderRig puts the weapon's
        // origin. That keeps the gloves on the grip however the weapon turns.
        const vec3 shoulder(0.4f * s, 0.42f, 0.0f), hand(kHands.x + 0.075f * s, kHands.y + 0.01f, kHands.z);
        const vec3 elbow(0.36f * s, 0.18f, 0.14f);
        limb(b, shoulder, elbow, 0.1f, l.king ? l.cloth : l.armour);
        limb(b, elbow, hand, 0.095f, l.king ? l.clothDark : pal::kSkin);
        b.sphere(0.11f, l.glove, at(hand), 8, 5);
    }
    // Head, face and beard.
    const vec3 c(0, 0.82f, 0.0f);
    b.cylinder(0.1f, 0.1f, l.skin, at({0, 0.56f, 0}), 8);
    // The radius 0.33 and the centre height 0.82 are repeated as plain numbers in leaderHeight;
    // change them together.
    b.sphere(0.33f, l.skin, at(c), 12, 9);
    for (float s : {-1.0f, 1.0f}) {
        // At x 0.11 the surface of the head lies at about z 0.311, so a box centred at 0.31 is
        // half sunk and half visible. A smaller z would bury the eyes.
        b.box({0.065f, 0.1f, 0.05f}, pal::kEye, at(c + vec3(0.11f * s, 0.0f, 0.31f)));
        b.box({0.024f, 0.03f, 0.02f}, pal::kWhite, at(c + vec3(0.11f * s + 0.013f, 0.025f, 0.336f)));
        b.box({0.12f, 0.035f, 0.05f}, l.beard,
              at(c + vec3(0.11f * s, 0.1f, 0.3f), {0, 0, (l.king ? 8.0f : -16.0f) * s}));
        b.box({0.08f, 0.03f, 0.03f}, pal::kBlush, at(c + vec3(0.19f * s, -0.09f, 0.27f)));
    }
    b.sphere(0.04f, vec4(vec3(l.skin) * 0.92f, 1.0f), at(c + vec3(0, -0.06f, 0.33f)), 6, 4);
    b.sphere(0.22f, l.beard, at(c + vec3(0, -0.22f, 0.17f), {}, {1.3f, 1.15f, 0.8f}), 10, 6);
    b.box({0.3f, 0.06f, 0.08f}, l.beard, at(c + vec3(0, -0.09f, 0.3f)));
    if (l.king) {
        // Slightly larger than the head but moved 0.06 back, so its front ends at z 0.275 and
        // leaves the face uncovered.
        b.sphere(0.335f, l.beard, at(c + vec3(0, 0.05f, -0.06f)), 10, 6);
        b.cylinder(0.27f, 0.14f, l.trim, at(c + vec3(0, 0.3f, -0.01f)), 10);
        for (int i = 0; i < 6; ++i) {
            const float a = glm::radians(60.0f * i);
            pyramid(b, {0.1f, 0.06f}, 0.16f, l.trim,
                    at(c + vec3(0.24f * std::sin(a), 0.36f, 0.24f * std::cos(a) - 0.01f),
                       {0, glm::degrees(a), 0}));
            b.sphere(0.035f, i % 2 ? pal::kFireGlow : sideColor(0),
                     at(c + vec3(0.275f * std::sin(a), 0.3f, 0.275f * std::cos(a) - 0.01f)), 6, 4);
        }
    } else {
        b.sphere(0.35f, l.armour, at(c + vec3(0, 0.12f, -0.02f), {}, {1.0f, 0.8f, 1.0f}), 12, 8);
        b.cylinder(0.355f, 0.07f, l.trim, at(c + vec3(0, 0.08f, -0.02f)), 12);
        b.box({0.06f, 0.2f, 0.06f}, l.trim, at(c + vec3(0, 0.04f, 0.33f)));
        for (float s : {-1.0f, 1.0f}) {
            b.cone(0.11f, 0.34f, pal::kHorn, at(c + vec3(0.4f * s, 0.24f, 0), {0, 0, -65.0f * s}), 8);
            b.cone(0.065f, 0.26f, pal::kHorn, at(c + vec3(0.58f * s, 0.44f, 0), {0, 0, -15.0f * s}), 6);
        }
    }
    // The cape, flaring out behind.
    taperedBox(b, {0.98f, 0.06f}, {0.72f, 0.06f}, 1.0f, l.cloth, at({0, 0.0f, -0.29f}, {-7, 0, 0}));
    b.box({0.99f, 0.06f, 0.08f}, l.trim, at({0, -0.47f, -0.35f}, {-7, 0, 0}));
    return scaled(b);
}

// The origin is the grip, and the weapon hangs down along -y. At rest the grip is 0.52 + 0.16 =
// 0.68 above the ground. The sword's point lies 0.75 below the grip and so sinks 0.07 into the
// ground.
MeshPtr weapon(const LeaderLook& l) {
    MeshBuilder b;
    if (l.king) {
        b.sphere(0.07f, l.trim, at({0, 0.16f, 0}), 8, 5);
        b.cylinder(0.05f, 0.22f, pal::kLeatherDark, at({0, 0.03f, 0}), 8);
        b.box({0.42f, 0.07f, 0.09f}, l.trim, at({0, -0.1f, 0}));
        b.sphere(0.045f, sideColor(0), at({0, -0.1f, 0.05f}), 6, 4);
        b.box({0.12f, 0.5f, 0.04f}, pal::kSteel, at({0, -0.38f, 0}));
        b.box({0.03f, 0.46f, 0.046f}, pal::kSteelDark, at({0, -0.37f, 0}));
        prism(b, {{-0.06f, 0.0f}, {0.06f, 0.0f}, {0.0f, -0.12f}}, 0.04f, pal::kSteel, at({0, -0.63f, 0}));
    } else {
        b.sphere(0.06f, l.trim, at({0, 0.17f, 0}), 6, 4);
        b.cylinder(0.05f, 0.72f, pal::kWoodDark, at({0, -0.2f, 0}), 8);
        for (int i = 0; i < 3; ++i)
            b.cylinder(0.055f, 0.04f, pal::kLeather, at({0, 0.06f - 0.06f * i, 0}), 8);
        b.box({0.46f, 0.24f, 0.26f}, pal::kIron, at({0, -0.56f, 0}));
        b.box({0.48f, 0.06f, 0.28f}, l.trim, at({0, -0.56f, 0}));
        for (float s : {-1.0f, 1.0f}) {
            b.box({0.06f, 0.28f, 0.3f}, pal::kSteelDark, at({0.23f * s, -0.56f, 0}));
            pyramid(b, {0.1f, 0.1f}, 0.12f, pal::kSteel, at({0.26f * s, -0.56f, 0}, {0, 0, -90.0f * s}));
        }
        pyramid(b, {0.12f, 0.12f}, 0.14f, pal::kSteel, at({0, -0.44f, 0.0f}));
    }
    return scaled(b);
}

// These strings are object names and animation paths at once. The slash makes the weapon a child
// of the upper body, so it inherits that part's motion.
const std::string kLower = "lingzhu_02_ren";
const std::string kUpper = "lingzhu_03_ren";
const std::string kWeapon = "lingzhu_03_ren/wuqi";

// The upper body goes in before the weapon, because instantiate looks for the parent among objects
// already made. The weapon's offset is relative to the upper body: (0, 0.16, 0.36) * 2.1 = (0,
// 0.336, 0.756).
Rig leaderRig(int force) {
    const LeaderLook l = lookOf(force);
    Rig rig;
    rig.add(kLower, {0, 0, 0}, {}, lowerBody(l));
    rig.add(kUpper, {0, kWaist * kScale, 0}, {}, upperBody(l));
    rig.add(kWeapon, kHands * kScale, {}, weapon(l));
    return rig;
}

// Position offsets in the clips are in final size, not model units. The looping clips begin and
// end on the same pose so that they repeat without a jump; keep this when changing their keys.
std::shared_ptr<AnimatorController> leaderControllerFor(const Rig& rig) {
    auto idle = std::make_shared<AnimationClip>("idle", 2.0f, true);
    {
        ClipWriter w(*idle, rig);
        w.rest(kUpper, 0).rot(kUpper, 1.0f, {3, 2, 0}).pos(kUpper, 1.0f, {0, -0.03f, 0}).rest(kUpper, 2.0f);
    }
    auto command = std::make_shared<AnimationClip>("command", 1.2f, false);
    {
        ClipWriter w(*command, rig);
        w.rest(kUpper, 0).rest(kWeapon, 0);
        // The weapon hangs along -y, so -90 degrees about x swings it to +z, forward. The nearly
        // equal keys at 0.85 hold the pose for half a second.
        w.rot(kUpper, 0.35f, {8, -12, 0}).rot(kWeapon, 0.35f, {-90, 0, 0});
        w.rot(kUpper, 0.85f, {8, -10, 0}).rot(kWeapon, 0.85f, {-88, 0, 0});
        w.rest(kUpper, 1.2f).rest(kWeapon, 1.2f);
    }
    auto hit = std::make_shared<AnimationClip>("hit", 0.5f, true);
    {
        ClipWriter w(*hit, rig);
        w.rest(kUpper, 0).rot(kUpper, 0.08f, {-14, 0, 4}).rot(kUpper, 0.25f, {-4, 0, -2}).rest(kUpper, 0.5f);
        w.rest(kLower, 0).pos(kLower, 0.08f, {0, 0, -0.08f}).rest(kLower, 0.3f).rest(kLower, 0.5f);
        w.rest(kWeapon, 0).rot(kWeapon, 0.08f, {-12, 0, 0}).rest(kWeapon, 0.5f);
    }
    // Falling backwards: both halves turn about the feet; the upper half's
    // pivot (the waist) rides on the arc the lower half's top describes.
    auto fall = std::make_shared<AnimationClip>("fall", 1.6f, false);
    {
        ClipWriter w(*fall, rig);
        // The halves are siblings under the root, so the upper one does not inherit the legs' turn
        // and its pivot must be computed. At -88 degrees its offset is about (0, -0.55, -1.09),
        // which leaves the waist 0.54 above the ground.
        const float h = kWaist * kScale;
        const std::array<std::pair<float, float>, 8> keys{{{0.0f, 0.0f},
                                                           {0.2f, 6.0f},
                                                           {0.5f, -15.0f},
                                                           {0.7f, -42.0f},
                                                           {0.85f, -70.0f},
                                                           {0.95f, -88.0f},
                                                           {1.05f, -81.0f},
                                                           {1.15f, -88.0f}}};
        for (const auto& [t, deg] : keys) {
            const float a = glm::radians(deg);
            // Rises with the tilt to 0.5 at 88 degrees; without it the body's axis would end up at
            // ground level. abs keeps the lift upward during the first sway to +6 degrees.
            const float lift = 0.5f * std::abs(deg) / 88.0f;
            w.rot(kLower, t, {deg, 0, 0}).pos(kLower, t, {0, lift, 0});
            w.rot(kUpper, t, {deg, 0, 0}).pos(kUpper, t, {0, h * std::cos(a) - h + lift, h * std::sin(a)});
        }
    }
    auto win = std::make_shared<AnimationClip>("win", 1.0f, true);
    {
        ClipWriter w(*win, rig);
        // Low poses at 0, 0.5 and 1 and high ones between them make two hops per loop. Both halves
        // rise by the same 0.14, so no gap opens at the waist.
        for (float t : {0.0f, 0.5f, 1.0f}) {
            w.rot(kUpper, t, {-8, 0, 0}).pos(kUpper, t, {}).pos(kLower, t, {});
            w.rot(kWeapon, t, {-175, 0, 0});
        }
        for (float t : {0.25f, 0.75f}) {
            w.rot(kUpper, t, {-14, 0, 0}).pos(kUpper, t, {0, 0.14f, 0}).pos(kLower, t, {0, 0.14f, 0});
            w.rot(kWeapon, t, {-170, 0, 0});
        }
    }
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("command").addBool("byAttack").addTrigger("dide").addTrigger("win");
    c->addState("idle", idle).addState("command", command).addState("hit", hit).addState("fall", fall);
    c->addState("win", win);
    c->setDefaultState("idle");
    // Starting from any state lets a leader fall in the middle of a flinch or a command. Neither
    // fall nor win has a transition back to idle.
    c->addAnyStateTransition("fall").when("dide").duration(0.1f);
    c->addAnyStateTransition("win").when("win").duration(0.2f);
    c->addTransition("idle", "hit").when("byAttack").duration(0.05f);
    c->addTransition("command", "hit").when("byAttack").duration(0.05f);
    // The flinch loops until the game clears the bool.
    c->addTransition("hit", "idle").whenNot("byAttack").duration(0.15f);
    c->addTransition("idle", "command").when("command").duration(0.15f);
    c->addTransition("command", "idle").exitTime(1.0f).duration(0.2f);
    return c;
}

struct LeaderKit {
    Rig rig;
    std::shared_ptr<const AnimatorController> controller;
};

// Builds a side's kit on the first request and keeps it until the program ends, so the returned
// reference stays valid and further leaders need no new meshes.
const LeaderKit& kit(int force) {
    static std::array<std::unique_ptr<LeaderKit>, 2> kits;
    auto& slot = kits[force == 0 ? 0 : 1];
    if (!slot) {
        slot = std::make_unique<LeaderKit>();
        slot->rig = leaderRig(force == 0 ? 0 : 1);
        slot->controller = leaderControllerFor(slot->rig);
    }
    return *slot;
}

} // namespace

const std::shared_ptr<engine::Material>& leaderSkinMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = makeToonMaterial(glm::vec4(1.0f), 0.0f);
        mat->setName("leaderSkin");
        return mat;
    }();
    return m;
}

const std::shared_ptr<engine::Material>& leaderFlashMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = makeToonMaterial(glm::vec4(1.0f), 0.85f);
        mat->setName("leaderFlash");
        return mat;
    }();
    return m;
}

engine::GameObject* buildLeader(engine::GameObject* parent, int force) {
    const LeaderKit& k = kit(force);
    engine::GameObject* root = engine::GameObject::create(force == 0 ? "leader0" : "leader1", parent);
    k.rig.instantiate(root, force);
    // Replaces the material that instantiate assigned. It runs before the sparks are added, so it
    // cannot touch renderers of theirs.
    for (auto* r : root->getComponentsInChildren<engine::MeshRenderer>(true))
        r->setMaterial(leaderSkinMaterial());
    engine::GameObject* sparks = buildHitSparks(root);
    sparks->transform().setLocalPosition(glm::vec3(0.0f, 1.05f, 0.3f) * kScale);
    sparks->setActive(false);
    root->addComponent<engine::anim::Animator>(k.controller);
    return root;
}

std::shared_ptr<const AnimatorController> leaderController(int force) {
    return kit(force).controller;
}

// (0.52 + 0.82 + 0.33) * 2.1 is about 3.51. The crown, helmet and horns rise above this.
float leaderHeight() {
    return (kWaist + 0.82f + 0.33f) * kScale;
}

} // namespace content::models
