// Cost of one animation pass over many animated soldiers: transitions, events
// and a five-part pose each. The time per pass should grow linearly with the
// number of animators.
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace engine;
using namespace engine::anim;

// Accepts footstep events and turns down all others, such as the attack clip's AttackEnemy, so
// steps counts only the two events in each walk cycle.
class Footsteps : public Component, public AnimationEventReceiver {
public:
    long steps = 0;
    bool onAnimationEvent(const AnimationEvent& e) override {
        if (e.name != "footstep") return false;
        ++steps;
        return true;
    }
};

// Builds one controller over three clips. Track paths name objects by their place below the
// animated unit, so they must match the hierarchy that BM_AnimatorsStep creates. The looping clips
// end on the key values they start with, which keeps the pose from jumping at the wrap.
std::shared_ptr<AnimatorController> soldierController() {
    const char* parts[] = {"body", "body/head", "body/armL", "body/armR", "body/legL", "body/legR"};
    auto walk = std::make_shared<AnimationClip>("walk", 0.8f, true);
    walk->addEvent(0.2f, "footstep").addEvent(0.6f, "footstep");
    for (const char* p : parts)
        walk->track(p)
            .rotationEuler(0.0f, {-30, 0, 0})
            .rotationEuler(0.4f, {30, 0, 0})
            .rotationEuler(0.8f, {-30, 0, 0});
    walk->track("body").position(0.0f, {0, 0, 0}).position(0.4f, {0, 0.05f, 0}).position(0.8f, {0, 0, 0});
    auto idle = std::make_shared<AnimationClip>("idle", 2.0f, true);
    idle->track("body").scale(0.0f, {1, 1, 1}).scale(1.0f, {1, 1.03f, 1}).scale(2.0f, {1, 1, 1});
    auto attack = std::make_shared<AnimationClip>("attack", 0.6f);
    attack->addEvent(0.3f, "AttackEnemy");
    attack->track("body/armR").rotationEuler(0.0f, {0, 0, 0}).rotationEuler(0.3f, {-100, 0, 0});
    auto c = std::make_shared<AnimatorController>();
    c->addBool("move").addTrigger("attack").addBool("dide").addBool("win");
    c->addState("Idle", idle).addState("Walk", walk).addState("Attack", attack);
    // With move held true and attack never set, as in the benchmark, a unit leaves Idle and then
    // stays in Walk. The 0.1 s blend spans about six passes of 1/60 s.
    c->addTransition("Idle", "Walk").when("move").duration(0.1f);
    c->addTransition("Walk", "Idle").whenNot("move").duration(0.1f);
    c->addAnyStateTransition("Attack").when("attack").canTransitionToSelf().duration(0.05f);
    c->addTransition("Attack", "Idle").exitTime(1.0f).duration(0.1f);
    return c;
}

void BM_AnimatorsStep(benchmark::State& state) {
    Engine engine;
    // One controller serves all n units, so the clip data does not grow with n, while each unit
    // brings seven objects and its own animator.
    const auto controller = soldierController();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* unit = GameObject::create("unit_" + std::to_string(i));
        GameObject* body = GameObject::create("body", unit);
        for (const char* part : {"head", "armL", "armR", "legL", "legR"})
            GameObject::create(part, body);
        unit->addComponent<Footsteps>();
        auto* animator = unit->addComponent<Animator>(controller);
        animator->setBool("move", true);
    }
    constexpr float kFrame = 1.0f / 60.0f;
    // Runs before timing starts, so the one-off work of a first pass is not averaged into the
    // results.
    AnimationSystem::stepAll(kFrame, kFrame); // binds every animator once
    for (auto _ : state)
        AnimationSystem::stepAll(kFrame, kFrame);
    // Counts one item per animator and pass, so the reported rate is animator steps per second and
    // stays about level if the cost is linear.
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}
BENCHMARK(BM_AnimatorsStep)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
