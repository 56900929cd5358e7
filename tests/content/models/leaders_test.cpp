// The leaders: the named body meshes the flash swaps, the weapon, the hit
// effect, and the animator the leader controller drives.
#include "content/models/Leaders.h"
#include "content/models/ModelKit.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::MeshRenderer;
using engine::anim::Animator;
using engine::anim::ParameterType;
namespace models = content::models;

// gtest builds a new fixture for each test, so each one starts with its own engine and animation
// system. The tests move time on themselves, through t.steps() and t.seconds(), and then read the
// animator or the transforms.
class Leaders : public ::testing::Test {
protected:
    testsupport::TestEngine t;
    // Takes the engine out of t, so t must stay declared above it: members are built in
    // declaration order and destroyed in reverse.
    engine::anim::AnimationSystem animation{t.engine};
};

TEST_F(Leaders, HaveTheTwoBodyMeshesTheWeaponAndAHitEffect) {
    for (int force : {0, 1}) {
        SCOPED_TRACE(force);
        GameObject* l = models::buildLeader(nullptr, force);
        // The ASSERT checks in this loop guard the dereferences after them; the EXPECT checks let
        // the remaining ones still run.
        for (const char* body : {"lingzhu_02_ren", "lingzhu_03_ren"}) {
            GameObject* part = l->find(body);
            ASSERT_NE(part, nullptr) << body;
            auto* r = part->getComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            // Compares the material object itself, not its values: both halves start on the one
            // shared skin.
            EXPECT_EQ(r->material(), models::leaderSkinMaterial()) << body;
            EXPECT_GT(r->mesh()->triangleCount(), 50u);
        }
        // The weapon hangs under the upper half, so the path names both levels, while findPart
        // must reach the same object from its bare name.
        GameObject* wuqi = l->find("lingzhu_03_ren/wuqi");
        ASSERT_NE(wuqi, nullptr);
        EXPECT_EQ(models::findPart(l, "wuqi"), wuqi);
        EXPECT_NE(wuqi->getComponent<MeshRenderer>(), nullptr);
        GameObject* hit = l->find("hitEffect");
        ASSERT_NE(hit, nullptr);
        EXPECT_FALSE(hit->activeSelf());
        // The effect is inactive at rest, so the search has to be told, with true, to include
        // inactive objects.
        EXPECT_FALSE(hit->getComponentsInChildren<engine::ParticleSystem>(true).empty());
        ASSERT_NE(l->getComponent<Animator>(), nullptr);
    }
    // The two sides' leaders look different.
    GameObject* a = models::buildLeader(nullptr, 0);
    GameObject* b = models::buildLeader(nullptr, 1);
    // Both sides use the same skin material, as checked above, so the difference between them has
    // to be in the mesh.
    EXPECT_NE(a->find("lingzhu_03_ren")->getComponent<MeshRenderer>()->mesh(),
              b->find("lingzhu_03_ren")->getComponent<MeshRenderer>()->mesh());
}

TEST_F(Leaders, TheFlashMaterialTurnsTheBodyWhite) {
    const auto& flash = models::leaderFlashMaterial();
    const auto& skin = models::leaderSkinMaterial();
    ASSERT_NE(flash, nullptr);
    // The leaders' skin is their own: flashing it leaves the soldiers alone.
    EXPECT_NE(skin, models::modelMaterial());
    // Swapping to the flash changes something only if it is a separate material from the skin.
    EXPECT_NE(flash, skin);
    EXPECT_EQ(flash->shader(), models::kToonShaderName);
    EXPECT_EQ(skin->shader(), models::kToonShaderName);
    EXPECT_EQ(models::modelMaterial()->shader(), models::kToonShaderName);
    EXPECT_GT(flash->getFloat("_Flash"), 0.5f);
    // The fallback of 1 makes a missing _Flash fail the check; a fallback of 0 would let it pass
    // unnoticed.
    EXPECT_EQ(skin->getFloat("_Flash", 1.0f), 0.0f);
    EXPECT_TRUE(models::modelMaterial()->hasFloat("_Flash"));
    EXPECT_EQ(models::modelMaterial()->getFloat("_Flash", 1.0f), 0.0f);
    // Every material of the shader states its flash: the uniform is shared by the program.
    EXPECT_TRUE(models::sideMaterial(0)->hasFloat("_Flash"));
    EXPECT_TRUE(models::sideMaterial(1)->hasFloat("_Flash"));
}

TEST_F(Leaders, ControllerHasTheLeaderParameters) {
    for (int force : {0, 1}) {
        auto c = models::leaderController(force);
        ASSERT_NE(c, nullptr);
        struct P {
            const char* name;
            ParameterType type;
        };
        for (const P& p : {P{"command", ParameterType::Trigger}, P{"byAttack", ParameterType::Bool},
                           P{"dide", ParameterType::Trigger}, P{"win", ParameterType::Trigger}}) {
            // A negative index means the name is unknown. It must be ruled out before the cast,
            // which would turn -1 into a huge index.
            const int k = c->parameterIndex(p.name);
            ASSERT_GE(k, 0) << p.name;
            EXPECT_EQ(c->parameters()[static_cast<std::size_t>(k)].type, p.type) << p.name;
        }
        for (const char* s : {"idle", "command", "hit", "fall", "win"}) {
            const int k = c->stateIndex(s);
            ASSERT_GE(k, 0) << s;
            EXPECT_GT(c->states()[static_cast<std::size_t>(k)].clip->length(), 0.0f);
        }
        EXPECT_EQ(c->defaultState(), c->stateIndex("idle"));
    }
}

// Walks one animator through its states in sequence; each step relies on the state the one before
// it left, so the order matters.
TEST_F(Leaders, HitsCommandFallAndWinPlayAsTheLeaderControllerDrivesThem) {
    GameObject* l = models::buildLeader(nullptr, 0);
    auto* a = l->getComponent<Animator>();
    t.steps(2);
    a->setTrigger("command");
    t.seconds(0.3f);
    EXPECT_EQ(a->currentStateName(), "command");
    // Nothing resets the trigger here: command has to play out and return to idle by itself.
    t.seconds(1.5f);
    EXPECT_EQ(a->currentStateName(), "idle");

    a->setBool("byAttack", true);
    t.seconds(0.2f);
    EXPECT_EQ(a->currentStateName(), "hit");
    t.seconds(1.5f); // the flinch loops while the hits go on
    EXPECT_EQ(a->currentStateName(), "hit");
    a->setBool("byAttack", false);
    t.seconds(0.3f);
    EXPECT_EQ(a->currentStateName(), "idle");

    // The fall is triggered while the hits still go on, so dide must win over byAttack. Clearing
    // byAttack afterwards must not bring the leader back to idle.
    a->setBool("byAttack", true);
    t.seconds(0.2f);
    a->setTrigger("dide");
    t.seconds(0.3f);
    EXPECT_EQ(a->currentStateName(), "fall");
    a->setBool("byAttack", false);
    t.seconds(3.0f);
    EXPECT_EQ(a->currentStateName(), "fall");
    // Fallen: the upper body lies low behind the feet.
    EXPECT_LT(l->find("lingzhu_03_ren")->transform().position().y, 1.0f);

    GameObject* winner = models::buildLeader(nullptr, 1);
    auto* w = winner->getComponent<Animator>();
    // Set before any time has passed for this new leader, so the trigger must last until its
    // animator first runs.
    w->setTrigger("win");
    t.seconds(0.5f);
    EXPECT_EQ(w->currentStateName(), "win");
    t.seconds(2.0f);
    EXPECT_EQ(w->currentStateName(), "win");
}

// The halves are separate objects moved by the clip, so only matching curves keep them together.
TEST_F(Leaders, TheFallKeepsTheTwoHalvesJoinedAtTheWaist) {
    GameObject* l = models::buildLeader(nullptr, 1);
    auto* a = l->getComponent<Animator>();
    GameObject* lower = l->find("lingzhu_02_ren");
    GameObject* upper = l->find("lingzhu_03_ren");
    // Where the upper half's origin lies as seen from the lower half, taken in the build pose
    // before any clip has moved them. The plain subtraction needs both to share a parent and the
    // lower half to be unrotated and unscaled at rest.
    const glm::vec3 waistInLower = upper->transform().localPosition() - lower->transform().localPosition();
    for (float at : {0.0f, 0.3f, 0.5f, 0.62f, 0.8f, 1.0f}) {
        // The second argument is a point within the clip, from start (0) to end (1). The single
        // step after it applies the pose.
        a->play("fall", at);
        t.steps(1);
        // Carries the rest offset along with the moved lower half, which gives the place where the
        // upper half's origin ought to be; the gap to where it really is may be up to 0.25.
        const glm::vec3 waist = lower->transform().transformPoint(waistInLower);
        EXPECT_LT(glm::distance(waist, upper->transform().position()), 0.25f) << at;
    }
}

} // namespace
