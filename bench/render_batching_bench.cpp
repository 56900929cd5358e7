// Draw-list building for a battle's worth of units: nine soldier meshes with
// their materials, 50 or 2000 renderers. The drawCalls counter shows that the
// number of draws depends on the kinds of unit, not on how many there are.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <vector>

using namespace engine;

namespace {

struct Kinds {
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    Kinds() {
        for (int k = 0; k < 9; ++k) {
            MeshBuilder b;
            b.capsule(0.3f, 1.1f, glm::vec4(1), MeshBuilder::at({0, 0.55f, 0}));
            b.sphere(0.2f + 0.01f * k, glm::vec4(1), MeshBuilder::at({0, 1.3f, 0}));
            b.box({0.1f, 0.1f, 0.6f + 0.05f * k}, glm::vec4(1), MeshBuilder::at({0.3f, 0.7f, 0.2f}));
            meshes.push_back(b.build());
            materials.push_back(Material::create({0.1f * k, 0.5f, 1.0f - 0.1f * k, 1.0f}));
        }
    }
};

// The pure part: sorting and grouping items that are already gathered.
void BM_BuildDrawList(benchmark::State& state) {
    const Kinds kinds;
    const auto n = static_cast<int>(state.range(0));
    std::vector<render::DrawItem> items(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto& it = items[static_cast<std::size_t>(i)];
        it.mesh = kinds.meshes[static_cast<std::size_t>(i % 9)].get();
        it.material = kinds.materials[static_cast<std::size_t>(i % 9)].get();
        it.model = glm::translate(glm::mat4(1.0f), {(i % 50) * 0.5f, 0, (i / 50) * 0.5f});
    }
    render::DrawList list;
    for (auto _ : state) {
        render::buildDrawList(items, list);
        benchmark::DoNotOptimize(list.batches.data());
    }
    state.counters["drawCalls"] = static_cast<double>(list.drawCalls());
    state.counters["instances"] = static_cast<double>(list.objectCount());
}
BENCHMARK(BM_BuildDrawList)->Arg(50)->Arg(2000);

// A whole headless frame's rendering: gathering renderers from the registry
// (world matrices through the object tree), then building the list.
void BM_NullRendererFrame(benchmark::State& state) {
    const Kinds kinds;
    Engine engine;
    NullRenderer renderer;
    engine.addSystem(&renderer);
    GameObject* cam = GameObject::create("Camera");
    cam->transform().setPosition({12, 15, -10});
    cam->transform().lookAt({12, 0, 10});
    cam->addComponent<Camera>();
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* unit = GameObject::create("Unit");
        unit->transform().setPosition({(i % 50) * 0.5f, 0, (i / 50) * 0.5f});
        GameObject* body = GameObject::create("Body", unit);
        body->addComponent<MeshRenderer>(kinds.meshes[static_cast<std::size_t>(i % 9)],
                                         kinds.materials[static_cast<std::size_t>(i % 9)]);
    }
    for (auto _ : state)
        renderer.onRender();
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["objects"] = renderer.stats().objects;
    engine.removeSystem(&renderer);
}
BENCHMARK(BM_NullRendererFrame)->Arg(50)->Arg(2000);

} // namespace
