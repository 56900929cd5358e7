// The geometry of the nine soldier types. Every part is a handful of
// primitives merged into one mesh with vertex colours; parts are separate
// objects only where the clips move them. Models face +z with y up; a
// person's right side is +x. Proportions are chibi: a big head on a short
// body, so faces and headgear read from the battle camera.
#include "content/models/SoldierKit.h"

#include <cmath>
#include <functional>

namespace content::models::detail {
namespace {

namespace pal = palette;
using engine::MeshBuilder;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using MeshPtr = std::shared_ptr<engine::Mesh>;

// Only the colour channels are scaled and alpha is passed through. Nothing is clamped, so a k
// above 1, such as the 1.25 used for the boot cuffs, can push a light colour's channels past 1.
vec4 shade(const vec4& c, float k) {
    return vec4(glm::vec3(c) * k, c.a);
}

// ---- People ----

// Standard proportions of a standing person (body space: pivot at the hips).
constexpr float kHip = 0.52f;
// Distance of the shoulder pivot from the body's middle. personRig multiplies it by torsoWidth, so
// an axeman's arms sit at 0.36; the two riders use it unscaled because their looks keep a width of
// 1.
constexpr float kShoulderX = 0.30f;
constexpr float kShoulderY = 0.44f;
// Measured from the hips, so a standing person's neck is at 0.52 + 0.50 = 1.02 above the ground
// and the head centre, kHeadY higher, at 1.30.
constexpr float kNeckY = 0.50f;
constexpr float kLegX = 0.12f;
constexpr float kHeadR = 0.30f;
constexpr float kHeadY = 0.28f; // head centre above the neck pivot
// Measured down from the shoulder pivot. The hand sphere and the held weapons both use it, so
// changing it moves the hand and its weapon together, but the sleeve length in personArm has to be
// changed by hand.
constexpr float kHandY = -0.37f;

// Colours and build of one person. Each type starts from these defaults and overrides only what
// differs. The heads do not read this struct, so a new skin colour here reaches the neck but not
// the face, and the hands have a colour of their own. The warlock therefore sets skin and hand
// here and colours his head separately.
struct PersonLook {
    vec4 skin = pal::kSkin;
    vec4 torso = pal::kLeather;
    vec4 sleeve = pal::kLeather;
    vec4 hand = pal::kSkin;
    vec4 trousers = pal::kLeatherDark;
    vec4 boot = pal::kBoot;
    vec4 belt = pal::kLeatherDark;
    vec4 buckle = pal::kGold;
    float torsoWidth = 1.0f; // times the standard width
    bool eyes = true;
};

// The face: eyes, cheeks and a small nose on a head sphere at c.
void face(MeshBuilder& b, const vec3& c, float r, const vec4& skin) {
    // The radius moves the features in depth only; their sideways and vertical offsets are fixed
    // and fit the shared head radius of 0.30. A clearly different radius would need new offsets.
    b.sphere(r, skin, at(c), 12, 9);
    for (float s : {-1.0f, 1.0f}) {
        // With r = 0.30 the eye's centre is at z 0.279 and its front at 0.304. The sphere's
        // surface at that spot is near 0.281, so the eye stands out by about 0.02.
        b.box({0.06f, 0.095f, 0.05f}, pal::kEye, at(c + vec3(0.105f * s, -0.005f, r * 0.93f)));
        // The shift of 0.012 is not multiplied by s, so both highlights sit on the same side of
        // their eyes, as under one light. Their fronts reach z 0.3055, just 0.0015 ahead of the
        // eye's 0.304; a smaller depth factor would sink them into the eye.
        b.box({0.022f, 0.03f, 0.02f}, pal::kWhite, at(c + vec3(0.105f * s + 0.012f, 0.02f, r * 0.985f)));
        b.box({0.075f, 0.03f, 0.03f}, pal::kBlush, at(c + vec3(0.175f * s, -0.085f, r * 0.84f)));
    }
    b.sphere(0.035f, shade(skin, 0.92f), at(c + vec3(0.0f, -0.06f, r * 0.98f)), 6, 4);
}

// Builds the trunk about the hip pivot. What extra adds goes into the same mesh, so shoulder pads,
// quivers or robes move with the body and need no part or animation of their own. torsoWidth
// stretches the trunk and belt sideways only; depth and height stay the same.
MeshPtr personTorso(const PersonLook& l, const std::function<void(MeshBuilder&)>& extra = {}) {
    MeshBuilder b;
    const float w = l.torsoWidth;
    taperedBox(b, {0.44f * w, 0.30f}, {0.50f * w, 0.32f}, 0.46f, l.torso, at({0, 0.25f, 0}));
    b.cylinder(0.085f, 0.08f, l.skin, at({0, kNeckY, 0}), 8);
    b.box({0.47f * w, 0.075f, 0.33f}, l.belt, at({0, 0.07f, 0}));
    b.box({0.09f, 0.07f, 0.04f}, l.buckle, at({0, 0.07f, 0.17f}));
    // An empty std::function tests false. Calling it without this check would throw
    // std::bad_function_call for the types that pass no extras.
    if (extra) extra(b);
    return b.build();
}

// The shoulder is at the origin and the arm hangs down -y, so turning the part swings it from the
// shoulder. The shape has no left or right, so one look serves both arms.
MeshPtr personArm(const PersonLook& l, const std::function<void(MeshBuilder&)>& extra = {}) {
    MeshBuilder b;
    b.capsule(0.085f, 0.36f, l.sleeve, at({0, -0.16f, 0}), 8, 2);
    b.sphere(0.088f, l.hand, at({0, kHandY + 0.01f, 0}), 8, 6);
    if (extra) extra(b);
    return b.build();
}

// The hip joint is at the origin. The boot's box is centred at -0.455 and is 0.13 high, so the
// sole is at -0.52, exactly kHip below the pivot, and rests on the ground. A change to the boot or
// to kHip must keep the two equal.
MeshPtr personLeg(const PersonLook& l) {
    MeshBuilder b;
    b.capsule(0.09f, 0.40f, l.trousers, at({0, -0.2f, 0}), 8, 2);
    b.box({0.17f, 0.13f, 0.25f}, l.boot, at({0, -0.455f, 0.035f}));
    b.box({0.18f, 0.04f, 0.18f}, shade(l.boot, 1.25f), at({0, -0.38f, 0.0f}));
    return b.build();
}

// The person's parts: body, head, arms, legs and the anchor.
void personRig(Rig& rig, const PersonLook& look, const MeshPtr& torso, const MeshPtr& head,
               const MeshPtr& armL, const MeshPtr& armR, float height) {
    // The legs are placed beside the body and not under it, so leaning or bobbing the body leaves
    // the feet where they are. Head and arms are under the body and go along with it.
    rig.add("body", {0, kHip, 0}, {}, torso);
    rig.add("body/head", {0, kNeckY, 0}, {}, head);
    rig.add("body/armL", {-kShoulderX * look.torsoWidth, kShoulderY, 0}, {0, 0, -8}, armL);
    // The eight degrees swing the hanging arm outwards, by about 0.05 at the hand, to clear the
    // trunk. The left arm takes the opposite sign because a turn about z runs the same way on both
    // sides.
    rig.add("body/armR", {kShoulderX * look.torsoWidth, kShoulderY, 0}, {0, 0, 8}, armR);
    // One mesh serves both legs; only the part positions differ.
    const MeshPtr leg = personLeg(look);
    rig.add("legL", {-kLegX, kHip, 0}, {}, leg);
    rig.add("legR", {kLegX, kHip, 0}, {}, leg);
    // An anchor without a mesh. makeSoldierKit looks it up by this exact name to fill in the kit's
    // height, so a rename here has to be made there and in the mounted and dragon types too.
    rig.add("HpProGrass", {0, height, 0});
}

// Adds the part that carries the side's colour and ties it to a leader. The part is added at the
// top level and not under the leader, so position must equal the leader's own position for the two
// to share a pivot; otherwise they would drift apart as the leader turns. The chosen name is kept
// in the kit because the types use two different ones.
void sidePart(SoldierKit& kit, const std::string& name, const std::string& leader, const vec3& position,
              const MeshPtr& mesh) {
    kit.sidePart = name;
    kit.rig.add(name, position, {}, mesh, PartMaterial::Side);
    kit.rig.follow(name, leader);
}

// ---- Weapons (weapon space: the grip at the origin) ----

MeshPtr sword(float length) {
    MeshBuilder b;
    b.cylinder(0.035f, 0.16f, pal::kLeatherDark, at({0, 0, 0}), 6);
    b.sphere(0.05f, pal::kGold, at({0, -0.1f, 0}), 6, 4);
    b.box({0.26f, 0.05f, 0.07f}, pal::kGold, at({0, 0.1f, 0}));
    // The blade starts at 0.12, just above the guard, and grows upwards with length; the point
    // sits on its end. For a length of 0.55 the straight part ends at 0.67 and the point at 0.77.
    b.box({0.085f, length, 0.03f}, pal::kSteel, at({0, 0.12f + length * 0.5f, 0}));
    // The dark groove runs from 2 to 92 percent of the blade. It is 0.036 thick against the
    // blade's 0.03, so it shows on both faces instead of being buried.
    b.box({0.02f, length * 0.9f, 0.036f}, pal::kSteelDark, at({0, 0.12f + length * 0.47f, 0}));
    prism(b, {{-0.0425f, 0}, {0.0425f, 0}, {0, 0.1f}}, 0.03f, pal::kSteel, at({0, 0.12f + length, 0}));
    return b.build();
}

MeshPtr roundShield(const vec4& face, const vec4& rim) {
    MeshBuilder b;
    // Facing +z: the cylinder's axis turned onto z.
    b.cylinder(0.27f, 0.05f, rim, at({0, 0, 0}, {90, 0, 0}), 12);
    // The smaller radius leaves a rim 0.035 wide visible around the face, and the extra thickness
    // and forward shift bring the face in front of the rim.
    b.cylinder(0.235f, 0.06f, face, at({0, 0, 0.005f}, {90, 0, 0}), 12);
    for (int i = 0; i < 4; ++i)
        b.box({0.04f, 0.44f, 0.065f}, shade(face, 0.82f), at({0, 0, 0.006f}, {0, 0, 45.0f + 90.0f * i}));
    b.sphere(0.08f, pal::kGold, at({0, 0, 0.04f}), 8, 5);
    return b.build();
}

MeshPtr kiteShield(const vec4& face, const vec4& rim, const vec4& emblem) {
    MeshBuilder b;
    const std::vector<vec2> outline{
        {-0.24f, 0.22f}, {0.24f, 0.22f}, {0.22f, -0.05f}, {0.0f, -0.36f}, {-0.22f, -0.05f}};
    prism(b, outline, 0.05f, rim, at({0, 0, 0}));
    std::vector<vec2> inner;
    // The face is the outline shrunk about the origin and then lifted a little. Its top edge lands
    // at 0.195 under the rim's 0.22 and its point at -0.292 above the rim's -0.36, so the border
    // is wider at the bottom than at the top.
    for (const vec2& p : outline)
        inner.push_back(p * 0.84f + vec2(0, 0.01f));
    prism(b, inner, 0.06f, face, at({0, 0, 0.006f}));
    b.box({0.07f, 0.36f, 0.07f}, emblem, at({0, -0.02f, 0.01f}));
    b.box({0.28f, 0.07f, 0.07f}, emblem, at({0, 0.07f, 0.01f}));
    return b.build();
}

// Each limb is a curve cut into n straight boxes. Both limbs start at the same middle point, and
// the string joins their tips.
MeshPtr longbow() {
    MeshBuilder b;
    // Limbs bending forward (+z) from the grip, string behind.
    const int n = 5;
    const float half = 0.52f;
    for (int side : {-1, 1}) {
        for (int i = 0; i < n; ++i) {
            const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
            // t runs from 0 at the grip to 1 at the tip. The curve starts at z 0.14 and ends at
            // about -0.001. The tip caps and the string repeat this formula for t = 1, so a new
            // bend must be entered in all three places.
            auto pt = [&](float t) { return vec3(0, side * half * t, 0.16f * std::cos(t * 1.45f) - 0.02f); };
            const vec3 a = pt(t0), c = pt(t1);
            const vec3 mid = (a + c) * 0.5f;
            const float len = glm::length(c - a);
            // A turn about x by this angle brings the box's long y axis onto the segment. On the
            // upper limb it goes from about -3.7 degrees at the grip to -23 at the tip. On the
            // lower limb atan2 gives an angle near -176 instead, which looks right because the box
            // is the same end for end.
            const float ang = glm::degrees(std::atan2(c.z - a.z, c.y - a.y));
            // The extra 0.02 of length makes neighbouring boxes overlap, so that the bend shows no
            // gaps on its outer side. The limb thins from 0.045 to 0.033, and the first box of
            // each side together form the leather grip.
            b.box({0.05f, len + 0.02f, 0.045f - 0.015f * t0}, i == 0 ? pal::kLeather : pal::kWood,
                  at(mid, {ang, 0, 0}));
        }
        b.box({0.06f, 0.05f, 0.06f}, pal::kGold, at({0, side * half, 0.16f * std::cos(1.45f) - 0.02f}));
    }
    b.box({0.012f, half * 2.0f, 0.012f}, pal::kWhite, at({0, 0, 0.16f * std::cos(1.45f) - 0.02f}));
    return b.build();
}

MeshPtr crossbow() {
    MeshBuilder b;
    // The stock runs along -y from the grip (forward when the arm points ahead).
    b.box({0.08f, 0.62f, 0.1f}, pal::kWoodDark, at({0, -0.2f, 0}));
    b.box({0.05f, 0.5f, 0.04f}, pal::kSteelDark, at({0, -0.25f, 0.06f}));
    for (int side : {-1, 1})
        b.box({0.34f, 0.05f, 0.05f}, pal::kWood, at({side * 0.16f, -0.48f, 0.0f}, {0, 0, side * -12.0f}));
    // The string lies at -0.42, nearer the grip than the limbs at -0.48. Since forward is -y here,
    // that puts it behind the bow.
    b.box({0.6f, 0.012f, 0.012f}, pal::kWhite, at({0, -0.42f, 0.0f}));
    b.box({0.03f, 0.3f, 0.03f}, pal::kForestDark, at({0, -0.38f, 0.085f}));
    b.box({0.06f, 0.05f, 0.06f}, pal::kSteel, at({0, -0.56f, 0.085f}));
    return b.build();
}

// Height of the orb's centre above the grip. The crook is built around it and mage() hangs the
// glowing orb there, so both follow a change; the shaft and the gold collar below it have fixed
// heights.
constexpr float kStaffOrb = 1.36f;

// The shaft reaches from -0.55 to 1.25. A standing hand is at 0.52 + 0.44 - 0.37 = 0.59, so with
// the arm at rest the foot of the staff ends about 0.04 above the ground, leaving aside the arm's
// small tilt.
MeshPtr mageStaff() {
    MeshBuilder b;
    b.cylinder(0.042f, 1.8f, pal::kWood, at({0, 0.35f, 0}), 6);
    b.cylinder(0.05f, 0.06f, pal::kGold, at({0, -0.52f, 0}), 6);
    // The crook around the orb.
    for (int i = 0; i < 6; ++i) {
        // The angle is measured from straight up towards +x. The six blocks stand at -40, 8, 56,
        // 104, 152 and 200 degrees, which leaves the ring open on the -x side. The negated angle
        // below turns each block's long side outwards from the centre.
        const float a = glm::radians(-40.0f + 48.0f * i);
        b.box(
            {0.065f, 0.12f, 0.065f}, pal::kWoodDark,
            at({0.15f * std::sin(a), kStaffOrb + 0.15f * std::cos(a) - 0.03f, 0}, {0, 0, -glm::degrees(a)}));
    }
    b.cylinder(0.065f, 0.07f, pal::kGold, at({0, 1.24f, 0}), 8);
    return b.build();
}

// A ball built from three overlapping spheres. It is kept out of the staff meshes because a
// glowing part needs its own material.
MeshPtr glowOrb(float r, const vec4& c) {
    MeshBuilder b;
    b.sphere(r, c, at({0, 0, 0}), 8, 6);
    // A hot core showing through at the front and top, and a highlight.
    b.sphere(r * 0.62f, glm::mix(c, vec4(1.0f), 0.55f), at({0, r * 0.22f, r * 0.5f}), 8, 5);
    // Both inner spheres have to break through the outer one to be seen. The core reaches about
    // 1.17 r from the centre and this highlight about 1.21 r, so the highlight also stays in front
    // of the core.
    b.sphere(r * 0.26f, vec4(1.0f), at({r * 0.2f, r * 0.5f, r * 0.78f}), 6, 4);
    return b.build();
}

MeshPtr warlockStaff() {
    MeshBuilder b;
    b.cylinder(0.04f, 1.4f, pal::kPurpleDark, at({0, 0.15f, 0}), 6);
    for (int i = 0; i < 4; ++i)
        b.box({0.1f, 0.04f, 0.1f}, pal::kIron, at({0, -0.3f + 0.28f * i, 0}, {0, 45, 0}));
    // A little skull at the top, with horns.
    b.sphere(0.11f, pal::kHorn, at({0, 0.93f, 0.01f}), 8, 6);
    b.box({0.13f, 0.06f, 0.1f}, pal::kHorn, at({0, 0.85f, 0.04f}));
    for (float s : {-1.0f, 1.0f}) {
        b.box({0.04f, 0.045f, 0.02f}, pal::kPurpleDark, at({0.04f * s, 0.93f, 0.11f}));
        b.cone(0.035f, 0.16f, pal::kIron, at({0.1f * s, 1.02f, 0}, {0, 0, -35.0f * s}), 5);
    }
    return b.build();
}

MeshPtr greatAxe() {
    MeshBuilder b;
    b.cylinder(0.045f, 1.25f, pal::kWood, at({0, 0.22f, 0}), 6);
    for (int i = 0; i < 3; ++i)
        b.cylinder(0.05f, 0.04f, pal::kLeatherDark, at({0, -0.05f - 0.07f * i, 0}), 6);
    b.cylinder(0.07f, 0.16f, pal::kSteelDark, at({0, 0.72f, 0}), 6);
    // Two crescent blades, one each side, facing x.
    for (float s : {-1.0f, 1.0f}) {
        // The inner edge at 0.04 lies inside the axe head's radius of 0.07, so blade and head join
        // without a gap. Multiplying x by s below turns the same outline into the blade on the
        // other side.
        const std::vector<vec2> blade{{0.04f, 0.14f}, {0.24f, 0.26f},  {0.34f, 0.1f},
                                      {0.34f, -0.1f}, {0.24f, -0.26f}, {0.04f, -0.14f}};
        std::vector<vec2> out;
        for (const vec2& p : blade)
            out.emplace_back(p.x * s, p.y);
        prism(b, out, 0.04f, pal::kSteel, at({0, 0.72f, 0}));
        b.box({0.03f, 0.4f, 0.045f}, pal::kWhite, at({0.33f * s, 0.72f, 0}));
    }
    return b.build();
}

MeshPtr lance() {
    MeshBuilder b;
    // Upright from the grip: the shaft in bands, a hand guard and a pennant.
    b.cylinder(0.045f, 0.5f, pal::kLeatherDark, at({0, -0.3f, 0}), 6);
    // The bands are 0.42 long but only 0.36 apart, so each one covers the start of the next by
    // 0.06. Their radii shrink from 0.075 to 0.039 and even bands are dark, odd ones white.
    for (int i = 0; i < 4; ++i)
        b.cone(0.075f - 0.012f * i, 0.42f, i % 2 ? pal::kWhite : pal::kWoodDark,
               at({0, 0.21f + 0.36f * i, 0}), 8);
    b.cone(0.05f, 0.34f, pal::kSteel, at({0, 1.62f, 0}), 6);
    b.cone(0.15f, 0.22f, pal::kSteel, at({0, 0.07f, 0}, {180, 0, 0}), 10);
    prism(b, {{0.0f, 0.12f}, {0.42f, 0.02f}, {0.0f, -0.12f}}, 0.02f, pal::kGold, at({0.03f, 1.3f, 0}));
    prism(b, {{0.0f, 0.085f}, {0.3f, 0.015f}, {0.0f, -0.085f}}, 0.03f, pal::kWhite, at({0.04f, 1.3f, 0}));
    return b.build();
}

// ---- Headgear and heads ----

MeshPtr swordsmanHead() {
    MeshBuilder b;
    // The origin is the neck pivot, so the head's centre has to be raised by kHeadY. The other
    // heads do the same, which makes them nod and turn about the neck and not about their own
    // middle.
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    // The helmet is 0.03 wider than the head, flattened and raised. At eye height its shell has
    // already drawn in behind the surface of the head, so the eyes stay free. Lowering it or
    // making it taller would cover the face.
    b.sphere(0.33f, pal::kSteel, at(c + vec3(0, 0.12f, -0.02f), {}, {1.0f, 0.82f, 1.0f}), 12, 8);
    b.cylinder(0.335f, 0.05f, pal::kSteelDark, at(c + vec3(0, 0.085f, -0.02f)), 12);
    b.box({0.05f, 0.15f, 0.05f}, pal::kSteelDark, at(c + vec3(0, 0.03f, 0.3f)));
    // The sine lifts the middle blocks by up to 0.03, which bends the crest into a low arch, while
    // each block moves 0.1 further back.
    for (int i = 0; i < 5; ++i)
        b.box({0.07f, 0.11f, 0.1f}, i % 2 ? pal::kGoldDark : pal::kGold,
              at(c + vec3(0, 0.37f + 0.03f * std::sin(i * 0.8f), 0.18f - 0.1f * i)));
    return b.build();
}

MeshPtr archerHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.box({0.36f, 0.08f, 0.1f}, pal::kHair, at(c + vec3(0, 0.17f, 0.22f), {-20, 0, 0}));
    // The hood is larger than the head but set back by 0.075. Its front ends at z 0.27 while the
    // face reaches 0.30, so the face looks out of the hood without a hole being cut.
    b.sphere(0.345f, pal::kForest, at(c + vec3(0, 0.04f, -0.075f)), 12, 8);
    b.cone(0.13f, 0.34f, pal::kForest, at(c + vec3(0, 0.06f, -0.4f), {-100, 0, 0}), 8);
    b.box({0.5f, 0.06f, 0.32f}, pal::kForestDark, at(c + vec3(0, -0.24f, -0.05f)));
    return b.build();
}

// Shared by the mage's hat, torso and sleeves, so one edit recolours them together.
const vec4 kIndigo{0.34f, 0.34f, 0.86f, 1.0f};

MeshPtr mageHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.sphere(0.2f, pal::kBeardWhite, at(c + vec3(0, -0.2f, 0.16f), {}, {1.15f, 1.25f, 0.75f}), 10, 6);
    b.box({0.26f, 0.05f, 0.07f}, pal::kBeardWhite, at(c + vec3(0, -0.085f, 0.28f)));
    b.sphere(0.07f, pal::kBeardWhite, at(c + vec3(0, -0.42f, 0.2f)), 6, 4);
    b.cylinder(0.45f, 0.045f, kIndigo, at(c + vec3(0, 0.2f, 0)), 14);
    b.cone(0.29f, 0.44f, kIndigo, at(c + vec3(0, 0.43f, -0.02f)), 12);
    // The upper cone starts inside the lower one and leans back by 28 degrees, which gives the hat
    // its kink.
    b.cone(0.16f, 0.34f, kIndigo, at(c + vec3(0, 0.72f, -0.1f), {-28, 0, 0}), 10);
    b.cylinder(0.285f, 0.07f, pal::kGold, at(c + vec3(0, 0.26f, -0.005f)), 12);
    // The lower cone has a radius of 0.29 over a height of 0.44, a slope of about 33 degrees from
    // upright. The tilt of -33 lays the ornament flat on it, and the 45 about z turns the square
    // into a diamond.
    b.box({0.1f, 0.1f, 0.03f}, pal::kGold, at(c + vec3(0, 0.42f, 0.205f), {-33, 0, 45}));
    b.box({0.05f, 0.05f, 0.03f}, pal::kGold, at(c + vec3(0.14f, 0.5f, 0.16f), {-33, 30, 45}));
    return b.build();
}

MeshPtr knightHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.sphere(0.33f, pal::kSteel, at(c + vec3(0, 0.12f, -0.02f), {}, {1.0f, 0.85f, 1.0f}), 12, 8);
    b.cylinder(0.34f, 0.06f, pal::kGold, at(c + vec3(0, 0.085f, -0.02f)), 12);
    for (float s : {-1.0f, 1.0f})
        b.box({0.06f, 0.28f, 0.2f}, pal::kSteel, at(c + vec3(0.31f * s, -0.07f, 0.02f)));
    // A tall plume.
    for (int i = 0; i < 6; ++i)
        b.sphere(0.085f - 0.006f * i, i % 2 ? pal::kWhite : pal::kGold,
                 at(c + vec3(0, 0.42f + 0.06f * i, -0.03f - 0.06f * i * i * 0.3f)), 6, 4);
    return b.build();
}

MeshPtr axemanHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.sphere(0.21f, pal::kBeardRed, at(c + vec3(0, -0.2f, 0.15f), {}, {1.25f, 1.25f, 0.8f}), 10, 6);
    b.box({0.3f, 0.06f, 0.08f}, pal::kBeardRed, at(c + vec3(0, -0.085f, 0.28f)));
    b.box({0.1f, 0.16f, 0.1f}, pal::kBeardRed, at(c + vec3(0, -0.43f, 0.17f)));
    b.sphere(0.335f, pal::kSteel, at(c + vec3(0, 0.13f, -0.01f), {}, {1.0f, 0.75f, 1.0f}), 12, 8);
    b.cylinder(0.338f, 0.07f, pal::kSteelDark, at(c + vec3(0, 0.1f, -0.01f)), 12);
    b.box({0.06f, 0.3f, 0.66f}, pal::kSteelDark, at(c + vec3(0, 0.28f, -0.02f)));
    for (float s : {-1.0f, 1.0f}) {
        // Each horn is two cones: a thick one leaning well outwards and a thin one nearly upright
        // at its end, which makes the horn curve up. The sign of s keeps the pair symmetrical.
        b.cone(0.085f, 0.26f, pal::kHorn, at(c + vec3(0.38f * s, 0.22f, 0), {0, 0, -62.0f * s}), 8);
        b.cone(0.045f, 0.2f, pal::kHorn, at(c + vec3(0.52f * s, 0.38f, 0), {0, 0, -20.0f * s}), 6);
    }
    return b.build();
}

MeshPtr rangerHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.box({0.44f, 0.1f, 0.1f}, pal::kForestDark, at(c + vec3(0, -0.12f, 0.25f)));
    b.sphere(0.31f, pal::kHair, at(c + vec3(0, 0.05f, -0.05f)), 10, 6);
    b.cylinder(0.5f, 0.045f, pal::kLeatherDark, at(c + vec3(0, 0.19f, -0.02f), {-8, 0, 0}), 14);
    b.cylinder(0.25f, 0.24f, pal::kLeatherDark, at(c + vec3(0, 0.3f, -0.03f), {-8, 0, 0}), 10);
    b.cylinder(0.255f, 0.06f, pal::kGold, at(c + vec3(0, 0.22f, -0.03f), {-8, 0, 0}), 10);
    // A big feather in the band, leaning back.
    const std::vector<vec2> feather{{0.0f, 0.0f},  {0.07f, 0.14f}, {0.06f, 0.42f},
                                    {0.0f, 0.56f}, {-0.05f, 0.4f}, {-0.06f, 0.14f}};
    // Flat side outwards (the outline turned into the y-z plane), leaning back.
    const glm::mat4 quill = at(c + vec3(0.25f, 0.28f, -0.04f), {-32, 0, -14}) * at({0, 0, 0}, {0, 90, 0});
    prism(b, feather, 0.03f, pal::kWhite, quill);
    std::vector<vec2> tip;
    // The coloured tip reuses the feather's outline, squeezed into the range from y 0.34 to 0.564
    // so that it just passes the feather's top at 0.56. Being 0.036 thick against 0.03, it covers
    // the white on both sides.
    for (const vec2& q : feather)
        tip.push_back(vec2(q.x * 0.8f, 0.34f + q.y * 0.4f));
    prism(b, tip, 0.036f, pal::kFireGlow, quill);
    return b.build();
}

// Used by the head and by the warlock's look, so face, neck and hands match.
const vec4 kWarlockSkin{0.74f, 0.88f, 0.70f, 1.0f};

MeshPtr warlockHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    // This head does without face(), since the warlock's eyes glow and so have to be a separate
    // part, built by warlockEyes().
    b.sphere(kHeadR, kWarlockSkin, at(c), 12, 9);
    b.sphere(0.035f, shade(kWarlockSkin, 0.9f), at(c + vec3(0.0f, -0.07f, kHeadR * 0.98f)), 6, 4);
    b.sphere(0.35f, pal::kPurple, at(c + vec3(0, 0.05f, -0.075f)), 12, 8);
    b.cone(0.2f, 0.34f, pal::kPurple, at(c + vec3(0, 0.42f, -0.06f), {-12, 0, 0}), 10);
    b.box({0.34f, 0.05f, 0.1f}, pal::kPurpleDark, at(c + vec3(0, 0.2f, 0.24f), {-20, 0, 0}));
    for (float s : {-1.0f, 1.0f}) {
        b.cone(0.07f, 0.22f, pal::kHorn, at(c + vec3(0.27f * s, 0.3f, 0.04f), {0, 0, -40.0f * s}), 6);
        b.cone(0.04f, 0.14f, pal::kHorn, at(c + vec3(0.36f * s, 0.44f, 0.04f), {0, 0, -10.0f * s}), 5);
    }
    return b.build();
}

// The origin lies midway between the eyes; warlock() places it on the front of the head. The tilt
// raises the outer corner of each eye.
MeshPtr warlockEyes() {
    MeshBuilder b;
    for (float s : {-1.0f, 1.0f})
        b.box({0.08f, 0.05f, 0.05f}, pal::kYellowGlow, at({0.105f * s, 0, 0}, {0, 0, 12.0f * s}));
    return b.build();
}

MeshPtr lancerHead() {
    MeshBuilder b;
    const vec3 c(0, kHeadY, 0);
    face(b, c, kHeadR, pal::kSkin);
    b.sphere(0.33f, pal::kSteelDark, at(c + vec3(0, 0.12f, -0.02f), {}, {1.0f, 0.84f, 1.0f}), 12, 8);
    b.cylinder(0.34f, 0.06f, pal::kIron, at(c + vec3(0, 0.08f, -0.02f)), 12);
    b.cone(0.27f, 0.36f, pal::kSteelDark, at(c + vec3(0, 0.46f, -0.03f)), 10);
    b.cone(0.05f, 0.22f, pal::kGold, at(c + vec3(0, 0.72f, -0.03f)), 6);
    // The guard is only 0.04 wide to each side, while the eyes begin at 0.075 from the middle, so
    // it passes between them.
    b.box({0.08f, 0.3f, 0.06f}, pal::kIron, at(c + vec3(0, 0.0f, 0.31f)));
    for (float s : {-1.0f, 1.0f})
        b.box({0.06f, 0.3f, 0.24f}, pal::kSteelDark, at(c + vec3(0.31f * s, -0.06f, -0.01f)));
    return b.build();
}

// ---- The horse ----

struct HorseLook {
    vec4 coat = pal::kHorseBrown;
    vec4 mane = pal::kHorseMane;
    vec4 hoof = pal::kIron;
    vec4 sock = pal::kWhite;
    // Adds plates to the body and head meshes. No parts are added, so an armoured horse has the
    // same part names as a plain one.
    bool armour = false;
};

// Height of the horse's body pivot. The leg pivots are 0.16 below it and the hooves end 0.64 below
// those: 0.80 - 0.16 - 0.64 = 0, so the hooves stand on the ground. Changing one of these means
// changing another.
constexpr float kMountY = 0.80f;
// The rider's hip pivot in the horse's space. It puts the hips at 0.80 + 0.36 = 1.16 above the
// ground, just over the saddle leather.
constexpr vec3 kSaddle{0, 0.36f, -0.05f};

void horseRig(Rig& rig, const HorseLook& l) {
    MeshBuilder body;
    body.capsule(0.27f, 1.15f, l.coat, at({0, 0, 0}, {90, 0, 0}), 10, 2);
    body.sphere(0.27f, l.coat, at({0, 0.03f, 0.36f}), 10, 6);
    body.sphere(0.28f, l.coat, at({0, 0.04f, -0.36f}), 10, 6);
    body.box({0.44f, 0.07f, 0.44f}, pal::kLeather, at({0, 0.27f, -0.05f}));
    body.box({0.34f, 0.12f, 0.07f}, pal::kLeatherDark, at({0, 0.33f, -0.25f}));
    body.box({0.16f, 0.12f, 0.07f}, pal::kLeatherDark, at({0, 0.33f, 0.15f}));
    for (float s : {-1.0f, 1.0f}) {
        body.box({0.02f, 0.3f, 0.02f}, pal::kLeatherDark, at({0.3f * s, 0.12f, 0.02f}));
        body.box({0.06f, 0.03f, 0.1f}, pal::kSteel, at({0.31f * s, -0.03f, 0.04f}));
    }
    if (l.armour) {
        body.box({0.5f, 0.3f, 0.08f}, pal::kSteel, at({0, -0.02f, 0.6f}, {-10, 0, 0}));
        body.box({0.1f, 0.08f, 0.1f}, pal::kGold, at({0, 0.0f, 0.65f}));
        taperedBox(body, {0.6f, 0.34f}, {0.5f, 0.3f}, 0.3f, pal::kSteelDark, at({0, 0.12f, -0.5f}));
    }
    rig.add("mount", {0, kMountY, 0}, {}, body.build());

    MeshBuilder head;
    taperedBox(head, {0.28f, 0.36f}, {0.2f, 0.24f}, 0.56f, l.coat, at({0, 0.22f, 0.1f}, {28, 0, 0}));
    head.box({0.22f, 0.25f, 0.46f}, l.coat, at({0, 0.52f, 0.32f}, {30, 0, 0}));
    head.box({0.205f, 0.19f, 0.17f}, shade(l.coat, 0.8f), at({0, 0.41f, 0.53f}, {30, 0, 0}));
    head.box({0.07f, 0.1f, 0.04f}, pal::kWhite, at({0, 0.62f, 0.38f}, {30, 0, 0}));
    for (float s : {-1.0f, 1.0f}) {
        head.box({0.03f, 0.06f, 0.05f}, pal::kEye, at({0.115f * s, 0.58f, 0.26f}));
        pyramid(head, {0.07f, 0.06f}, 0.13f, l.coat, at({0.07f * s, 0.68f, 0.16f}, {-10, 0, 0}));
        head.box({0.02f, 0.02f, 0.02f}, pal::kEye, at({0.06f * s, 0.35f, 0.62f}));
    }
    head.box({0.07f, 0.55f, 0.13f}, l.mane, at({0, 0.33f, -0.05f}, {28, 0, 0}));
    head.box({0.12f, 0.08f, 0.12f}, l.mane, at({0, 0.68f, 0.24f}, {30, 0, 0}));
    if (l.armour) {
        head.box({0.235f, 0.2f, 0.36f}, pal::kSteel, at({0, 0.6f, 0.33f}, {30, 0, 0}));
        head.box({0.06f, 0.12f, 0.06f}, pal::kGold, at({0, 0.74f, 0.32f}, {30, 0, 0}));
        taperedBox(head, {0.3f, 0.2f}, {0.22f, 0.14f}, 0.4f, pal::kSteelDark,
                   at({0, 0.2f, 0.02f}, {28, 0, 0}));
    }
    MeshBuilder bigHead;
    // The head is modelled at plain size and then enlarged about the neck pivot, so distances grow
    // along with the shapes: a point at z 0.53 ends up near 0.65. New details belong in the head
    // builder above, in unscaled numbers.
    bigHead.append(*head.build(), at({0, 0, 0}, {}, vec3(1.22f)));
    rig.add("mount/horseHead", {0, 0.1f, 0.48f}, {}, bigHead.build());

    MeshBuilder tail;
    tail.sphere(0.08f, l.mane, at({0, 0, 0}), 6, 4);
    taperedBox(tail, {0.08f, 0.1f}, {0.14f, 0.14f}, 0.55f, l.mane, at({0, -0.25f, -0.1f}, {-20, 0, 0}));
    rig.add("mount/tail", {0, 0.12f, -0.62f}, {}, tail.build());

    MeshBuilder leg;
    leg.capsule(0.095f, 0.56f, l.coat, at({0, -0.27f, 0}), 8, 2);
    leg.sphere(0.11f, l.coat, at({0, -0.04f, 0}), 8, 5);
    leg.cylinder(0.1f, 0.08f, l.sock, at({0, -0.53f, 0}), 8);
    leg.box({0.16f, 0.09f, 0.18f}, l.hoof, at({0, -0.595f, 0.01f}));
    // All four legs share this mesh. The joint is at its origin, so each leg swings from the
    // horse's body by turning its own part.
    const MeshPtr legMesh = leg.build();
    rig.add("mount/legFL", {-0.15f, -0.16f, 0.42f}, {}, legMesh);
    rig.add("mount/legFR", {0.15f, -0.16f, 0.42f}, {}, legMesh);
    rig.add("mount/legBL", {-0.15f, -0.16f, -0.4f}, {}, legMesh);
    rig.add("mount/legBR", {0.15f, -0.16f, -0.4f}, {}, legMesh);
}

// A rider's torso with the legs astride the horse.
MeshPtr riderTorso(const PersonLook& l, const std::function<void(MeshBuilder&)>& extra = {}) {
    // The seated legs are merged into the torso, so a rider has no leg parts of his own to
    // animate. The lambda holds l and extra by reference, which is fine because personTorso runs
    // it before returning.
    return personTorso(l, [&](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            b.capsule(0.088f, 0.36f, l.trousers, at({0.2f * s, 0.0f, 0.12f}, {80, 0, 0}), 8, 2);
            b.capsule(0.085f, 0.34f, l.trousers, at({0.3f * s, -0.14f, 0.26f}), 8, 2);
            b.box({0.16f, 0.13f, 0.23f}, l.boot, at({0.3f * s, -0.32f, 0.3f}));
        }
        if (extra) extra(b);
    });
}

// ---- The nine types ----

void swordsman(SoldierKit& k) {
    PersonLook l;
    l.torso = pal::kSteel;
    l.sleeve = pal::kSteel;
    l.hand = pal::kLeather;
    // The shoulder pads sit on the arm pivots at (0.3, 0.44) but belong to the torso, so they stay
    // still while the arms swing beneath them.
    const MeshPtr torso = personTorso(l, [](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f})
            b.sphere(0.14f, pal::kSteel, at({0.3f * s, 0.44f, 0}, {}, {1.0f, 0.7f, 1.0f}), 8, 5);
    });
    personRig(k.rig, l, torso, swordsmanHead(), personArm(l), personArm(l), 2.0f);
    // The sword is modelled upright. Turning it 80 degrees about x points the blade forward out of
    // the fist, rising slightly.
    k.rig.add("body/armR/weapon", {0, kHandY, 0.02f}, {80, 0, 0}, sword(0.55f));
    k.rig.add("body/armL/shield", {-0.07f, -0.2f, 0.14f}, {0, -18, 0},
              kiteShield(pal::kWhite, pal::kSteelDark, pal::kGold));
    MeshBuilder tabard;
    // Slightly larger than the torso at every height they share. At the shoulders only about 0.005
    // is left on each side, so a wider torso would show through the cloth. The same care is needed
    // for the side cloth of the other types.
    taperedBox(tabard, {0.56f, 0.37f}, {0.51f, 0.345f}, 0.58f, pal::kCloth, at({0, 0.2f, 0}));
    tabard.box({0.575f, 0.05f, 0.385f}, pal::kClothTrim, at({0, -0.075f, 0}));
    tabard.box({0.08f, 0.3f, 0.02f}, pal::kClothTrim, at({0, 0.26f, 0.18f}));
    tabard.box({0.24f, 0.08f, 0.02f}, pal::kClothTrim, at({0, 0.31f, 0.18f}));
    sidePart(k, "xiaoreng", "body", {0, kHip, 0}, tabard.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Sword;
}

void archer(SoldierKit& k) {
    PersonLook l;
    l.torso = pal::kForestDark;
    l.sleeve = pal::kForest;
    l.belt = pal::kLeather;
    const MeshPtr torso = personTorso(l, [](MeshBuilder& b) {
        // A second belt over the tunic. The standard one, 0.47 by 0.33, is hidden under the tunic,
        // which is about 0.52 by 0.36 at this height; this one is 0.56 by 0.38 and stays visible.
        b.box({0.56f, 0.07f, 0.38f}, pal::kLeather, at({0, 0.07f, 0}));
        b.box({0.09f, 0.07f, 0.04f}, pal::kGold, at({0, 0.07f, 0.19f}));
        b.cylinder(0.1f, 0.52f, pal::kLeather, at({0.1f, 0.32f, -0.24f}, {-15, 0, -28}), 8);
        b.cylinder(0.105f, 0.05f, pal::kLeatherDark, at({0.1f, 0.1f, -0.27f}, {-15, 0, -28}), 8);
        for (int i = 0; i < 3; ++i)
            b.box({0.05f, 0.12f, 0.08f}, i == 1 ? pal::kFireGlow : pal::kWhite,
                  at({0.24f + 0.05f * i, 0.6f - 0.02f * i, -0.18f - 0.03f * i}, {-15, 0, -28}));
    });
    auto bracer = [](MeshBuilder& b) { b.cylinder(0.095f, 0.12f, pal::kLeather, at({0, -0.27f, 0}), 8); };
    personRig(k.rig, l, torso, archerHead(), personArm(l, bracer), personArm(l, bracer), 2.0f);
    // The bow is held in the left hand and needs no tilt, since it is modelled upright with its
    // curve to the front.
    k.rig.add("body/armL/weapon", {0, kHandY, 0.03f}, {}, longbow());
    MeshBuilder tunic;
    taperedBox(tunic, {0.54f, 0.37f}, {0.47f, 0.33f}, 0.55f, pal::kCloth, at({0, 0.18f, 0}));
    tunic.box({0.55f, 0.05f, 0.38f}, pal::kClothTrim, at({0, -0.07f, 0}));
    prism(tunic, {{-0.1f, 0.0f}, {0.1f, 0.0f}, {0.0f, -0.16f}}, 0.02f, pal::kClothTrim,
          at({0, 0.47f, 0.17f}));
    sidePart(k, "xiaoreng", "body", {0, kHip, 0}, tunic.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Bow;
}

void mage(SoldierKit& k) {
    PersonLook l;
    l.torso = kIndigo;
    l.sleeve = kIndigo;
    l.trousers = pal::kPurpleDark;
    const MeshPtr torso = personTorso(l, [](MeshBuilder& b) {
        b.box({0.58f, 0.05f, 0.43f}, pal::kGold, at({0, 0.1f, 0}));
        b.box({0.05f, 0.22f, 0.05f}, pal::kGold, at({0.12f, -0.02f, 0.22f}));
    });
    auto cuff = [](MeshBuilder& b) { b.cylinder(0.105f, 0.1f, pal::kGold, at({0, -0.27f, 0}), 8); };
    // The anchor is higher than the swordsman's 2.0 because of the hat, whose point reaches about
    // 1.30 + 0.87 = 2.17.
    personRig(k.rig, l, torso, mageHead(), personArm(l, cuff), personArm(l, cuff), 2.4f);
    k.rig.add("body/armR/weapon", {0, kHandY, 0.03f}, {}, mageStaff());
    // Placed under the weapon, so the orb follows the staff through the arm's movements while
    // keeping its own glowing material.
    k.rig.add("body/armR/weapon/orb", {0, kStaffOrb, 0}, {}, glowOrb(0.13f, pal::kOrangeGlow),
              PartMaterial::Glow);
    MeshBuilder robe;
    // The robe itself is the side part here, so most of the figure shows the side's colour. Its
    // hem hangs 0.48 below the hips, 0.04 above the ground, and hides nearly all of the legs.
    taperedBox(robe, {0.66f, 0.52f}, {0.47f, 0.335f}, 0.96f, pal::kCloth, at({0, 0.0f, 0}));
    robe.box({0.675f, 0.06f, 0.535f}, pal::kClothTrim, at({0, -0.445f, 0}));
    // The robe's front slopes in by 0.0925 over its height of 0.96, about 5.5 degrees. The tilt
    // follows that slope, so the strip lies along the cloth instead of sinking in at one end.
    robe.box({0.08f, 0.86f, 0.03f}, pal::kClothTrim, at({0, -0.02f, 0.215f}, {-5.7f, 0, 0}));
    robe.box({0.5f, 0.08f, 0.37f}, pal::kClothTrim, at({0, 0.47f, 0}));
    sidePart(k, "xiaoreng", "body", {0, kHip, 0}, robe.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Staff;
}

void knight(SoldierKit& k) {
    HorseLook h;
    h.coat = {0.95f, 0.94f, 0.92f, 1.0f};
    h.mane = {0.98f, 0.86f, 0.56f, 1.0f};
    h.sock = {0.85f, 0.84f, 0.82f, 1.0f};
    horseRig(k.rig, h);
    PersonLook l;
    l.torso = pal::kSteel;
    l.sleeve = pal::kSteel;
    l.hand = pal::kSteelDark;
    l.trousers = pal::kSteelDark;
    l.boot = pal::kIron;
    const MeshPtr torso = riderTorso(l, [](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f})
            b.sphere(0.14f, pal::kSteel, at({0.3f * s, 0.44f, 0}, {}, {1.0f, 0.7f, 1.0f}), 8, 5);
        b.box({0.3f, 0.24f, 0.05f}, pal::kGold, at({0, 0.28f, 0.16f}));
    });
    // personRig is not used here: the rider hangs under the horse and has no separate legs. The
    // part paths repeat its layout with "mount/" in front, so the person follows the horse's
    // movement.
    k.rig.add("mount/body", kSaddle, {}, torso);
    k.rig.add("mount/body/head", {0, kNeckY, 0}, {}, knightHead());
    k.rig.add("mount/body/armL", {-kShoulderX, kShoulderY, 0}, {0, 0, -8}, personArm(l));
    k.rig.add("mount/body/armR", {kShoulderX, kShoulderY, 0}, {0, 0, 8}, personArm(l));
    k.rig.add("mount/body/armR/weapon", {0, kHandY, 0.02f}, {80, 0, 0}, sword(0.62f));
    k.rig.add("mount/body/armL/shield", {-0.08f, -0.2f, 0.12f}, {0, -25, 0},
              kiteShield(pal::kGold, pal::kSteelDark, pal::kWhite));
    MeshBuilder cap;
    taperedBox(cap, {0.67f, 1.1f}, {0.6f, 1.0f}, 0.42f, pal::kCloth, at({0, -0.04f, -0.02f}));
    cap.box({0.68f, 0.05f, 1.11f}, pal::kClothTrim, at({0, -0.23f, -0.02f}));
    cap.box({0.5f, 0.36f, 0.06f}, pal::kCloth, at({0, -0.08f, 0.6f}, {-8, 0, 0}));
    cap.box({0.5f, 0.05f, 0.07f}, pal::kClothTrim, at({0, -0.25f, 0.62f}, {-8, 0, 0}));
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            cap.box({0.02f, 0.12f, 0.12f}, pal::kClothTrim,
                    at({0.335f * s, -0.02f, -0.32f + 0.32f * i}, {45, 0, 0}));
    // The cloth follows the horse and not the rider, so it takes the horse's pivot height.
    sidePart(k, "xiaoreng", "mount", {0, kMountY, 0}, cap.build());
    // The anchor is a top-level part, so its height counts from the ground and not from the
    // saddle.
    k.rig.add("HpProGrass", {0, 2.45f, 0});
    k.archetype = Archetype::Rider;
    k.style = AttackStyle::RiderSword;
}

void axeman(SoldierKit& k) {
    PersonLook l;
    l.torsoWidth = 1.2f;
    l.torso = pal::kLeather;
    l.sleeve = pal::kSkin;
    l.trousers = {0.42f, 0.36f, 0.30f, 1.0f};
    l.boot = pal::kFur;
    // Built before the torso because the lambda below copies it into the torso's mesh. The shield
    // on the back is turned by 180 degrees to face away from it, and it moves with the body as it
    // is no part of its own.
    const MeshPtr shield = roundShield(pal::kWood, pal::kSteelDark);
    const MeshPtr torso = personTorso(l, [&](MeshBuilder& b) {
        b.box({0.68f, 0.13f, 0.4f}, pal::kFur, at({0, 0.47f, 0}));
        b.sphere(0.16f, pal::kFur, at({0.34f, 0.44f, 0}, {}, {1.0f, 0.7f, 1.0f}), 8, 5);
        b.sphere(0.16f, pal::kFur, at({-0.34f, 0.44f, 0}, {}, {1.0f, 0.7f, 1.0f}), 8, 5);
        b.append(*shield, at({0, 0.28f, -0.2f}, {0, 180, 0}, glm::vec3(1.05f)));
    });
    auto bracer = [](MeshBuilder& b) {
        b.cylinder(0.1f, 0.14f, pal::kLeatherDark, at({0, -0.26f, 0}), 8);
        b.sphere(0.09f, pal::kSkinDark, at({0, -0.05f, 0}), 6, 4);
    };
    personRig(k.rig, l, torso, axemanHead(), personArm(l, bracer), personArm(l, bracer), 2.0f);
    k.rig.add("body/armR/weapon", {0, kHandY, 0.03f}, {}, greatAxe());
    MeshBuilder mark;
    taperedBox(mark, {0.66f, 0.41f}, {0.6f, 0.38f}, 0.22f, pal::kCloth, at({0, -0.07f, 0}));
    mark.box({0.67f, 0.045f, 0.42f}, pal::kClothTrim, at({0, -0.17f, 0}));
    // The sash is one box laid diagonally through the chest. At 0.35 deep against the torso's 0.32
    // at most, it shows on the front and on the back.
    mark.box({0.14f, 0.66f, 0.35f}, pal::kCloth, at({0, 0.26f, 0}, {0, 0, 42}));
    sidePart(k, "sideMark", "body", {0, kHip, 0}, mark.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Axe;
}

void ranger(SoldierKit& k) {
    PersonLook l;
    l.torso = pal::kMoss;
    l.sleeve = pal::kLeather;
    l.hand = pal::kLeatherDark;
    const MeshPtr torso = personTorso(l, [](MeshBuilder& b) {
        b.box({0.12f, 0.22f, 0.12f}, pal::kLeatherDark, at({-0.27f, 0.0f, -0.04f}));
        b.box({0.5f, 0.06f, 0.06f}, pal::kLeatherDark, at({0, 0.28f, 0.16f}, {0, 0, -38}));
        b.box({0.28f, 0.3f, 0.03f}, pal::kForest, at({0, 0.27f, 0.16f}));
    });
    personRig(k.rig, l, torso, rangerHead(), personArm(l), personArm(l), 2.1f);
    // The stock points down the arm, so the crossbow hangs while the arm is lowered and aims ahead
    // once the arm is raised forward.
    k.rig.add("body/armR/weapon", {0, kHandY, 0.03f}, {}, crossbow());
    MeshBuilder cape;
    taperedBox(cape, {0.7f, 0.06f}, {0.56f, 0.06f}, 0.8f, pal::kCloth, at({0, 0.1f, -0.21f}, {-9, 0, 0}));
    cape.box({0.7f, 0.05f, 0.08f}, pal::kClothTrim, at({0, -0.28f, -0.27f}, {-9, 0, 0}));
    // The collar is wider than the torso and comes further forward, so the side's colour can also
    // be seen from the front.
    cape.box({0.62f, 0.1f, 0.42f}, pal::kCloth, at({0, 0.49f, -0.02f}));
    sidePart(k, "sideMark", "body", {0, kHip, 0}, cape.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Crossbow;
}

void warlock(SoldierKit& k) {
    PersonLook l;
    l.skin = kWarlockSkin;
    l.torso = pal::kPurpleDark;
    l.sleeve = pal::kPurple;
    l.hand = kWarlockSkin;
    l.trousers = pal::kPurpleDark;
    l.boot = pal::kIron;
    const MeshPtr torso = personTorso(l, [](MeshBuilder& b) {
        // Unlike the mage's, this robe belongs to the torso mesh and keeps its own purple. Only
        // the stole further down carries the side's colour.
        taperedBox(b, {0.68f, 0.54f}, {0.48f, 0.34f}, 0.96f, pal::kPurpleDark, at({0, 0.0f, 0}));
        b.box({0.69f, 0.06f, 0.55f}, pal::kPurple, at({0, -0.45f, 0}));
        for (float s : {-1.0f, 1.0f}) {
            b.sphere(0.15f, pal::kIron, at({0.31f * s, 0.45f, 0}, {}, {1.0f, 0.75f, 1.0f}), 8, 5);
            b.cone(0.06f, 0.22f, pal::kHorn, at({0.36f * s, 0.58f, 0}, {0, 0, -25.0f * s}), 6);
        }
        b.sphere(0.07f, pal::kVioletGlow, at({0, 0.38f, 0.2f}), 6, 4);
    });
    personRig(k.rig, l, torso, warlockHead(), personArm(l), personArm(l), 2.1f);
    k.rig.add("body/head/eyes", {0, kHeadY + 0.01f, 0.285f}, {}, warlockEyes(), PartMaterial::Glow);
    k.rig.add("body/armL/weapon", {0, kHandY, 0.03f}, {}, warlockStaff());
    // The orb rests on the skull: the skull's centre at 0.93, its radius of 0.11 and the orb's
    // radius of 0.09 add up to 1.13.
    k.rig.add("body/armL/weapon/orb", {0, 1.13f, 0.0f}, {}, glowOrb(0.09f, pal::kVioletGlow),
              PartMaterial::Glow);
    // The free right hand gets a glow of its own, placed under the arm so that it moves with the
    // hand.
    k.rig.add("body/armR/handGlow", {0, kHandY - 0.06f, 0.06f}, {}, glowOrb(0.08f, pal::kVioletGlow),
              PartMaterial::Glow);
    MeshBuilder stole;
    // The tilt of 6 degrees matches the robe's front, which slopes in by 0.1 over 0.96. The strips
    // stand only about 0.02 proud of it, so a steeper or flatter robe would swallow one end.
    for (float s : {-1.0f, 1.0f})
        stole.box({0.12f, 0.86f, 0.03f}, pal::kCloth, at({0.1f * s, 0.02f, 0.225f}, {-6, 0, 0}));
    stole.box({0.52f, 0.09f, 0.38f}, pal::kCloth, at({0, 0.47f, 0}));
    // Down the back too, so the side shows from behind.
    stole.box({0.34f, 0.8f, 0.03f}, pal::kCloth, at({0, 0.06f, -0.225f}, {6, 0, 0}));
    stole.box({0.35f, 0.05f, 0.035f}, pal::kClothTrim, at({0, -0.3f, -0.265f}, {6, 0, 0}));
    stole.box({0.12f, 0.05f, 0.035f}, pal::kClothTrim, at({0.1f, -0.38f, 0.265f}, {-6, 0, 0}));
    stole.box({0.12f, 0.05f, 0.035f}, pal::kClothTrim, at({-0.1f, -0.38f, 0.265f}, {-6, 0, 0}));
    sidePart(k, "sideMark", "body", {0, kHip, 0}, stole.build());
    k.archetype = Archetype::Infantry;
    k.style = AttackStyle::Curse;
}

void lancer(SoldierKit& k) {
    HorseLook h;
    h.coat = pal::kHorseBlack;
    h.mane = {0.14f, 0.13f, 0.17f, 1.0f};
    h.sock = pal::kSteel;
    h.armour = true;
    horseRig(k.rig, h);
    PersonLook l;
    l.torso = pal::kSteelDark;
    l.sleeve = pal::kSteelDark;
    l.hand = pal::kIron;
    l.trousers = pal::kIron;
    l.boot = pal::kIron;
    const MeshPtr torso = riderTorso(l, [](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f})
            b.sphere(0.15f, pal::kSteel, at({0.3f * s, 0.44f, 0}, {}, {1.0f, 0.75f, 1.0f}), 8, 5);
        b.box({0.38f, 0.3f, 0.05f}, pal::kSteel, at({0, 0.28f, 0.16f}));
        b.box({0.06f, 0.28f, 0.06f}, pal::kGold, at({0, 0.28f, 0.19f}));
    });
    k.rig.add("mount/body", kSaddle, {}, torso);
    k.rig.add("mount/body/head", {0, kNeckY, 0}, {}, lancerHead());
    k.rig.add("mount/body/armL", {-kShoulderX, kShoulderY, 0}, {0, 0, -8}, personArm(l));
    k.rig.add("mount/body/armR", {kShoulderX, kShoulderY, 0}, {0, 0, 8}, personArm(l));
    // Modelled upright, the lance is tipped 35 degrees forward at rest.
    k.rig.add("mount/body/armR/weapon", {0, kHandY, 0.03f}, {35, 0, 0}, lance());
    MeshBuilder blanket;
    // Wider than the knight's horse cloth because this horse wears armour: the rear plates are up
    // to 0.6 wide and would otherwise come through.
    taperedBox(blanket, {0.76f, 0.78f}, {0.62f, 0.62f}, 0.44f, pal::kCloth, at({0, 0.06f, -0.08f}));
    blanket.box({0.77f, 0.05f, 0.79f}, pal::kClothTrim, at({0, -0.14f, -0.08f}));
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i)
            blanket.box({0.04f, 0.12f, 0.04f}, pal::kClothTrim, at({0.37f * s, -0.22f, -0.38f + 0.2f * i}));
    sidePart(k, "sideMark", "mount", {0, kMountY, 0}, blanket.build());
    k.rig.add("HpProGrass", {0, 2.5f, 0});
    k.archetype = Archetype::Rider;
    k.style = AttackStyle::Lance;
}

void dragon(SoldierKit& k) {
    const vec4 skin = pal::kDragon, dark = pal::kDragonDark, belly = pal::kDragonBelly;
    // A chunky, friendly dragon: a round body on short strong legs, a big
    // head, wide wings held up in a V and a long spiked tail.
    constexpr float kBodyY = 0.98f;
    MeshBuilder body;
    body.sphere(0.72f, skin, at({0, 0, 0}, {}, {1.0f, 0.9f, 1.22f}), 14, 9);
    // The belly is a smaller sphere pushed down and forward until it breaks through the body. The
    // margin is thin: at its centre height its front is at z 0.856 and the body's at 0.851, so a
    // small change to either sphere can hide it.
    body.sphere(0.6f, belly, at({0, -0.16f, 0.16f}, {}, {0.88f, 0.8f, 1.16f}), 12, 8);
    for (int i = 0; i < 4; ++i)
        body.box({0.5f - 0.04f * i, 0.03f, 0.1f}, shade(belly, 0.85f),
                 at({0, -0.42f + 0.17f * i, 0.78f - 0.05f * i * i}, {-25.0f - 12.0f * i, 0, 0}));
    for (int i = 0; i < 5; ++i)
        pyramid(body, {0.16f, 0.2f}, 0.24f - 0.025f * i, pal::kGold,
                at({0, 0.63f - 0.04f * i * i * 0.3f, 0.5f - 0.26f * i}, {-10.0f * i, 0, 0}));
    k.rig.add("body", {0, kBodyY, 0}, {}, body.build());

    MeshBuilder head;
    taperedBox(head, {0.5f, 0.5f}, {0.36f, 0.34f}, 0.5f, skin, at({0, 0.18f, 0.06f}, {30, 0, 0}));
    taperedBox(head, {0.3f, 0.14f}, {0.26f, 0.12f}, 0.42f, belly, at({0, 0.13f, 0.24f}, {30, 0, 0}));
    head.box({0.62f, 0.5f, 0.56f}, skin, at({0, 0.56f, 0.3f}));
    head.box({0.46f, 0.24f, 0.44f}, skin, at({0, 0.5f, 0.74f}));
    head.box({0.5f, 0.1f, 0.24f}, dark, at({0, 0.82f, 0.26f}));
    for (float s : {-1.0f, 1.0f}) {
        head.box({0.06f, 0.05f, 0.05f}, pal::kEye, at({0.12f * s, 0.6f, 0.96f}));
        head.box({0.04f, 0.14f, 0.04f}, pal::kEye, at({0.18f * s, 0.62f, 0.585f}));
        head.cone(0.1f, 0.46f, pal::kHorn, at({0.2f * s, 0.93f, 0.06f}, {-62, 0, -14.0f * s}), 7);
        head.cone(0.06f, 0.22f, pal::kHorn, at({0.36f * s, 0.66f, 0.12f}, {-80, 0, -64.0f * s}), 5);
        for (int i = 0; i < 3; ++i)
            pyramid(head, {0.05f, 0.05f}, 0.09f, pal::kWhite,
                    at({0.19f * s, 0.38f, 0.6f + 0.12f * i}, {180, 0, 0}));
    }
    k.rig.add("body/head", {0, 0.42f, 0.78f}, {}, head.build());
    MeshBuilder eyes;
    for (float s : {-1.0f, 1.0f})
        eyes.box({0.13f, 0.12f, 0.05f}, pal::kYellowGlow, at({0.18f * s, 0, 0}));
    // The eyes are their own part to get the glowing material; under the head, they turn with it.
    k.rig.add("body/head/eyes", {0, 0.64f, 0.59f}, {}, eyes.build(), PartMaterial::Glow);
    // The hinge is at the origin and the jaw extends forward from it, so turning the part about x
    // opens the mouth.
    MeshBuilder jaw;
    jaw.box({0.42f, 0.12f, 0.46f}, belly, at({0, -0.04f, 0.22f}));
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 2; ++i)
            pyramid(jaw, {0.05f, 0.05f}, 0.08f, pal::kWhite, at({0.16f * s, 0.02f, 0.22f + 0.15f * i}));
    k.rig.add("body/head/jaw", {0, 0.34f, 0.52f}, {}, jaw.build());

    MeshBuilder wing;
    // The right wing (+x): a bone along x with the membrane behind it.
    wing.box({1.3f, 0.12f, 0.12f}, dark, at({0.65f, 0, 0}));
    wing.box({1.0f, 0.09f, 0.09f}, dark, at({1.65f, 0.1f, -0.2f}, {0, 28, 10}));
    // The outline is drawn flat in x and y and then turned 90 degrees about x, which makes its y
    // the depth. Its negative values, down to -1.05, therefore lie behind the bone.
    prism(wing,
          {{0.0f, 0.05f},
           {1.3f, 0.05f},
           {2.15f, -0.5f},
           {1.75f, -0.95f},
           {1.1f, -1.05f},
           {0.45f, -0.92f},
           {0.0f, -0.55f}},
          0.05f, pal::kDragonWing, at({0, 0, 0.02f}, {90, 0, 0}));
    for (int i = 0; i < 3; ++i)
        wing.box({0.06f, 0.06f, 0.9f}, dark, at({0.5f + 0.5f * i, 0.01f, -0.42f}, {0, 12.0f * i, 0}));
    wing.cone(0.06f, 0.2f, pal::kHorn, at({2.2f, 0.14f, -0.45f}, {0, 0, -80}), 5);
    const MeshPtr wingMesh = wing.build();
    k.rig.add("body/wingR", {0.45f, 0.5f, -0.05f}, {0, 20, 48}, wingMesh);
    // The left wing mirrors the right one across x.
    MeshBuilder wingL;
    // The wing has a front and a back edge, so a turned copy would put the membrane on the wrong
    // side. The left wing needs a reflected mesh, unlike the legs, which share one.
    wingL.append(*wingMesh, at({0, 0, 0}, {0, 0, 0}, {-1.0f, 1.0f, 1.0f}));
    // Mirroring across x keeps angles about x and negates those about y and z, hence -20 and -48.
    // Change both wings together.
    k.rig.add("body/wingL", {-0.45f, 0.5f, -0.05f}, {0, -20, -48}, wingL.build());

    MeshBuilder tail;
    // Running end point and radius of the tail. Each piece starts where the last one stopped, so
    // the order of the updates at the end of the loop matters.
    float z = 0.0f, y = 0.0f, r = 0.3f;
    for (int i = 0; i < 5; ++i) {
        const float len = 0.4f - 0.03f * i;
        // A piece is 0.08 longer than its nominal length while z advances by only 95 percent of
        // that length, so the pieces overlap.
        tail.cylinder(r, len + 0.08f, skin,
                      at({0, y - len * 0.15f, z - len * 0.5f}, {-78.0f + 7.0f * i, 0, 0}), 8);
        pyramid(tail, {0.12f, 0.14f}, 0.16f - 0.018f * i, pal::kGold, at({0, y + r * 0.85f, z - len * 0.5f}));
        z -= len * 0.95f;
        // The drop per piece shrinks and then changes sign: 0.08, 0.049, 0.018, -0.013, -0.044.
        // The tail sinks to about -0.147 after three pieces and curls up again to -0.09.
        y -= len * 0.2f - 0.025f * i;
        r *= 0.8f;
    }
    // Uses y and z as the loop left them, so the fin stays on the tail's end when the pieces
    // change.
    prism(tail, {{0.0f, 0.24f}, {0.26f, 0.0f}, {0.0f, -0.34f}, {-0.26f, 0.0f}}, 0.06f, pal::kDragonWing,
          at({0, y, z - 0.14f}, {90, 0, 0}));
    k.rig.add("body/tail", {0, -0.08f, -0.78f}, {}, tail.build());

    MeshBuilder leg;
    leg.sphere(0.26f, skin, at({0, -0.04f, 0}), 10, 6);
    leg.capsule(0.16f, 0.5f, skin, at({0, -0.34f, 0.03f}), 8, 2);
    leg.box({0.32f, 0.13f, 0.36f}, dark, at({0, -0.6f, 0.08f}));
    for (int i = -1; i <= 1; ++i)
        pyramid(leg, {0.06f, 0.06f}, 0.13f, pal::kHorn, at({0.1f * i, -0.62f, 0.28f}, {90, 0, 0}));
    // One mesh for all four legs. The soles end 0.665 below the leg pivots, which gives 0.98 -
    // 0.30 - 0.665 = 0.015 above the ground.
    const MeshPtr legMesh = leg.build();
    k.rig.add("body/legFL", {-0.44f, -0.3f, 0.42f}, {}, legMesh);
    k.rig.add("body/legFR", {0.44f, -0.3f, 0.42f}, {}, legMesh);
    k.rig.add("body/legBL", {-0.46f, -0.3f, -0.4f}, {}, legMesh);
    k.rig.add("body/legBR", {0.46f, -0.3f, -0.4f}, {}, legMesh);

    MeshBuilder saddle;
    taperedBox(saddle, {0.92f, 0.8f}, {0.66f, 0.66f}, 0.16f, pal::kCloth, at({0, 0.0f, 0}));
    saddle.box({0.93f, 0.05f, 0.81f}, pal::kClothTrim, at({0, -0.07f, 0}));
    for (float s : {-1.0f, 1.0f}) {
        saddle.box({0.05f, 0.38f, 0.4f}, pal::kCloth, at({0.5f * s, -0.24f, 0}, {0, 0, 18.0f * s}));
        saddle.box({0.06f, 0.05f, 0.41f}, pal::kClothTrim, at({0.56f * s, -0.41f, 0}, {0, 0, 18.0f * s}));
    }
    saddle.box({0.32f, 0.16f, 0.1f}, pal::kGold, at({0, 0.1f, 0.3f}));
    // Side parts turn about the pivot of the part they follow, so the saddle
    // shares the body's pivot and carries its offset in the mesh.
    MeshBuilder onBack;
    // Lifts the finished saddle, flaps included, onto the back and tips it by 6 degrees as one
    // piece.
    onBack.append(*saddle.build(), at({0, 0.6f, -0.12f}, {-6, 0, 0}));
    sidePart(k, "sideMark", "body", {0, kBodyY, 0}, onBack.build());
    k.rig.add("HpProGrass", {0, 2.8f, 0});
    k.archetype = Archetype::Dragon;
    k.style = AttackStyle::Breath;
}
} // namespace

// The case numbers are the type indices callers pass, so reordering them would swap models. Meshes
// are built anew on each call, which is why a kit should be made once per type and shared.
SoldierKit makeSoldierKit(int typeIndex) {
    SoldierKit k;
    switch (typeIndex) {
    case 0:
        swordsman(k);
        break;
    case 1:
        archer(k);
        break;
    case 2:
        mage(k);
        break;
    case 3:
        knight(k);
        break;
    case 4:
        axeman(k);
        break;
    case 5:
        ranger(k);
        break;
    case 6:
        warlock(k);
        break;
    case 7:
        lancer(k);
        break;
    case 8:
        dragon(k);
        break;
    // An index outside 0 to 8 gives a kit with an empty rig, no side part and the default style;
    // no error is raised.
    default:
        break;
    }
    // The height is read back from the anchor, so each type states it just once, in its rig.
    // Without an anchor, as for an unknown index, it stays 0.
    if (const RigPart* anchor = k.rig.find("HpProGrass")) k.height = anchor->position.y;
    return k;
}

} // namespace content::models::detail
