// One fixed step of a running battle as the simulator plays it: headless,
// without the work that only changes what would be drawn (posing bones,
// following bars, recording trails), at 100, 200 and 400 living units (both
// sides, all nine types, fighting, the fallen replaced between steps). The
// simulator's automatic player pays for its soldiers from its energy and never
// keeps many alive; here the battle is held at a size. Goal: with about 200
// living units, at least 100 times faster than real time ("realTime" is
// game seconds played per second of the run).
#include "engine/anim/AnimationSystem.h"
#include "engine/time/Clock.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/battle/DrawOnlyWorkOff.h"
#include "support/RunningBattle.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SimulatedBattleStep(benchmark::State& state) {
    const DrawOnlyWorkOff unseen;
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
    state.counters["realTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * engine::Clock::kFixedDelta, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SimulatedBattleStep)->Arg(100)->Arg(200)->Arg(400)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace
