// The soldier models: the parts the game looks up by name, the side part,
// the animator the unit controller drives (parameters, states, the clips'
// events reaching the unit), shared meshes, and sizes.
#include "content/models/Leaders.h"
#include "content/models/ModelKit.h"
#include "content/models/Soldiers.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::anim::AnimationEvent;
using engine::anim::Animator;
using engine::anim::ParameterType;
namespace models = content::models;

// Counts the animation events that reach the unit's object.
class EventLog : public engine::Component, public engine::anim::AnimationEventReceiver {
public:
    // Keeps duplicates and arrival order, so a test can tell an event that fired once from one
    // that fired again.
    std::vector<std::string> names;
    // Returning true tells the animation system the event was taken, whatever its name.
    bool onAnimationEvent(const AnimationEvent& e) override {
        names.push_back(e.name);
        return true;
    }
    // Matches whole names exactly; each comparison adds 0 or 1. The count covers the object's
    // whole life, so later checks in a test expect running totals.
    [[nodiscard]] int count(const std::string& n) const {
        int k = 0;
        for (const auto& s : names)
            k += s == n;
        return k;
    }
};

// Googletest builds a new fixture for each test, so objects, clock and animation state do not
// carry over between tests. Within one test, models built in a loop share the same engine.
class Soldiers : public ::testing::Test {
protected:
    testsupport::TestEngine t;
    // Built from t.engine, so it must stay declared after t: members are constructed in this order
    // and destroyed in the reverse one.
    engine::anim::AnimationSystem animation{t.engine};
};

// One row of expectations: the index handed to buildSoldier, the name the root object must carry,
// and the parts findPart must locate under it.
struct TypeCase {
    int index;
    const char* name;
    std::vector<const char*> parts;
};

const std::vector<const char*> kPerson{"body", "head", "armL",   "armR",
                                       "legL", "legR", "weapon", "HpProGrass"};
const std::vector<const char*> kRider{"mount", "horseHead", "tail", "legFL", "legFR",  "legBL",     "legBR",
                                      "body",  "head",      "armL", "armR",  "weapon", "HpProGrass"};
const std::vector<const char*> kDragon{"body", "head",  "jaw",   "eyes",  "wingL", "wingR",
                                       "tail", "legFL", "legFR", "legBL", "legBR", "HpProGrass"};

// Takes the list by value, so the shared base list stays unchanged while the copy grows and is
// returned.
std::vector<const char*> with(std::vector<const char*> v, std::initializer_list<const char*> more) {
    v.insert(v.end(), more);
    return v;
}

// Must stay below the three base lists, because globals in one source file are initialised in
// order and these rows copy them. Knight, for example, gets the 13 rider names plus "shield", 14
// in all.
const std::vector<TypeCase> kTypes{
    {0, "Swordsman", with(kPerson, {"shield"})},
    {1, "Archer", kPerson},
    {2, "Mage", with(kPerson, {"orb"})},
    {3, "Knight", with(kRider, {"shield"})},
    {4, "Axeman", kPerson},
    {5, "Ranger", kPerson},
    {6, "Warlock", with(kPerson, {"orb", "handGlow", "eyes"})},
    {7, "Lancer", kRider},
    {8, "Dragon", kDragon},
};

TEST_F(Soldiers, EveryTypeHasItsNamedPartsAndTheSidePartOnlyWhereTheGameSwapsIt) {
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.name);
        // Both sides are built because the side part's material is the one thing here that depends
        // on force.
        for (int force : {0, 1}) {
            GameObject* m = models::buildSoldier(nullptr, c.index, force);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->name(), c.name);
            EXPECT_EQ(models::soldierName(c.index), std::string(c.name));
            for (const char* part : c.parts)
                EXPECT_NE(models::findPart(m, part), nullptr) << part;
            // Types 1 to 4 carry "xiaoreng" as a direct child (the game looks it up there); the others never.
            GameObject* xiaoreng = m->find("xiaoreng");
            GameObject* mark = m->find("sideMark");
            // Indices start at 0, so types 1 to 4 are indices 0 to 3: Knight (3) still has
            // "xiaoreng", Axeman (4) has "sideMark" instead.
            if (c.index < 4) {
                ASSERT_NE(xiaoreng, nullptr);
                EXPECT_EQ(mark, nullptr);
                EXPECT_TRUE(models::hasXiaoreng(c.index));
            } else {
                // The absence check goes through findPart, like the part list above, while the
                // expected side part is looked up with find from the root.
                EXPECT_EQ(models::findPart(m, "xiaoreng"), nullptr);
                ASSERT_NE(mark, nullptr);
                EXPECT_FALSE(models::hasXiaoreng(c.index));
            }
            // The assertions above leave the test on failure, so whichever pointer is chosen here
            // is not null.
            GameObject* side = xiaoreng ? xiaoreng : mark;
            auto* r = side->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->material(), models::sideMaterial(force));
            EXPECT_NE(m->getComponent<Animator>(), nullptr);
            engine::destroy(m);
        }
    }
}

// Tries the index just below the range, the first one past it and one far beyond. Building,
// controller lookup and name lookup must each cope without a valid type.
TEST_F(Soldiers, AnUnknownTypeBuildsNothingAndSaysSo) {
    // Has to exist before the calls below, since it is their messages it is asked about.
    testsupport::LogCapture log;
    for (int bad : {-1, 9, 100}) {
        EXPECT_EQ(models::buildSoldier(nullptr, bad, 0), nullptr);
        EXPECT_EQ(models::soldierController(bad), nullptr);
        EXPECT_STREQ(models::soldierName(bad), "");
    }
    EXPECT_TRUE(log.has("No soldier model for type index 9"));
}

TEST_F(Soldiers, ControllersHaveTheUnitControllersParametersAndTheFiveClips) {
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        auto c = models::soldierController(i);
        ASSERT_NE(c, nullptr);
        // Pairs a parameter with its type. "attack" is a trigger because it asks for one swing;
        // the other three are conditions that stay set until changed.
        struct P {
            const char* name;
            ParameterType type;
        };
        for (const P& p : {P{"attack", ParameterType::Trigger}, P{"move", ParameterType::Bool},
                           P{"dide", ParameterType::Bool}, P{"win", ParameterType::Bool}}) {
            const int k = c->parameterIndex(p.name);
            // Stops before the index is used: a negative result cast to size_t would become a huge
            // subscript.
            ASSERT_GE(k, 0) << p.name;
            EXPECT_EQ(c->parameters()[static_cast<std::size_t>(k)].type, p.type) << p.name;
        }
        // Together with the four lookups above, this rules out any extra parameter.
        EXPECT_EQ(c->parameters().size(), 4u);
        EXPECT_EQ(c->defaultState(), c->stateIndex("idle"));
        struct S {
            const char* state;
            bool looping;
        };
        for (const S& s :
             {S{"idle", true}, S{"walk", true}, S{"attack", false}, S{"death", false}, S{"win", true}}) {
            const int k = c->stateIndex(s.state);
            ASSERT_GE(k, 0) << s.state;
            const auto& clip = c->states()[static_cast<std::size_t>(k)].clip;
            ASSERT_NE(clip, nullptr);
            // State and clip share a name here, but the controller looks clips up by the clip's
            // own name, so findClip("attack") below depends on this match and not on the state's
            // name.
            EXPECT_EQ(clip->name(), s.state);
            EXPECT_GT(clip->length(), 0.0f);
            EXPECT_EQ(clip->looping(), s.looping) << s.state;
        }
        const auto* attack = c->findClip("attack");
        ASSERT_EQ(attack->events().size(), 1u);
        EXPECT_EQ(attack->events()[0].name, "AttackEnemy");
        // The hit must lie more than 0.1 s from either end of the clip. The animator test below
        // steps to just before the hit and then past it, and needs that room on both sides.
        EXPECT_GT(attack->events()[0].time, 0.1f);
        EXPECT_LT(attack->events()[0].time, attack->length() - 0.1f);
        const auto* death = c->findClip("death");
        ASSERT_EQ(death->events().size(), 1u);
        EXPECT_EQ(death->events()[0].name, "soliderDestroy");
        // The event sits exactly on the clip's end, so the whole fall plays before the unit is
        // told.
        EXPECT_FLOAT_EQ(death->events()[0].time, death->length());
    }
}

// Track paths are resolved from the model's root. An empty path would mean the root itself, whose
// transform places the unit in the world, so a clip keying it would fight with that placement.
TEST_F(Soldiers, ClipsAnimateOnlyPartsTheModelHasAndNeverItsRoot) {
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        GameObject* m = models::buildSoldier(nullptr, i, 0);
        for (const auto& state : models::soldierController(i)->states())
            for (const auto& track : state.clip->tracks()) {
                EXPECT_FALSE(track.path.empty()) << state.name;
                EXPECT_NE(m->find(track.path), nullptr) << state.name << ": " << track.path;
            }
        engine::destroy(m);
    }
}

// What the unit controller does to a unit, and what the unit must show.
TEST_F(Soldiers, TheAnimatorFollowsTheUnitControllerAndTheClipsCallBackAtTheirMoments) {
    // Each type runs one continuous story: idle, walk, attack while walking, attack from standing,
    // death. The steps depend on each other, because the event counts add up and the state left by
    // one step is where the next begins.
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        GameObject* m = models::buildSoldier(nullptr, i, 1);
        // Goes on the same object as the Animator, which is where the clip events are expected to
        // arrive.
        auto* events = m->addComponent<EventLog>();
        auto* a = m->getComponent<Animator>();
        // Timings are read from the clip, so changing an attack's length or hit moment does not
        // require new numbers below.
        const float hit = a->controller()->findClip("attack")->events()[0].time;
        const float attackLength = a->controller()->findClip("attack")->length();
        t.steps(2);
        EXPECT_EQ(a->currentStateName(), "idle");

        a->setBool("move", true);
        t.steps(10);
        EXPECT_EQ(a->currentStateName(), "walk");

        // One attack while walking: the hit lands once, at its moment, then the walk resumes.
        a->setTrigger("attack");
        t.steps(1);
        // Stops about three fixed steps short of the hit. With a step of 0.02 s and a hit at 0.41
        // s, 20.5 is cut to 20 and the result is 17; with the step already taken that makes 18, or
        // 0.36 s.
        const int beforeHit = static_cast<int>(hit / engine::Clock::kFixedDelta) - 3;
        t.steps(beforeHit);
        EXPECT_EQ(events->count("AttackEnemy"), 0);
        // Six more steps carry the clip past the hit, with slack on both sides for the step in
        // which the transition starts.
        t.steps(6);
        EXPECT_EQ(events->count("AttackEnemy"), 1);
        // Plays out the rest of the attack plus 0.3 s for the change back to walk. The count must
        // still be 1 afterwards, so neither the clip's tail nor the blend may fire the hit again.
        t.seconds(attackLength - hit + 0.3f);
        EXPECT_EQ(a->currentStateName(), "walk");
        EXPECT_EQ(events->count("AttackEnemy"), 1);

        // Standing still after an attack goes back to idle.
        a->setBool("move", false);
        a->setTrigger("attack");
        t.seconds(attackLength + 0.4f);
        EXPECT_EQ(a->currentStateName(), "idle");
        EXPECT_EQ(events->count("AttackEnemy"), 2);

        // Death ends with soliderDestroy, once, and nothing leads out of it.
        a->setBool("dide", true);
        t.seconds(0.2f);
        EXPECT_EQ(a->currentStateName(), "death");
        // Both requests are made while the unit is dying. Neither may pull it out of "death", and
        // the attack count must stay at 2.
        a->setTrigger("attack");
        a->setBool("win", true);
        // Long enough to run past the end of the death clip and stay there, which would expose an
        // end event that repeats while the last pose is held.
        t.seconds(2.0f);
        EXPECT_EQ(a->currentStateName(), "death");
        EXPECT_EQ(events->count("soliderDestroy"), 1);
        EXPECT_EQ(events->count("AttackEnemy"), 2);
        engine::destroy(m);
    }
}

// "win" outranks "attack", and "dide" outranks "win". The trigger is set once the win state is
// reached, then two seconds pass to show that it has no delayed effect.
TEST_F(Soldiers, WinnersCelebrateAndDoNotAttackAnyMore) {
    GameObject* m = models::buildSoldier(nullptr, 4, 0);
    auto* events = m->addComponent<EventLog>();
    auto* a = m->getComponent<Animator>();
    a->setBool("win", true);
    t.seconds(0.3f);
    EXPECT_EQ(a->currentStateName(), "win");
    a->setTrigger("attack");
    t.seconds(2.0f);
    EXPECT_EQ(a->currentStateName(), "win");
    EXPECT_EQ(events->count("AttackEnemy"), 0);
    // A winner still hit by a projectile in flight dies.
    a->setBool("dide", true);
    t.seconds(0.3f);
    EXPECT_EQ(a->currentStateName(), "death");
}

// The side part sits at the root beside the part it belongs to and must move
// exactly with it, or the tabard would float off the body.
TEST_F(Soldiers, TheSidePartMovesWithItsPartInEveryClip) {
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        GameObject* m = models::buildSoldier(nullptr, i, 0);
        GameObject* side = m->find(models::hasXiaoreng(i) ? "xiaoreng" : "sideMark");
        // The two riders, Knight (3) and Lancer (7), wear the side part on the mount; for the
        // others it follows the body.
        GameObject* leader = m->find(i == 3 || i == 7 ? "mount" : "body");
        ASSERT_NE(side, nullptr);
        ASSERT_NE(leader, nullptr);
        auto* a = m->getComponent<Animator>();
        for (const char* state : {"idle", "walk", "attack", "death", "win"}) {
            for (float at : {0.1f, 0.37f, 0.66f, 0.93f}) {
                a->play(state, at);
                // One step lets the animation system write the pose before the matrices are read.
                t.steps(1);
                const glm::mat4 sm = side->transform().localToWorldMatrix();
                const glm::mat4 lm = leader->transform().localToWorldMatrix();
                // glm matrices are indexed column first, so column 3 is the position and the
                // others hold rotation and scale. The bottom row is the same for any such
                // transform and is left out. Equal matrices also mean both parts must share one
                // origin, not just move alike.
                for (int col = 0; col < 4; ++col)
                    for (int row = 0; row < 3; ++row)
                        EXPECT_NEAR(sm[col][row], lm[col][row], 1e-4f) << state << " at " << at;
            }
        }
        engine::destroy(m);
    }
}

TEST_F(Soldiers, UnitsOfATypeShareMeshesMaterialsAndController) {
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        GameObject* a = models::buildSoldier(nullptr, i, 0);
        GameObject* b = models::buildSoldier(nullptr, i, 1);
        const auto ra = a->getComponentsInChildren<MeshRenderer>(true);
        const auto rb = b->getComponentsInChildren<MeshRenderer>(true);
        ASSERT_EQ(ra.size(), rb.size());
        ASSERT_GE(ra.size(), 5u);
        // Compares renderers by position in the two lists, so both sides must build their parts in
        // the same order.
        for (std::size_t k = 0; k < ra.size(); ++k) {
            EXPECT_EQ(ra[k]->mesh(), rb[k]->mesh()) << ra[k]->gameObject().name();
            // Model a was built for side 0, so a renderer with that side's material is the side
            // part, the one place where the two units may differ.
            if (ra[k]->material() != models::sideMaterial(0)) {
                EXPECT_EQ(ra[k]->material(), rb[k]->material()) << ra[k]->gameObject().name();
            }
        }
        EXPECT_EQ(a->getComponent<Animator>()->controller(), b->getComponent<Animator>()->controller());
        engine::destroy(a);
        engine::destroy(b);
    }
    // Different types look different: no body mesh is shared between them.
    std::set<const engine::Mesh*> bodies;
    // The set keeps bare addresses after each model is destroyed, so the count relies on the
    // meshes outliving the models that showed them.
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        GameObject* m = models::buildSoldier(nullptr, i, 0);
        bodies.insert(models::findPart(m, "body")->getComponent<MeshRenderer>()->mesh().get());
        engine::destroy(m);
    }
    EXPECT_EQ(bodies.size(), static_cast<std::size_t>(models::kSoldierTypeCount));
}

// What sharing buys: an army of one type costs one draw per part, however many units.
TEST_F(Soldiers, AnArmyOfOneTypeIsDrawnWithOneDrawPerPart) {
    engine::NullRenderer renderer;
    t.engine.addSystem(&renderer);
    GameObject* cam = GameObject::create("Camera");
    cam->transform().setPosition({0, 30, -30});
    cam->transform().lookAt({0, 0, 0});
    cam->addComponent<engine::Camera>();
    // Collects the distinct mesh and material combinations; each should cost one draw call.
    std::set<std::pair<const engine::Mesh*, const engine::Material*>> pairs;
    int renderers = 0;
    for (int k = 0; k < 60; ++k) {
        GameObject* m = models::buildSoldier(nullptr, 1, k % 2);
        // Ten units to a row, 1.5 apart, centred near the origin the camera looks at. Unit 37 is
        // in column 7 of row 3, at x 3.5 and z 0.5. They must stay in view, since the instance
        // check below expects every renderer to be drawn.
        m->transform().setPosition({(k % 10) * 1.5f - 7.0f, 0, (k / 10) * 1.5f - 4.0f});
        for (const MeshRenderer* r : m->getComponentsInChildren<MeshRenderer>()) {
            pairs.insert({r->mesh().get(), r->material().get()});
            ++renderers;
        }
    }
    t.steps(1);
    EXPECT_EQ(renderer.stats().meshInstances, renderers);
    EXPECT_EQ(renderer.stats().meshDrawCalls, static_cast<int>(pairs.size()));
    // The check above would still hold if units stopped sharing, as pairs would grow along with
    // the draws. This fixed limit catches that, with room for the side part's two materials.
    EXPECT_LE(renderer.stats().meshDrawCalls, 12);
    // The renderer is a local that dies before the fixture's engine, so it has to be taken out
    // first.
    t.engine.removeSystem(&renderer);
}

TEST_F(Soldiers, SetSoldierSideRepaintsTheSidePart) {
    // One type with "xiaoreng" and one with "sideMark", so both kinds of side part are repainted,
    // there and back.
    for (int i : {0, 6}) {
        GameObject* m = models::buildSoldier(nullptr, i, 0);
        GameObject* side = m->find(i == 0 ? "xiaoreng" : "sideMark");
        models::setSoldierSide(m, 1);
        EXPECT_EQ(side->getComponent<MeshRenderer>()->material(), models::sideMaterial(1));
        models::setSoldierSide(m, 0);
        EXPECT_EQ(side->getComponent<MeshRenderer>()->material(), models::sideMaterial(0));
    }
    EXPECT_NE(models::sideMaterial(0), models::sideMaterial(1));
    // Side 0 must read as more blue than red and side 1 the reverse, whatever the exact shades.
    EXPECT_GT(models::sideColor(0).b, models::sideColor(0).r);
    EXPECT_GT(models::sideColor(1).r, models::sideColor(1).b);
}

TEST_F(Soldiers, SizesSuitTheirKindAndEveryModelStandsOnTheGround) {
    float dragonHeight = 0.0f, tallestOther = 0.0f;
    for (int i = 0; i < models::kSoldierTypeCount; ++i) {
        SCOPED_TRACE(models::soldierName(i));
        GameObject* m = models::buildSoldier(nullptr, i, 0);
        const engine::Bounds b = models::modelBounds(m);
        // The root is at the origin, so the lowest point of the bounds must be at height 0, give
        // or take 0.05.
        EXPECT_NEAR(b.min.y, 0.0f, 0.05f);
        EXPECT_GT(b.size().y, 1.5f);
        EXPECT_LT(b.size().y, 3.6f);
        EXPECT_LT(b.size().x, 4.5f);
        // The hit-point anchor sits above the head (the Dragon's raised head aside, near its top).
        const float anchor = m->find("HpProGrass")->transform().localPosition().y;
        EXPECT_FLOAT_EQ(anchor, models::soldierHeight(i));
        EXPECT_GT(anchor, b.max.y - 0.6f);
        if (i == 8)
            dragonHeight = b.size().y;
        else
            tallestOther = std::max(tallestOther, b.size().y);
        engine::destroy(m);
    }
    EXPECT_GT(dragonHeight, tallestOther);
    GameObject* dragon = models::buildSoldier(nullptr, 8, 0);
    GameObject* swordsman = models::buildSoldier(nullptr, 0, 0);
    const glm::vec3 d = models::modelBounds(dragon).size(), s = models::modelBounds(swordsman).size();
    // Compares bounding box volumes: twice the size on each axis gives 8 times the volume and
    // passes, while 1.8 times gives about 5.8 and fails.
    EXPECT_GT(d.x * d.y * d.z, 6.0f * s.x * s.y * s.z);
    for (int force : {0, 1}) {
        GameObject* leader = models::buildLeader(nullptr, force);
        EXPECT_GT(models::modelBounds(leader).size().y, dragonHeight) << force;
    }
}

} // namespace
