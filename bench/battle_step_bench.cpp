// One fixed step plus one frame update of a running battle with 100 to 2000
// living units (both sides, all nine types, fighting in the middle of the
// field, the fallen replaced between frames), with navigation, physics,
// animation and the null renderer running as in the game. Goal: 2000 units under 4 ms, and the cost at 2000
// no more than ten times the cost at 250.
//
// The same step as the simulator plays it: headless, without the work that
// only changes what would be drawn (posing bones, following bars, recording
// trails), at 100, 200 and 400 living. The simulator's automatic player pays
// for its soldiers from its energy and never keeps many alive; here the
// battle is held at a size. Goal: with about 200 living units, at least 100
// times faster than real time ("realTime" is game seconds played per second
// of the run).
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Clock.h"
#include "game/battle/DrawOnlyWorkOff.h"
#include "support/RunningBattle.h"

#include <benchmark/benchmark.h>

namespace {

void stepRunningBattle(benchmark::State& state) {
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

void BM_BattleStep(benchmark::State& state) {
    stepRunningBattle(state);
}

void BM_SimulatedBattleStep(benchmark::State& state) {
    const DrawOnlyWorkOff unseen;
    stepRunningBattle(state);
    state.counters["realTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * engine::Clock::kFixedDelta, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_BattleStep)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SimulatedBattleStep)->Arg(100)->Arg(200)->Arg(400)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace
