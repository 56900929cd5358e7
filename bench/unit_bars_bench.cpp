// Cost of placing the hit-point bars over the units once a frame: each bar
// projects its unit's anchor through the battle camera and moves to that point
// of its layer, as soliderHpUI does in the game. The units move a little every
// frame, as they do while they fight.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/units/soliderHpUI.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

GameObject* stretched(const char* name, GameObject* parent) {
    GameObject* o = GameObject::create(name, parent);
    RectTransform& rt = o->rectTransform();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    return o;
}

void BM_PlaceBars(benchmark::State& state) {
    Engine engine;
    GameObject* camObj = GameObject::create("Main Camera");
    camObj->transform().setPosition({0.0f, 34.0f, -36.0f});
    camObj->transform().lookAt({0.0f, 0.0f, -6.5f});
    Camera* camera = camObj->addComponent<Camera>();
    camera->setFieldOfView(50.0f);
    camera->setAsMain();

    GameObject* canvasObj = GameObject::create("Canvas");
    canvasObj->addComponent<ui::Canvas>();
    GameObject* layer = stretched("HpFrame", stretched("Mask", canvasObj));

    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> units;
    std::vector<soliderHpUI*> bars;
    for (int i = 0; i < count; ++i) {
        GameObject* unit = GameObject::create("unit");
        unit->transform().setPosition(
            {static_cast<float>(i % 40) * 0.6f - 12.0f, 0.0f, static_cast<float>(i / 40) * 0.6f - 10.0f});
        GameObject::create("HpProGrass", GameObject::create("model", unit))
            ->transform()
            .setLocalPosition({0, 2, 0});
        GameObject* bar = GameObject::create("bar", layer);
        bar->rectTransform().sizeDelta = {60.0f, 9.0f};
        for (const char* side : {"own", "enemy"})
            GameObject::create("fill", GameObject::create(side, bar))->rectTransform().sizeDelta = {56.0f,
                                                                                                    6.0f};
        auto* ui = bar->addComponent<soliderHpUI>();
        ui->initComponent(unit, camera, i % 2);
        units.push_back(unit);
        bars.push_back(ui);
    }
    float step = 0.01f;
    for (auto _ : state) {
        for (GameObject* unit : units)
            unit->transform().setLocalPosition(unit->transform().localPosition() +
                                               glm::vec3(step, 0.0f, 0.0f));
        step = -step;
        for (soliderHpUI* bar : bars)
            bar->freshPos();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlaceBars)->Arg(250)->Arg(2000);

} // namespace
