// The animation pass alone, timed inside a running battle of 250 and 2000
// living units (set up as in battle_step_bench), so the animators' data is as
// scattered in memory and as cold in the caches as it is in the game. Each
// iteration runs one whole frame; only the animation pass counts.
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/RunningBattle.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Stands in for the AnimationSystem and times its pass.
class TimedAnimation final : public engine::System {
public:
    explicit TimedAnimation(engine::Engine& engine) : engine_(engine) { engine_.addSystem(this); }
    ~TimedAnimation() override { engine_.removeSystem(this); }
    TimedAnimation(const TimedAnimation&) = delete;
    TimedAnimation& operator=(const TimedAnimation&) = delete;

    void onAnimate() override {
        const auto start = std::chrono::steady_clock::now();
        const engine::Clock& clock = engine_.clock();
        engine::anim::AnimationSystem::stepAll(clock.deltaTime(), clock.unscaledDeltaTime());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    double seconds = 0.0;

private:
    engine::Engine& engine_;
};

void BM_AnimationInBattle(benchmark::State& state) {
    engine::Engine engine;
    TimedAnimation animation(engine);
    engine::nav::NavSystem navigation(engine);
    engine::PhysicsWorld physics(engine);
    bench::RunningBattle battle(engine, physics, static_cast<int>(state.range(0)));
    if (!battle.ok()) {
        state.SkipWithError("no battle scene");
        return;
    }
    for (auto _ : state) {
        battle.topUp();
        animation.seconds = 0.0;
        engine.runFrame(engine::Clock::kFixedDelta);
        state.SetIterationTime(animation.seconds);
    }
    state.counters["animators"] = static_cast<double>(engine::anim::AnimationSystem::activeCount());
}

BENCHMARK(BM_AnimationInBattle)
    ->Arg(250)
    ->Arg(2000)
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
