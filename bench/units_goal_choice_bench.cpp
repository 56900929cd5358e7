// The soldier's goal choice over the opposing list: one choice (a scan of the
// whole list), and the burst when every soldier of one side chooses at once
// (what a CreateSoldier announcement causes while a side walks to the leader).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/units/goalIndex.h"
#include "game/units/soldierControl.h"
#include "game/units/unitLinks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Field {
    engine::Engine engine;
    engine::GameObject* frame = nullptr;
    unitLinks::Group group;
    std::vector<glm::vec3> chooser;

    explicit Field(int perSide) {
        frame = engine::GameObject::create("soldierFrame");
        for (int i = 0; i < perSide; ++i) {
            engine::GameObject* o = engine::GameObject::create("enemy_" + std::to_string(i), frame);
            o->transform().setPosition(
                {static_cast<float>(i % 25) * 0.9f - 11.0f, 0.0f, 2.5f + static_cast<float>(i / 25) * 0.9f});
            group.push_back(o);
            chooser.push_back(
                {static_cast<float>(i % 25) * 0.9f - 11.0f, 0.0f, -2.5f - static_cast<float>(i / 25) * 0.9f});
        }
    }
};

void BM_OneGoalChoice(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(soldierControl::nearestGrown(field.group, field.chooser[k]));
        k = (k + 1) % field.chooser.size();
    }
}

void BM_WholeSideChooses(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (const glm::vec3& from : field.chooser)
            benchmark::DoNotOptimize(soldierControl::nearestGrown(field.group, from));
}

// The same through the spatial index (rebuilt once per frame; here once).
void BM_WholeSideChoosesIndexed(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        goalIndex::bump();
        for (const glm::vec3& from : field.chooser)
            benchmark::DoNotOptimize(goalIndex::nearest(field.group, from));
    }
}

void BM_OneGoalChoiceIndexedWithRebuild(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    std::size_t k = 0;
    for (auto _ : state) {
        goalIndex::bump();
        benchmark::DoNotOptimize(goalIndex::nearest(field.group, field.chooser[k]));
        k = (k + 1) % field.chooser.size();
    }
}

BENCHMARK(BM_WholeSideChoosesIndexed)->Arg(125)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneGoalChoiceIndexedWithRebuild)->Arg(125)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneGoalChoice)->Arg(125)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeSideChooses)->Arg(125)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
