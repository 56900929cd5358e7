// The five clips of every soldier type and the controller that plays them.
// Keys are written relative to each part's rest pose (ClipWriter), so the
// same authoring serves every type of an archetype; the attack is written
// per weapon. Arms hang along -y from the shoulder: turning them by a
// negative angle about x swings them forward, -180 holds them straight up.
#include "content/models/SoldierKit.h"

namespace content::models::detail {
namespace {

using engine::anim::AnimationClip;
using engine::anim::AnimatorController;
using glm::vec3;

// Part paths from the rig's root, worked out once by pathsOf and passed to each clip builder. The
// dragon branches ignore these and spell out their own paths.
struct Paths {
    std::string body, head, armL, armR, weapon, legL, legR;
    bool weaponLeft = false;
};

Paths pathsOf(const SoldierKit& k) {
    Paths p;
    // A rider's body hangs under the mount, so keys on "mount" carry the rider along. Head, arms
    // and weapon follow from this prefix: a rider with a lance gets "mount/body/armR/weapon".
    p.body = k.archetype == Archetype::Rider ? "mount/body" : "body";
    p.head = p.body + "/head";
    p.armL = p.body + "/armL";
    p.armR = p.body + "/armR";
    p.weaponLeft = k.style == AttackStyle::Bow || k.style == AttackStyle::Curse;
    p.weapon = (p.weaponLeft ? p.armL : p.armR) + "/weapon";
    // On foot the legs sit beside the body, not under it, so a move of the body doesn't take them
    // along; clips that lift or drop the whole figure key both. Rider clips use the four
    // "mount/leg" parts instead.
    p.legL = "legL";
    p.legR = "legR";
    return p;
}

// The weapon's turn, relative to its rest, that points it straight up when
// its arm is raised (-160).
float weaponUp(AttackStyle s) {
    // The arm's -160 carries over to the weapon, so the default of 160 cancels it exactly (-160 +
    // 160 = 0). The sword's 80 leaves -80, which its own resting angle has to make up. Only
    // winClip uses this, after the dragon has left by its own branch.
    switch (s) {
    case AttackStyle::Sword:
    case AttackStyle::RiderSword:
        return 80.0f;
    case AttackStyle::Crossbow:
    case AttackStyle::Bow:
        return 0.0f;
    case AttackStyle::Lance:
        return 125.0f;
    default:
        return 160.0f;
    }
}

void hold(ClipWriter& w, const std::string& path, std::initializer_list<float> times) {
    for (float t : times)
        w.rest(path, t);
}

// ---- idle ----

std::shared_ptr<AnimationClip> idleClip(const SoldierKit& k, const Paths& p) {
    // In this and the other looping clips the last key repeats the first, so the loop joins
    // without a jump. Here the tail starts at -10 and is back at -10 at 1.6.
    auto clip = std::make_shared<AnimationClip>("idle", 1.6f, true);
    ClipWriter w(*clip, k.rig);
    // Dragon clips name wings, tail and jaw but no arms, so this branch returns before the shared
    // keys below, which address armL and armR.
    if (k.archetype == Archetype::Dragon) {
        w.rot("body/wingR", 0, {}).rot("body/wingR", 0.8f, {0, 0, 10}).rot("body/wingR", 1.6f, {});
        w.rot("body/wingL", 0, {}).rot("body/wingL", 0.8f, {0, 0, -10}).rot("body/wingL", 1.6f, {});
        w.rot("body/tail", 0, {0, -10, 0})
            .rot("body/tail", 0.8f, {0, 10, 0})
            .rot("body/tail", 1.6f, {0, -10, 0});
        w.rot("body/head", 0, {}).rot("body/head", 0.8f, {-6, 4, 0}).rot("body/head", 1.6f, {});
        w.pos("body", 0, {}).pos("body", 0.8f, {0, 0.04f, 0}).pos("body", 1.6f, {});
        return clip;
    }
    if (k.archetype == Archetype::Rider) {
        w.pos("mount", 0, {}).pos("mount", 0.8f, {0, -0.012f, 0}).pos("mount", 1.6f, {});
        w.rot("mount/horseHead", 0, {})
            .rot("mount/horseHead", 0.8f, {10, 0, 0})
            .rot("mount/horseHead", 1.6f, {});
        w.rot("mount/tail", 0, {0, -12, 0})
            .rot("mount/tail", 0.8f, {0, 12, 0})
            .rot("mount/tail", 1.6f, {0, -12, 0});
    } else {
        w.pos(p.body, 0, {}).pos(p.body, 0.8f, {0, -0.015f, 0}).pos(p.body, 1.6f, {});
    }
    w.rot(p.body, 0, {}).rot(p.body, 0.8f, {2.5f, 0, 0}).rot(p.body, 1.6f, {});
    w.rot(p.head, 0, {}).rot(p.head, 0.8f, {-4, 5, 0}).rot(p.head, 1.6f, {});
    w.rot(p.armL, 0, {}).rot(p.armL, 0.8f, {0, 0, -4}).rot(p.armL, 1.6f, {});
    w.rot(p.armR, 0, {}).rot(p.armR, 0.8f, {0, 0, 4}).rot(p.armR, 1.6f, {});
    return clip;
}

// ---- walk ----

std::shared_ptr<AnimationClip> walkClip(const SoldierKit& k, const Paths& p) {
    if (k.archetype == Archetype::Dragon) {
        auto clip = std::make_shared<AnimationClip>("walk", 0.8f, true);
        ClipWriter w(*clip, k.rig);
        // Diagonal legs share a phase: front left and back right swing forward together while the
        // other two swing back, then they trade places at 0.4, half the stride.
        for (const auto& [leg, phase] : {std::pair{"body/legFL", 1.0f}, std::pair{"body/legBR", 1.0f},
                                         std::pair{"body/legFR", -1.0f}, std::pair{"body/legBL", -1.0f}}) {
            w.rot(leg, 0, {-25 * phase, 0, 0})
                .rot(leg, 0.4f, {25 * phase, 0, 0})
                .rot(leg, 0.8f, {-25 * phase, 0, 0});
        }
        w.pos("body", 0, {})
            .pos("body", 0.2f, {0, 0.07f, 0})
            .pos("body", 0.4f, {})
            .pos("body", 0.6f, {0, 0.07f, 0});
        w.pos("body", 0.8f, {});
        w.rot("body", 0, {0, 0, 3}).rot("body", 0.4f, {0, 0, -3}).rot("body", 0.8f, {0, 0, 3});
        w.rot("body/wingR", 0, {}).rot("body/wingR", 0.4f, {0, 0, 16}).rot("body/wingR", 0.8f, {});
        w.rot("body/wingL", 0, {}).rot("body/wingL", 0.4f, {0, 0, -16}).rot("body/wingL", 0.8f, {});
        w.rot("body/tail", 0, {0, -14, 0})
            .rot("body/tail", 0.4f, {0, 14, 0})
            .rot("body/tail", 0.8f, {0, -14, 0});
        w.rot("body/head", 0, {4, 0, 0}).rot("body/head", 0.4f, {-4, 0, 0}).rot("body/head", 0.8f, {4, 0, 0});
        return clip;
    }
    if (k.archetype == Archetype::Rider) {
        auto clip = std::make_shared<AnimationClip>("walk", 0.5f, true);
        ClipWriter w(*clip, k.rig);
        // A gallop: both front legs reach forward while both back legs stretch behind, and they
        // gather in at 0.25.
        for (const char* leg : {"mount/legFL", "mount/legFR"})
            w.rot(leg, 0, {-38, 0, 0}).rot(leg, 0.25f, {32, 0, 0}).rot(leg, 0.5f, {-38, 0, 0});
        for (const char* leg : {"mount/legBL", "mount/legBR"})
            w.rot(leg, 0, {32, 0, 0}).rot(leg, 0.25f, {-32, 0, 0}).rot(leg, 0.5f, {32, 0, 0});
        w.rot("mount", 0, {-5, 0, 0}).rot("mount", 0.25f, {5, 0, 0}).rot("mount", 0.5f, {-5, 0, 0});
        w.pos("mount", 0, {}).pos("mount", 0.125f, {0, 0.07f, 0}).pos("mount", 0.25f, {});
        w.pos("mount", 0.375f, {0, 0.07f, 0}).pos("mount", 0.5f, {});
        w.rot("mount/horseHead", 0, {-10, 0, 0}).rot("mount/horseHead", 0.25f, {12, 0, 0});
        w.rot("mount/horseHead", 0.5f, {-10, 0, 0});
        w.rot("mount/tail", 0, {-25, 0, 0})
            .rot("mount/tail", 0.25f, {-5, 0, 0})
            .rot("mount/tail", 0.5f, {-25, 0, 0});
        // Leans against the mount's rocking: at 0 the mount's -5 and the rider's +5 cancel out,
        // and at 0.25 only 5 - 3 = 2 degrees are left.
        w.rot(p.body, 0, {5, 0, 0}).rot(p.body, 0.25f, {-3, 0, 0}).rot(p.body, 0.5f, {5, 0, 0});
        w.rot(p.armL, 0, {-10, 0, 0}).rot(p.armL, 0.25f, {-4, 0, 0}).rot(p.armL, 0.5f, {-10, 0, 0});
        w.rot(p.armR, 0, {-10, 0, 0}).rot(p.armR, 0.25f, {-4, 0, 0}).rot(p.armR, 0.5f, {-10, 0, 0});
        return clip;
    }
    auto clip = std::make_shared<AnimationClip>("walk", 0.6f, true);
    ClipWriter w(*clip, k.rig);
    w.rot(p.legL, 0, {-28, 0, 0}).rot(p.legL, 0.3f, {28, 0, 0}).rot(p.legL, 0.6f, {-28, 0, 0});
    w.rot(p.legR, 0, {28, 0, 0}).rot(p.legR, 0.3f, {-28, 0, 0}).rot(p.legR, 0.6f, {28, 0, 0});
    // The arm that carries a weapon swings only 8 degrees instead of 22, except with a sword. A
    // bow gives 8 left and 22 right, a staff 22 and 8, a sword 22 for both.
    const bool heavyL = p.weaponLeft, heavyR = !p.weaponLeft && k.style != AttackStyle::Sword;
    const float aL = heavyL ? 8.0f : 22.0f, aR = heavyR ? 8.0f : 22.0f;
    w.rot(p.armL, 0, {aL, 0, 0}).rot(p.armL, 0.3f, {-aL, 0, 0}).rot(p.armL, 0.6f, {aL, 0, 0});
    w.rot(p.armR, 0, {-aR, 0, 0}).rot(p.armR, 0.3f, {aR, 0, 0}).rot(p.armR, 0.6f, {-aR, 0, 0});
    // The same bounce goes to the body and both legs because they are siblings; keyed on the body
    // alone, it would pull away from the legs.
    for (const std::string& part : {p.body, p.legL, p.legR}) {
        w.pos(part, 0, {}).pos(part, 0.15f, {0, 0.045f, 0}).pos(part, 0.3f, {});
        w.pos(part, 0.45f, {0, 0.045f, 0}).pos(part, 0.6f, {});
    }
    w.rot(p.body, 0, {6, 5, 0}).rot(p.body, 0.3f, {6, -5, 0}).rot(p.body, 0.6f, {6, 5, 0});
    // Turns against the body's 5 degrees of twist and 6 of lean, so the face stays within a degree
    // or two of straight ahead.
    w.rot(p.head, 0, {-4, -4, 0}).rot(p.head, 0.3f, {-4, 4, 0}).rot(p.head, 0.6f, {-4, -4, 0});
    return clip;
}

// ---- attack ----

std::shared_ptr<AnimationClip> attackClip(const SoldierKit& k, const Paths& p) {
    // The style alone picks the branch, so a kit has to pair it with a fitting rig: RiderSword and
    // Lance write keys under "mount", Breath on wings and jaw, Sword and Axe on legL and legR.
    const AttackStyle s = k.style;
    // Each case uses this time for its strike pose, while the keys around it are fixed numbers. A
    // changed hit time has to stay between its neighbours, for example above 0.45 and below 0.60
    // for the bow, or the poses play in the wrong order.
    const float hit = attackHitTime(s);
    const float length = s == AttackStyle::Axe      ? 0.9f
                         : s == AttackStyle::Lance  ? 0.85f
                         : s == AttackStyle::Breath ? 1.0f
                                                    : 0.8f;
    auto clip = std::make_shared<AnimationClip>("attack", length, false);
    ClipWriter w(*clip, k.rig);
    // Puts a part at rest at both ends, so the attack starts from and returns to the neutral pose.
    // The middle keys are written afterwards, so keys don't reach the clip in time order. A newly
    // animated part needs this call, or end keys of its own.
    auto ends = [&](const std::string& part) { hold(w, part, {0.0f, length}); };

    switch (s) {
    case AttackStyle::Sword:
    case AttackStyle::RiderSword: {
        for (const auto& part : {p.body, p.armL, p.armR, p.weapon, p.head})
            ends(part);
        w.rot(p.armR, 0.28f, {-160, 0, 10}).rot(p.weapon, 0.28f, {60, 0, 0});
        w.rot(p.body, 0.28f, {-6, -18, 0}).rot(p.armL, 0.28f, {-50, 0, -10});
        w.rot(p.armR, hit, {-50, 0, -15}).rot(p.weapon, hit, {80, 0, 0});
        w.rot(p.body, hit, {14, 16, 0}).rot(p.armL, hit, {-45, 0, -10});
        w.rot(p.armR, 0.56f, {-30, 0, -10}).rot(p.weapon, 0.56f, {80, 0, 0});
        w.rot(p.body, 0.56f, {10, 10, 0}).rot(p.armL, 0.56f, {-40, 0, -8});
        w.rot(p.head, 0.28f, {-8, 0, 0}).rot(p.head, hit, {6, 0, 0});
        // On foot the legs step into a lunge and the body sinks; a rider leaves that to the mount,
        // which rears back and then pushes forward.
        if (s == AttackStyle::Sword) {
            for (const auto& part : {p.legL, p.legR})
                ends(part);
            w.rot(p.legL, hit, {-22, 0, 0}).rot(p.legR, hit, {14, 0, 0});
            w.rot(p.legL, 0.56f, {-18, 0, 0}).rot(p.legR, 0.56f, {10, 0, 0});
            w.pos(p.body, 0, {}).pos(p.body, hit, {0, -0.04f, 0}).pos(p.body, length, {});
        } else {
            ends("mount");
            ends("mount/horseHead");
            w.rot("mount", 0.28f, {-7, 0, 0}).rot("mount", hit, {5, 0, 0});
            // The zero key at 0.28 keeps the mount in place through the wind-up, so the whole 0.08
            // push falls within the blow.
            w.pos("mount", hit, {0, 0, 0.08f}).pos("mount", 0.28f, {});
            w.rot("mount/horseHead", 0.28f, {-16, 0, 0}).rot("mount/horseHead", hit, {10, 0, 0});
        }
        break;
    }
    case AttackStyle::Axe: {
        for (const auto& part : {p.body, p.armL, p.armR, p.weapon, p.legL, p.legR, p.head})
            ends(part);
        // The axe hangs on the right arm only; the left arm copies the movement mirrored so that
        // both hands seem to swing it. Arm and axe together turn from -170 + 150 = -20 to -60 +
        // 170 = 110 at the hit.
        w.rot(p.armR, 0.32f, {-170, 0, -6})
            .rot(p.armL, 0.32f, {-170, 0, 6})
            .rot(p.weapon, 0.32f, {150, 0, 0});
        w.rot(p.body, 0.32f, {-10, 0, 0}).pos(p.body, 0, {}).pos(p.body, 0.32f, {0, 0.03f, 0});
        w.rot(p.armR, hit, {-60, 0, -10}).rot(p.armL, hit, {-60, 0, 10}).rot(p.weapon, hit, {170, 0, 0});
        w.rot(p.body, hit, {22, 0, 0}).pos(p.body, hit, {0, -0.07f, 0.02f});
        w.rot(p.armR, 0.62f, {-58, 0, -10})
            .rot(p.armL, 0.62f, {-58, 0, 10})
            .rot(p.weapon, 0.62f, {170, 0, 0});
        w.rot(p.body, 0.62f, {20, 0, 0}).pos(p.body, 0.62f, {0, -0.07f, 0.02f}).pos(p.body, length, {});
        w.rot(p.legL, hit, {-20, 0, 0}).rot(p.legR, hit, {14, 0, 0});
        w.rot(p.head, 0.32f, {-12, 0, 0}).rot(p.head, hit, {8, 0, 0});
        break;
    }
    case AttackStyle::Bow: {
        for (const auto& part : {p.body, p.armL, p.armR, p.weapon})
            ends(part);
        // The bow's +90 cancels the arm's -90, so it stays upright while the arm points forward.
        w.rot(p.armL, 0.18f, {-90, 0, 8}).rot(p.weapon, 0.18f, {90, 0, 0}).rot(p.armR, 0.18f, {-90, 0, -10});
        w.rot(p.body, 0.18f, {0, -18, 0});
        w.rot(p.armL, 0.45f, {-90, 0, 8}).rot(p.weapon, 0.45f, {90, 0, 0}).rot(p.armR, 0.45f, {-82, -38, 0});
        // The draw: the right arm keeps its place until 0.18, goes back 0.12 by 0.45 and snaps
        // forward in the 0.05 up to the hit. Without the key at 0.18 the pull would begin while
        // the arms are still rising.
        w.pos(p.armR, 0, {}).pos(p.armR, 0.18f, {}).pos(p.armR, 0.45f, {0, 0, -0.12f}).pos(p.armR, hit, {});
        w.rot(p.body, 0.45f, {0, -24, 0});
        w.rot(p.armR, hit + 0.02f, {-45, 0, 30}).rot(p.armR, 0.62f, {-40, 0, 35});
        w.rot(p.armL, 0.62f, {-88, 0, 8}).rot(p.weapon, 0.62f, {90, 0, 0}).rot(p.body, 0.62f, {0, -20, 0});
        w.pos(p.armR, length, {});
        break;
    }
    case AttackStyle::Crossbow: {
        for (const auto& part : {p.body, p.armL, p.armR})
            ends(part);
        w.rot(p.armR, 0.2f, {-88, -8, 0}).rot(p.armL, 0.2f, {-80, 30, 0}).rot(p.body, 0.2f, {0, 8, 0});
        // Repeats the pose of 0.2, so the aim is held still until the shot. The recoil just after
        // it throws the right arm up by 16 degrees and the left by 14.
        w.rot(p.armR, hit, {-88, -8, 0}).rot(p.armL, hit, {-80, 30, 0}).rot(p.body, hit, {0, 8, 0});
        w.rot(p.armR, hit + 0.05f, {-104, -8, 0}).rot(p.armL, hit + 0.05f, {-94, 30, 0});
        w.rot(p.body, hit + 0.05f, {-6, 8, 0});
        w.rot(p.armR, 0.62f, {-88, -8, 0}).rot(p.armL, 0.62f, {-80, 30, 0}).rot(p.body, 0.62f, {0, 8, 0});
        break;
    }
    case AttackStyle::Staff: {
        const std::string orb = p.weapon + "/orb";
        for (const auto& part : {p.body, p.armR, p.weapon, p.head})
            ends(part);
        w.rot(p.armR, 0.3f, {-110, 0, 0}).rot(p.weapon, 0.3f, {90, 0, 0});
        w.rot(p.body, 0.3f, {-6, 0, 0}).rot(p.head, 0.3f, {-10, 0, 0});
        w.rot(p.armR, hit, {-75, 0, 0}).rot(p.weapon, hit, {115, 0, 0});
        w.rot(p.body, hit, {10, 0, 0}).rot(p.head, hit, {4, 0, 0});
        w.rot(p.armR, 0.62f, {-70, 0, 0}).rot(p.weapon, 0.62f, {110, 0, 0}).rot(p.body, 0.62f, {8, 0, 0});
        // The orb swells to 1.6 at the hit and has its own keys at both ends, since ends() isn't
        // called for it.
        w.scl(orb, 0, vec3(1.0f)).scl(orb, 0.3f, vec3(1.25f)).scl(orb, hit, vec3(1.6f));
        w.scl(orb, 0.66f, vec3(1.0f)).scl(orb, length, vec3(1.0f));
        break;
    }
    case AttackStyle::Curse: {
        const std::string glow = p.armR + "/handGlow";
        for (const auto& part : {p.body, p.armR, p.armL})
            ends(part);
        // The left hand holds the weapon, so the right one does the casting: it draws back to 35,
        // then sweeps 130 degrees to -95 in 0.2.
        w.rot(p.armR, 0.25f, {35, 0, 10}).rot(p.body, 0.25f, {-5, 10, 0}).rot(p.armL, 0.25f, {-20, 0, 0});
        w.rot(p.armR, hit, {-95, -10, 0}).rot(p.body, hit, {12, -8, 0}).rot(p.armL, hit, {-15, 0, 0});
        w.rot(p.armR, 0.6f, {-90, -10, 0}).rot(p.body, 0.6f, {10, -6, 0});
        w.scl(glow, 0, vec3(1.0f)).scl(glow, 0.25f, vec3(1.4f)).scl(glow, hit, vec3(1.9f));
        w.scl(glow, 0.6f, vec3(1.0f)).scl(glow, length, vec3(1.0f));
        break;
    }
    case AttackStyle::Lance: {
        for (const auto& part :
             {p.body, p.armR, p.weapon, std::string("mount"), std::string("mount/legFL"),
              std::string("mount/legFR"), std::string("mount/legBL"), std::string("mount/legBR")})
            ends(part);
        // The lance rests leaning forward 35 degrees; it comes down level.
        w.rot(p.armR, 0.25f, {-30, 0, 0}).rot(p.weapon, 0.25f, {85, 0, 0});
        w.rot(p.body, 0.25f, {-4, 0, 0}).rot("mount", 0.25f, {-5, 0, 0});
        // The turns add up along the chain to a nearly level lance: 35 at rest + 5 mount + 18 body
        // - 62 arm + 97 weapon = 93 degrees from upright. A change to one of them needs a matching
        // change in another.
        w.rot(p.armR, hit, {-62, 0, -6}).rot(p.weapon, hit, {97, 0, 0});
        w.rot(p.body, hit, {18, 0, 0}).rot("mount", hit, {5, 0, 0});
        w.pos("mount", 0, {}).pos("mount", 0.25f, {0, 0, -0.05f}).pos("mount", hit, {0, -0.02f, 0.22f});
        w.rot(p.armR, 0.58f, {-62, 0, -6}).rot(p.weapon, 0.58f, {97, 0, 0}).rot(p.body, 0.58f, {16, 0, 0});
        w.pos("mount", 0.58f, {0, -0.02f, 0.2f}).pos("mount", length, {});
        w.rot("mount/legFL", hit, {-30, 0, 0}).rot("mount/legFR", hit, {-20, 0, 0});
        w.rot("mount/legBL", hit, {22, 0, 0}).rot("mount/legBR", hit, {28, 0, 0});
        break;
    }
    case AttackStyle::Breath: {
        for (const char* part : {"body", "body/head", "body/head/jaw", "body/wingR", "body/wingL"})
            ends(part);
        // Drawing breath: head up, wings raised and, a few lines on, the body pulled back by 0.06.
        // At the hit these reverse, and the jaw opens from 8 to 38.
        w.rot("body/head", 0.35f, {-30, 0, 0}).rot("body/head/jaw", 0.35f, {8, 0, 0});
        w.rot("body", 0.35f, {-8, 0, 0});
        w.rot("body/wingR", 0.35f, {0, 0, 25}).rot("body/wingL", 0.35f, {0, 0, -25});
        w.rot("body/head", hit, {18, 0, 0}).rot("body/head/jaw", hit, {38, 0, 0}).rot("body", hit, {6, 0, 0});
        w.pos("body", 0, {}).pos("body", 0.35f, {0, 0.05f, -0.06f}).pos("body", hit, {0, 0, 0.14f});
        w.rot("body/wingR", hit, {0, 0, -10}).rot("body/wingL", hit, {0, 0, 10});
        w.rot("body/head", 0.72f, {15, 0, 0}).rot("body/head/jaw", 0.72f, {30, 0, 0});
        w.pos("body", 0.72f, {0, 0, 0.1f}).pos("body", length, {});
        break;
    }
    }
    // Set at the same time as the strike pose, so the event and the visible blow coincide whatever
    // the style.
    clip->addEvent(hit, "AttackEnemy");
    return clip;
}

// ---- death ----

std::shared_ptr<AnimationClip> deathClip(const SoldierKit& k, const Paths& p) {
    if (k.archetype == Archetype::Dragon) {
        auto clip = std::make_shared<AnimationClip>("death", 1.2f, false);
        ClipWriter w(*clip, k.rig);
        w.rest("body", 0).rot("body", 0.2f, {-10, 0, 0}).pos("body", 0.2f, {0, 0.1f, 0});
        w.rot("body", 0.6f, {0, 0, -80}).pos("body", 0.6f, {0, -0.55f, 0});
        w.rot("body", 0.7f, {0, 0, -74}).pos("body", 0.7f, {0, -0.5f, 0});
        w.rot("body", 0.8f, {0, 0, -80}).pos("body", 0.8f, {0, -0.55f, 0});
        w.rest("body/head", 0).rot("body/head", 0.2f, {-35, 0, 0}).rot("body/head", 0.6f, {30, 0, 20});
        w.rest("body/head/jaw", 0)
            .rot("body/head/jaw", 0.2f, {30, 0, 0})
            .rot("body/head/jaw", 0.6f, {15, 0, 0});
        w.rest("body/wingR", 0).rot("body/wingR", 0.6f, {0, 0, -40});
        w.rest("body/wingL", 0).rot("body/wingL", 0.6f, {0, 0, 40});
        w.rest("body/tail", 0).rot("body/tail", 0.6f, {0, 30, 0});
        // Comes 0.4 after the body has settled, at the clip's last moment. The final pose is not
        // brought back to rest, so the dragon stays down.
        clip->addEvent(1.2f, "soliderDestroy");
        return clip;
    }
    if (k.archetype == Archetype::Rider) {
        auto clip = std::make_shared<AnimationClip>("death", 1.1f, false);
        ClipWriter w(*clip, k.rig);
        w.rest("mount", 0).rot("mount", 0.2f, {-8, 0, 0});
        // The mount topples sideways and takes the rider with it, since the rider's parts hang
        // below it; the rider's own keys only add a slump.
        w.rot("mount", 0.55f, {0, 0, 82}).pos("mount", 0.55f, {-0.1f, -0.48f, 0});
        w.rot("mount", 0.65f, {0, 0, 76}).pos("mount", 0.65f, {-0.1f, -0.44f, 0});
        w.rot("mount", 0.75f, {0, 0, 82}).pos("mount", 0.75f, {-0.1f, -0.48f, 0});
        w.rest("mount/horseHead", 0).rot("mount/horseHead", 0.2f, {-20, 0, 0});
        w.rot("mount/horseHead", 0.55f, {25, 0, -10});
        w.rest("mount/legFL", 0).rot("mount/legFL", 0.55f, {-20, 0, 0});
        w.rest("mount/legFR", 0).rot("mount/legFR", 0.55f, {-10, 0, 0});
        w.rest("mount/legBL", 0).rot("mount/legBL", 0.55f, {15, 0, 0});
        w.rest("mount/legBR", 0).rot("mount/legBR", 0.55f, {25, 0, 0});
        w.rest(p.body, 0).rot(p.body, 0.55f, {-30, 0, -20});
        w.rest(p.armR, 0).rot(p.armR, 0.55f, {-40, 0, 40});
        w.rest(p.armL, 0).rot(p.armL, 0.55f, {-40, 0, -40});
        clip->addEvent(1.1f, "soliderDestroy");
        return clip;
    }
    auto clip = std::make_shared<AnimationClip>("death", 1.0f, false);
    ClipWriter w(*clip, k.rig);
    // Shared by body and legs: as siblings they have to sink by the same amount to lie together.
    const float down = -0.26f;
    w.rest(p.body, 0).rot(p.body, 0.15f, {10, 0, 0}).pos(p.body, 0.15f, {0, 0.02f, 0});
    w.rot(p.body, 0.45f, {-85, 0, 0}).pos(p.body, 0.45f, {0, down, 0});
    w.rot(p.body, 0.55f, {-78, 0, 0}).pos(p.body, 0.55f, {0, down + 0.04f, 0});
    w.rot(p.body, 0.65f, {-85, 0, 0}).pos(p.body, 0.65f, {0, down, 0});
    for (const auto& [leg, splay] : {std::pair{p.legL, -6.0f}, std::pair{p.legR, 6.0f}}) {
        // Held at rest until 0.15, so the feet stay planted while the body first tips forward.
        w.rest(leg, 0).rest(leg, 0.15f);
        w.rot(leg, 0.45f, {-80, 0, splay}).pos(leg, 0.45f, {0, down, 0});
        w.rot(leg, 0.55f, {-74, 0, splay}).pos(leg, 0.55f, {0, down + 0.04f, 0});
        w.rot(leg, 0.65f, {-80, 0, splay}).pos(leg, 0.65f, {0, down, 0});
    }
    w.rest(p.armL, 0).rot(p.armL, 0.45f, {-20, 0, -60});
    w.rest(p.armR, 0).rot(p.armR, 0.45f, {-20, 0, 60});
    w.rest(p.head, 0).rot(p.head, 0.45f, {-15, 0, 0}).rot(p.head, 0.65f, {-10, 20, 0});
    clip->addEvent(1.0f, "soliderDestroy");
    return clip;
}

// ---- win ----

std::shared_ptr<AnimationClip> winClip(const SoldierKit& k, const Paths& p) {
    if (k.archetype == Archetype::Dragon) {
        auto clip = std::make_shared<AnimationClip>("win", 1.0f, true);
        ClipWriter w(*clip, k.rig);
        for (float t : {0.0f, 0.5f, 1.0f}) {
            w.rot("body/wingR", t, {0, 0, 32}).rot("body/wingL", t, {0, 0, -32}).pos("body", t, {});
            w.rot("body/head", t, {-30, 0, 0}).rot("body/head/jaw", t, {24, 0, 0});
            // The wings beat twice in the loop while the tail goes over and back once. The exact
            // comparison works because the list holds the same literal.
            w.rot("body/tail", t, {0, t == 0.5f ? 15.0f : -15.0f, 0});
        }
        for (float t : {0.25f, 0.75f}) {
            w.rot("body/wingR", t, {0, 0, -18})
                .rot("body/wingL", t, {0, 0, 18})
                .pos("body", t, {0, 0.14f, 0});
            w.rot("body/head", t, {-40, 0, 0}).rot("body/head/jaw", t, {34, 0, 0});
        }
        return clip;
    }
    const float length = k.archetype == Archetype::Rider ? 1.0f : 0.8f;
    auto clip = std::make_shared<AnimationClip>("win", length, true);
    ClipWriter w(*clip, k.rig);
    const float up = weaponUp(k.style);
    const std::string& raised = p.weaponLeft ? p.armL : p.armR;
    const std::string& waving = p.weaponLeft ? p.armR : p.armL;
    // Mirrors the free arm's outward tilt: negative z on the left arm, positive on the right.
    const float side = p.weaponLeft ? -1.0f : 1.0f;
    const float peak = k.archetype == Archetype::Rider ? 0.3f : 0.2f;
    // On foot the hop peaks at 0.2, lands at 0.4 and pauses until 0.8; for a rider the times are
    // 0.3, 0.6 and 1.0. The same pose at landing and end makes the pause.
    const float land = peak * 2.0f;
    for (float t : {0.0f, land, length}) {
        w.rot(raised, t, {-160, 0, 0}).rot(p.weapon, t, {up, 0, 0});
        w.rot(waving, t, {-140, 0, -10 * side}).rot(p.head, t, {}).rot(p.body, t, {});
    }
    w.rot(raised, peak, {-176, 0, 0}).rot(p.weapon, peak, {up, 0, 0});
    w.rot(waving, peak, {-118, 0, -24 * side}).rot(p.head, peak, {-12, 0, 0}).rot(p.body, peak, {-6, 0, 0});
    if (k.archetype == Archetype::Rider) {
        for (float t : {0.0f, land, length}) {
            w.rest("mount", t).rest("mount/horseHead", t);
            for (const char* leg : {"mount/legFL", "mount/legFR", "mount/legBL", "mount/legBR"})
                w.rest(leg, t);
        }
        w.rot("mount", peak, {-22, 0, 0}).pos("mount", peak, {0, 0.14f, 0});
        w.rot("mount/horseHead", peak, {-20, 0, 0});
        w.rot("mount/legFL", peak, {-55, 0, 0}).rot("mount/legFR", peak, {-40, 0, 0});
        // +22 cancels the rearing mount's -22, so the back legs stay upright under it.
        w.rot("mount/legBL", peak, {22, 0, 0}).rot("mount/legBR", peak, {22, 0, 0});
    } else {
        for (const std::string& part : {p.body, p.legL, p.legR})
            w.pos(part, 0, {}).pos(part, peak, {0, 0.16f, 0}).pos(part, land, {}).pos(part, length, {});
        for (float t : {0.0f, land, length})
            w.rest(p.legL, t).rest(p.legR, t);
        w.rot(p.legL, peak, {-25, 0, 0}).rot(p.legR, peak, {-8, 0, 0});
    }
    return clip;
}

} // namespace

// Kept in one place for the pose keys and the event in attackClip. The switch has no default; the
// last line serves a value outside the enum.
float attackHitTime(AttackStyle style) {
    switch (style) {
    case AttackStyle::Sword:
        return 0.4f;
    case AttackStyle::RiderSword:
        return 0.42f;
    case AttackStyle::Axe:
        return 0.5f;
    case AttackStyle::Bow:
        return 0.5f;
    case AttackStyle::Crossbow:
        return 0.45f;
    case AttackStyle::Staff:
        return 0.5f;
    case AttackStyle::Curse:
        return 0.45f;
    case AttackStyle::Lance:
        return 0.45f;
    case AttackStyle::Breath:
        return 0.55f;
    }
    return 0.4f;
}

std::shared_ptr<AnimatorController> makeSoldierController(const SoldierKit& kit) {
    const Paths p = pathsOf(kit);
    auto c = std::make_shared<AnimatorController>();
    // The transitions below refer to these names as text, so each must be spelled the same there,
    // "dide" included.
    c->addTrigger("attack").addBool("move").addBool("dide").addBool("win");
    c->addState("idle", idleClip(kit, p))
        .addState("walk", walkClip(kit, p))
        .addState("attack", attackClip(kit, p))
        .addState("death", deathClip(kit, p))
        .addState("win", winClip(kit, p));
    c->setDefaultState("idle");
    // Death first: nothing leads out of it. Winning and attacking never
    // override a death, and an attack does not interrupt the celebration.
    c->addAnyStateTransition("death").when("dide").duration(0.08f);
    c->addAnyStateTransition("win").when("win").whenNot("dide").duration(0.15f);
    // An attack ordered during another starts the clip over from the beginning, because this state
    // may transition to itself.
    c->addAnyStateTransition("attack")
        .when("attack")
        .whenNot("dide")
        .whenNot("win")
        .canTransitionToSelf()
        .duration(0.05f);
    c->addTransition("idle", "walk").when("move").duration(0.12f);
    c->addTransition("walk", "idle").whenNot("move").duration(0.12f);
    // Listed before the unconditional way to idle, so a moving soldier goes straight on walking.
    // Both wait for the clip to reach its end.
    c->addTransition("attack", "walk").exitTime(1.0f).when("move").duration(0.1f);
    c->addTransition("attack", "idle").exitTime(1.0f).duration(0.1f);
    return c;
}

} // namespace content::models::detail
