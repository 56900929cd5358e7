// The animation pass alone, timed inside a running battle of 250 and 2000
// living units (set up as in battle_step_bench), so the animators' data is as
// scattered in memory and as cold in the caches as it is in the game. Each
// iteration runs one whole frame; only the animation pass counts.
#include "content/Scenes.h"
#include "content/battle/UnitTemplates.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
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
#include <chrono>
#include <cstddef>
#include <memory>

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
    engine::storage::Resources::setRoot(LL_BENCH_ASSETS);
    engine::storage::setSettings(std::make_unique<engine::storage::SettingsStore>(""));
    engine::Engine engine;
    TimedAnimation animation(engine);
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
    engine.runFor(2.0f);

    gamePlayManager* director = playSceneManager::Instance->gamePlayManager.get();
    director->Exp[1] = 0;
    director->add_Exp[1] = 1 << 30;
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
    engine.runFor(3.0f);

    const auto topUp = [&] {
        const std::array<std::size_t, 2> living{director->own_soldierGroup.size(),
                                                director->enemy_soldierGroup.size()};
        for (int side = 0; side < 2; ++side)
            for (std::size_t n = living[static_cast<std::size_t>(side)];
                 n + 2 <= static_cast<std::size_t>(perSide); n += 2)
                place(side);
    };
    for (auto _ : state) {
        topUp();
        animation.seconds = 0.0;
        engine.runFrame(engine::Clock::kFixedDelta);
        state.SetIterationTime(animation.seconds);
    }
    state.counters["animators"] = static_cast<double>(engine::anim::AnimationSystem::activeCount());
    engine.removeSystem(&renderer);
}

BENCHMARK(BM_AnimationInBattle)
    ->Arg(250)
    ->Arg(2000)
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
