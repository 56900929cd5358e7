// Projectile looks and effects: the child layout the projectile controller
// relies on, and particle systems that play when switched on and end by
// themselves (the smoke and blast are handed back or destroyed only once all
// their systems have stopped).
#include "content/models/Effects.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::GameObject;
using engine::ParticleSystem;
namespace models = content::models;

class Effects : public ::testing::Test {
protected:
    testsupport::TestEngine t;

    static std::vector<ParticleSystem*> systems(GameObject* o) {
        return o->getComponentsInChildren<ParticleSystem>(true);
    }
    static bool allStopped(GameObject* o) {
        for (ParticleSystem* p : systems(o))
            if (!p->isStopped()) return false;
        return true;
    }
    static int particles(GameObject* o) {
        int n = 0;
        for (ParticleSystem* p : systems(o))
            n += p->particleCount();
        return n;
    }
    // Steps until every system below o has stopped; the seconds it took, or -1.
    float secondsUntilStopped(GameObject* o, float limit) {
        for (int i = 0; i < static_cast<int>(limit / engine::Clock::kFixedDelta); ++i) {
            if (allStopped(o)) return static_cast<float>(i) * engine::Clock::kFixedDelta;
            t.steps(1);
        }
        return -1.0f;
    }
};

TEST_F(Effects, TheProjectileHasOneLookPerBulletTypeThenTheEffectContainer) {
    GameObject* b = models::buildProjectile(nullptr);
    EXPECT_EQ(b->name(), "bullet");
    ASSERT_EQ(b->childCount(), 5u);
    const char* looks[] = {"arrow", "orbFire", "orbVoid", "orbDragon", "effect"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(b->child(i)->name(), looks[i]);
        EXPECT_FALSE(b->child(i)->activeSelf()) << looks[i];
    }
    EXPECT_EQ(b->find("effect"), b->child(4));
    GameObject* effect = b->child(4);
    ASSERT_EQ(effect->childCount(), 4u);
    EXPECT_NE(effect->child(0)->getComponent<engine::TrailRenderer>(), nullptr);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(effect->child(i)->activeSelf());
        EXPECT_NE(effect->child(i)->getComponent<ParticleSystem>(), nullptr);
        EXPECT_NE(effect->child(i)->find("ground"), nullptr);
    }
    EXPECT_NE(b->child(0)->getComponent<engine::MeshRenderer>(), nullptr);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_FALSE(systems(b->child(i)).empty());
}

TEST_F(Effects, OrbsGlowWhileShownAndArrivalsBurstEachTimeTheyAreSwitchedOn) {
    GameObject* b = models::buildProjectile(nullptr);
    GameObject* orb = b->child(2);
    orb->setActive(true);
    t.seconds(0.3f);
    EXPECT_GT(particles(orb), 0);
    EXPECT_FALSE(allStopped(orb)); // a flying orb keeps glowing

    GameObject* effect = b->child(4);
    effect->setActive(true);
    for (std::size_t i = 1; i < 4; ++i) {
        GameObject* boom = effect->child(i);
        for (int round = 0; round < 2; ++round) { // pooled: shown again, it bursts again
            boom->setActive(true);
            t.steps(2);
            EXPECT_GT(particles(boom), 0) << i << " round " << round;
            const float took = secondsUntilStopped(boom, 3.0f);
            EXPECT_GE(took, 0.0f) << i;
            EXPECT_LT(took, 1.5f) << i;
            boom->setActive(false);
        }
    }
}

TEST_F(Effects, SmokeBlastAndSparksBurstOnActivationAndStopByThemselves) {
    struct Case {
        const char* name;
        std::function<GameObject*()> build;
        float maxSeconds;
    };
    const Case cases[] = {
        {"smoke", [] { return models::buildDeathSmoke(nullptr); }, 2.0f},
        {"aoeBlast", [] { return models::buildAoeBlast(nullptr); }, 2.0f},
        {"hitEffect", [] { return models::buildHitSparks(nullptr); }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = c.build();
        EXPECT_EQ(o->name(), c.name);
        ASSERT_FALSE(systems(o).empty());
        for (ParticleSystem* p : systems(o)) {
            EXPECT_TRUE(p->settings().playOnEnable);
            EXPECT_FALSE(p->settings().looping);
        }
        t.steps(2);
        EXPECT_GT(particles(o), 0);
        const float took = secondsUntilStopped(o, 4.0f);
        EXPECT_GT(took, 0.1f);
        EXPECT_LE(took, c.maxSeconds);
        // Reused from a pool: switched off and on, it plays again.
        o->setActive(false);
        o->setActive(true);
        t.steps(2);
        EXPECT_GT(particles(o), 0);
    }
}

TEST_F(Effects, TheSmokeHasItsOwnSystemAndAChildZeroOneBothTintable) {
    GameObject* smoke = models::buildDeathSmoke(nullptr);
    auto* own = smoke->getComponent<ParticleSystem>();
    ASSERT_NE(own, nullptr);
    ASSERT_GE(smoke->childCount(), 1u);
    auto* child = smoke->child(0)->getComponent<ParticleSystem>();
    ASSERT_NE(child, nullptr);
    // The game sets the side colour; particles emitted afterwards take it.
    const glm::vec4 green{0.1f, 1.0f, 0.2f, 1.0f};
    own->setStartColor(green);
    smoke->setActive(false);
    smoke->setActive(true);
    t.steps(1);
    ASSERT_GT(own->particleCount(), 0);
    EXPECT_EQ(own->particles()[0].startColor, green);
}

} // namespace
