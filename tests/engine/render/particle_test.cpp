// Particle systems under fixed time: playing on activation, emission by rate
// and bursts, lifetimes, the stopped state, start colour and restarts.
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/time/Clock.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives particle systems through fixed steps of 0.02 s and checks how many particles live, what
// state the system reports and what the particles carry. make builds a system inside an engine
// construction, so its settings are complete before it wakes and starts to play. The tests then
// step the engine and compare counts worked out from rate, burst times and lifetimes, which makes
// the number of steps part of each expectation. A system counts as stopped only when it has ceased
// to emit and its last particle is gone.
class ParticleTest : public ::testing::Test {
protected:
    // A system that is set up before it wakes, as a template would make it.
    ParticleSystem* make(const std::function<void(ParticleSystem::Settings&)>& setup, bool active = true) {
        t.engine.beginConstruction();
        GameObject* o = GameObject::create("Effect");
        auto* ps = o->addComponent<ParticleSystem>();
        // A fixed seed makes runs repeatable. It is set before setup is called, so a test can
        // still replace it.
        ps->settings().seed = 42;
        setup(ps->settings());
        // Done before the construction ends, so a system asked to be inactive never wakes and
        // never begins to play.
        o->setActive(active);
        t.engine.endConstruction();
        return ps;
    }
    testsupport::TestEngine t;
};

TEST_F(ParticleTest, PlaysOnActivationAndStopsWhenTheLastParticleDies) {
    ParticleSystem* ps = make([](auto& s) {
        s.looping = false;
        s.duration = 1.0f;
        s.rateOverTime = 20.0f;
        s.startLifetime = 0.5f;
    });
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    t.steps(25); // 0.5 s
    EXPECT_TRUE(ps->isEmitting());
    // 20 per second for 0.5 s gives 10; the margin of one allows for rounding when the first
    // particles are due and when they die.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    t.steps(25); // the duration is over: no more emission
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isStopped());
    EXPECT_TRUE(ps->isAlive());
    EXPECT_GT(ps->particleCount(), 0);
    // Emission ended at 1 s, so the last particle is dead by 1.5 s, or 75 steps; the 76th leaves
    // one step to spare.
    t.steps(26); // the last particles lived 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_FALSE(ps->isAlive());
    EXPECT_FALSE(ps->isPlaying());
    t.steps(50);
    EXPECT_TRUE(ps->isStopped()); // and stays so
}

TEST_F(ParticleTest, ASystemThatNeverPlayedIsStopped) {
    ParticleSystem* ps = make([](auto& s) { s.playOnEnable = false; });
    t.steps(10);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    // Also one on an inactive object.
    ParticleSystem* hidden = make([](auto&) {}, false);
    EXPECT_TRUE(hidden->isStopped());
}

TEST_F(ParticleTest, BurstsEmitAtTheirTimeInEveryCycle) {
    ParticleSystem* ps = make([](auto& s) {
        s.rateOverTime = 0.0f;
        s.duration = 0.5f;
        s.looping = true;
        // Longer than the whole test, so no particle dies and the counts only grow: 5, 5 + 3, then
        // the same again in the second cycle.
        s.startLifetime = 10.0f;
        s.bursts = {{0.0f, 5}, {0.2f, 3}};
    });
    t.steps(1);
    EXPECT_EQ(ps->particleCount(), 5);
    t.steps(10); // 0.22 s
    EXPECT_EQ(ps->particleCount(), 8);
    t.steps(15); // 0.52 s: the second cycle began with its first burst
    EXPECT_EQ(ps->particleCount(), 13);
    // 36 steps make 0.72 s, which is 0.22 s into the second cycle and so past its burst at 0.2 s.
    t.steps(10); // and has had its second
    EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutOrClearsThem) {
    ParticleSystem* ps = make([](auto& s) {
        s.rateOverTime = 50.0f;
        s.startLifetime = 0.4f;
    });
    // At 50 per second about one particle is born in each step, so after ten steps the oldest is
    // about 0.2 s old.
    t.steps(10);
    ASSERT_GT(ps->particleCount(), 0);
    ps->stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isStopped());
    const int left = ps->particleCount();
    // Brings the oldest to about 0.3 s, still short of the 0.4 s lifetime.
    t.steps(5);
    EXPECT_EQ(ps->particleCount(), left); // none born, none old enough to die yet
    // The oldest would now be about 0.5 s old, so the early ones are gone while the later ones may
    // remain. The 20 steps after this outlast them all.
    t.steps(10);
    EXPECT_LT(ps->particleCount(), left);
    t.steps(20);
    EXPECT_TRUE(ps->isStopped());

    ps->play();
    t.steps(10);
    // Clearing removes the particles at once, so the system counts as stopped without another
    // step.
    ps->stop(ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, StartColourAppliesToParticlesEmittedAfterIt) {
    ParticleSystem* ps = make([](auto& s) {
        s.rateOverTime = 50.0f;
        // Nothing dies during the test, so the particles keep their places and the index alone
        // tells those born before the colour change from those born after it.
        s.startLifetime = 5.0f;
        s.startColor = {1, 1, 1, 1};
    });
    t.steps(5);
    const int before = ps->particleCount();
    ps->setStartColor({0.1f, 1.0f, 0.2f, 1.0f});
    t.steps(5);
    ASSERT_GT(ps->particleCount(), before);
    for (int i = 0; i < ps->particleCount(); ++i)
        EXPECT_EQ(ps->particles()[i].startColor,
                  i < before ? glm::vec4(1, 1, 1, 1) : glm::vec4(0.1f, 1.0f, 0.2f, 1.0f));
}

TEST_F(ParticleTest, ReactivationRestartsAPooledEffect) {
    ParticleSystem* ps = make([](auto& s) {
        s.looping = false;
        s.duration = 0.2f;
        s.startLifetime = 0.2f;
        s.bursts = {{0.0f, 4}};
        s.rateOverTime = 0.0f;
    });
    // 0.6 s, well past the 0.2 s of emission and the 0.2 s the particles live.
    t.steps(30);
    ASSERT_TRUE(ps->isStopped());
    ps->gameObject().setActive(false);
    ps->gameObject().setActive(true);
    EXPECT_FALSE(ps->isStopped());
    // The clock starts again from zero, which is what makes the burst at time 0 due once more in
    // the next step.
    EXPECT_FLOAT_EQ(ps->time(), 0.0f);
    t.steps(1);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleTest, ParticlesMoveOutFallAndAreCapped) {
    ParticleSystem* ps = make([](auto& s) {
        // 20 particles fall due in each step, so two steps would make 40; the cap holds the count
        // at 30.
        s.rateOverTime = 1000.0f;
        s.maxParticles = 30;
        s.startLifetime = 5.0f;
        s.startSpeed = 2.0f;
        // With no cone angle and no radius, neither direction nor starting point is spread, so x
        // stays exactly at the object's 3.
        s.coneAngle = 0.0f;
        s.shapeRadius = 0.0f;
        s.gravityModifier = 1.0f;
    });
    ps->gameObject().transform().setPosition({3, 0, 0});
    t.steps(2);
    EXPECT_EQ(ps->particleCount(), 30);
    const Particle first = ps->particles().front();
    EXPECT_NEAR(first.position.x, 3.0f, 1e-4f); // emitted at the object, straight up
    EXPECT_GT(first.velocity.y, 0.0f);
    t.steps(50); // a second: gravity has turned it round
    EXPECT_LT(ps->particles().front().velocity.y, 0.0f);
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, TimeScaleZeroFreezesTheEffect) {
    ParticleSystem* ps = make([](auto& s) { s.rateOverTime = 20.0f; });
    t.steps(10);
    const int n = ps->particleCount();
    const float age = ps->particles().front().age;
    // Set through a static call and not through the fixture, so the test puts it back to 1 at its
    // end.
    Time::setTimeScale(0.0f);
    t.steps(10);
    EXPECT_EQ(ps->particleCount(), n);
    EXPECT_FLOAT_EQ(ps->particles().front().age, age);
    Time::setTimeScale(1.0f);
}

TEST_F(ParticleTest, ColourAndSizeChangeOverALife) {
    ParticleSystem* ps = make([](auto& s) {
        s.colorOverLifetime = Gradient({1, 1, 1, 1}, {1, 1, 1, 0});
        s.endSizeFactor = 0.0f;
        s.startSize = 2.0f;
    });
    // Built by hand, so no step is needed: at a quarter of its life the alpha is 1 - 0.25 = 0.75,
    // and the size, shrinking from 2 to 0, is 2 * 0.75 = 1.5. The red comes from the start colour,
    // since the gradient multiplies it by 1.
    Particle p;
    p.startColor = {1, 0, 0, 1};
    p.startSize = 2.0f;
    p.lifetime = 1.0f;
    p.age = 0.25f;
    EXPECT_FLOAT_EQ(ps->colorOf(p).a, 0.75f);
    EXPECT_FLOAT_EQ(ps->colorOf(p).r, 1.0f);
    EXPECT_FLOAT_EQ(ps->sizeOf(p), 1.5f);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    auto setup = [](auto& s) {
        s.shape = ParticleSystem::Shape::Sphere;
        s.startSpeed = {1.0f, 3.0f};
        s.rateOverTime = 30.0f;
    };
    // Both take the seed that make sets and are stepped together. Equal velocities mean that each
    // draws from its own random sequence; taking turns on a shared one would give them different
    // numbers.
    ParticleSystem* a = make(setup);
    ParticleSystem* b = make(setup);
    t.steps(10);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
}

} // namespace
