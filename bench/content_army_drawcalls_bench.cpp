// A frame of the game's real soldier models: 50 and 2000 units of all nine
// types (both sides) in front of a camera. The drawCalls counter is the number
// of draws the renderer would make; it depends on the kinds of part drawn, not
// on how many units there are.
#include "content/models/Soldiers.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ArmyFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::NullRenderer renderer;
    engine.addSystem(&renderer);
    engine::GameObject* cam = engine::GameObject::create("camera");
    cam->addComponent<engine::Camera>()->setAsMain();
    cam->transform().setPosition({0.0f, 60.0f, -70.0f});
    cam->transform().lookAt({0.0f, 0.0f, 0.0f});

    const int units = static_cast<int>(state.range(0));
    const int perRow = 50;
    for (int i = 0; i < units; ++i) {
        engine::GameObject* s = content::models::buildSoldier(nullptr, i % content::models::kSoldierTypeCount, i % 2);
        s->transform().setPosition({static_cast<float>(i % perRow) - perRow / 2.0f, 0.0f,
                                    static_cast<float>(i / perRow) - 20.0f});
    }
    engine.runFrame(0.02f);
    for (auto _ : state) engine.runFrame(0.02f);
    state.counters["drawCalls"] = renderer.stats().meshDrawCalls;
    state.counters["objects"] = renderer.stats().objects;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    engine.removeSystem(&renderer);
}

BENCHMARK(BM_ArmyFrame)->Arg(50)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
