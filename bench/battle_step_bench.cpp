// One fixed step plus one frame update of a running battle with 100 to 2000
// living units (both sides, all nine types, fighting in the middle of the
// field, the fallen replaced between frames), with navigation, physics,
// animation and the null renderer running as in the game. Goal: 2000 units under 4 ms, and the cost at 2000
// no more than ten times the cost at 250.
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/RunningBattle.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BattleStep(benchmark::State& state) {
    engine::Engine engine;
    engine::anim::AnimationSystem animation(engine);
    engine::nav::NavSystem navigation(engine);
    engine::PhysicsWorld physics(engine);
    bench::RunningBattle battle(engine, physics, static_cast<int>(state.range(0)));
    if (!battle.ok()) {
        state.SkipWithError("no battle scene");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        battle.topUp();
        state.ResumeTiming();
        engine.runFrame(engine::Clock::kFixedDelta);
    }
    state.counters["living"] = static_cast<double>(battle.living());
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
}

BENCHMARK(BM_BattleStep)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

} // namespace
