// One fixed step plus one frame update of a running battle with 100 to 2000
// living units (both sides, all nine types, fighting in the middle of the
// field, the fallen replaced between frames), with navigation, physics,
// animation and the null renderer running as in the game. Goal: 2000 units under 4 ms, and the cost at 2000
// no more than ten times the cost at 250.
#include "content/Scenes.h"
#include "content/battle/UnitTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderer.h"
#include "engine/storage/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/battle/gamePlayManager.h"
#include "game/battle/playSceneManager.h"
#include "game/data/gameDataManager.h"
#include "game/menu/startUp.h"
#include "game/platform/Nativebridge.h"
#include "game/platform/host/TestHost.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>

namespace {

void BM_BattleStep(benchmark::State& state) {
    engine::storage::Resources::setRoot(LL_BENCH_ASSETS);
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
    engine::Engine engine;
    engine::anim::AnimationSystem animation(engine);
    engine::nav::NavSystem navigation(engine);
    engine::PhysicsWorld physics(engine);
    content::battle::configurePhysics(physics);
    engine::NullRenderer renderer;
    renderer.setStatisticsEnabled(false);
    engine.addSystem(&renderer);
    Nativebridge::setHost(std::make_shared<TestHost>());
    content::registerScenes(engine.scenes());
    startUp::initServices();
    gameDataManager::Vibrate = false;
    if (!engine.scenes().loadScene("battleScene")) {
        state.SkipWithError("no battle scene");
        return;
    }
    engine.runFor(2.0f); // past the set-up

    gamePlayManager* director = playSceneManager::Instance->gamePlayManager.get();
    // The enemy sends no waves of its own, so the count stays near the one asked for.
    director->Exp[1] = 0;
    director->add_Exp[1] = 1 << 30;
    // Two facing blocks, close enough to be fighting within a few seconds;
    // each placement brings a pair.
    const int perSide = static_cast<int>(state.range(0)) / 2;
    const int placementsPerSide = perSide / 2;
    std::array<int, 2> placed{0, 0};
    const auto place = [&](int side) {
        const int i = placed[static_cast<std::size_t>(side)]++ % placementsPerSide;
        const float x = static_cast<float>(i % 25) * 0.9f - 11.0f;
        const float z =
            (side == 0 ? -2.5f : 2.5f) + (side == 0 ? -1.0f : 1.0f) * static_cast<float>(i / 25) * 0.9f;
        director->setSoldier({x, 0.0f, z}, i % 9, side);
    };
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < placementsPerSide; ++i)
            place(side);
    engine.runFor(3.0f); // grown in and engaged

    // The fallen are replaced between measured frames, on the places the
    // block started from, so every frame has about the count asked for.
    const auto topUp = [&] {
        const std::array<std::size_t, 2> living{director->own_soldierGroup.size(),
                                                director->enemy_soldierGroup.size()};
        for (int side = 0; side < 2; ++side)
            for (std::size_t n = living[static_cast<std::size_t>(side)];
                 n + 2 <= static_cast<std::size_t>(perSide); n += 2)
                place(side);
    };
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        state.ResumeTiming();
        engine.runFrame(engine::Clock::kFixedDelta);
    }
    state.counters["living"] =
        static_cast<double>(director->own_soldierGroup.size() + director->enemy_soldierGroup.size());
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
    engine.removeSystem(&renderer);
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
